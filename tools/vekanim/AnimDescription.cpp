// Parsing vekanim's text description (see AnimDescription.h).
#include "AnimDescription.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "base/Names.h"

namespace vek::tool {

namespace {

// Reads the file as raw bytes into out, replacing what it held; false only when the file cannot be
// opened.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// Decimal with an optional sign, or hexadecimal after "$" or "0x": "$1F" and "0x1F" both give 31,
// and "-5" gives -5. A bare "0x" is too short for the hex branch, so it is read as decimal and
// rejected at the "x".
bool Number(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    const char* s = text.c_str();
    int base = 10;
    if (s[0] == '$') ++s, base = 16;
    else if (text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2, base = 16;
    char* end = nullptr;
    value = std::strtoll(s, &end, base);
    // end != s rejects text with no digits at all, such as "$", and *end == 0 rejects trailing
    // characters, such as "12ms".
    return end && *end == 0 && end != s;
}

// One lowercase table serves every field, so a name means the same number whatever field it is
// given to. "linear" sets 1 even for type, and "jump" and "loop" both give 1. The table is built
// once, on the first call.
const std::map<std::string, int>& Words() {
    static const std::map<std::string, int> words = {
        {"none", 0},      {"fill", 1},      {"picture", 2},     {"stretch", 3},   {"scale", 4},
        {"afterimage", 5}, {"hitrect", 6},  {"nested", 7},      {"hitpicture", 8}, {"crossfade", 9},
        {"rule", 10},     {"mask", 11},
        {"hold", 0},      {"linear", 1},    {"spline", 2},      {"easeout", 3},   {"easein", 4},
        {"hermite", 5},   {"shake", 6},
        {"jump", 1},      {"loop", 1},      {"randomwait", 3},  {"lipjump", 4},   {"motion", 5},
        {"wait", 6},      {"finish", 7},    {"sound", 8},       {"randomwaitcs", 9}, {"waitcs", 10},
        {"stop", 11},     {"settime", 12},  {"synctime", 13},
    };
    return words;
}

// Tries the text as a number first, then as a name from Words(). It is false for an unknown value
// or an unknown field name, and callers pass both already case-folded.
bool SetField(TABMPKey& k, const std::string& name, const std::string& text) {
    int64_t v = 0;
    if (!Number(text, v)) {
        auto it = Words().find(text);
        if (it == Words().end()) return false;
        v = it->second;
    }
    // The value is narrowed to the field's width by plain conversion, which keeps the low bits:
    // opacity=300 stores 44 and srcx=70000 stores 4464.
    const auto u8 = static_cast<uint8_t>(v);
    const auto i16 = static_cast<int16_t>(v);
    const auto i32 = static_cast<int32_t>(v);
    const auto u32 = static_cast<uint32_t>(v);
    if (name == "type") k.Type = u8;
    else if (name == "blend") k.Blend = u8;
    else if (name == "image" || name == "image1") k.Image1 = u8;
    else if (name == "image2") k.Image2 = u8;
    else if (name == "srcx") k.SrcX = i16;
    else if (name == "srcy") k.SrcY = i16;
    else if (name == "srcw") k.SrcW = i16;
    else if (name == "srch") k.SrcH = i16;
    else if (name == "src2x") k.Src2X = i16;
    else if (name == "src2y") k.Src2Y = i16;
    else if (name == "src2w") k.Src2W = i16;
    else if (name == "src2h") k.Src2H = i16;
    else if (name == "frametime") k.FrameTime = i32;
    else if (name == "frametime2") k.FrameTime2 = i32;
    else if (name == "x") k.X = i16;
    else if (name == "y") k.Y = i16;
    else if (name == "w") k.W = i16;
    else if (name == "h") k.H = i16;
    else if (name == "depth") k.Depth = i16;
    else if (name == "rotation") k.Rotation = i16;
    else if (name == "addcolor") k.AddColor = u32;
    else if (name == "tint") k.Tint = u32;
    else if (name == "opacity") k.Opacity = u8;
    else if (name == "progress") k.Progress = u8;
    else if (name == "vague") k.Vague = u8;
    else if (name == "anchor" || name == "dstanchor") k.DstAnchor = u8;
    else if (name == "srcanchor") k.SrcAnchor = u8;
    else if (name == "srccurve") k.SrcCurve = u8;
    else if (name == "geocurve") k.GeoCurve = u8;
    else if (name == "colorcurve") k.ColorCurve = u8;
    else if (name == "framecurve") k.FrameCurve = u8;
    else if (name == "imagecurve") k.ImageCurve = u8;
    else if (name == "srctension") k.SrcTension = u8;
    else if (name == "geotension") k.GeoTension = u8;
    else if (name == "colortension") k.ColorTension = u8;
    else if (name == "frametension") k.FrameTension = u8;
    else if (name == "imagetension") k.ImageTension = u8;
    else if (name == "event") k.Event = u8;
    else if (name == "arg1") k.Arg[0] = u8;
    else if (name == "arg2") k.Arg[1] = u8;
    else if (name == "arg3") k.Arg[2] = u8;
    else if (name == "arg4") k.Arg[3] = u8;
    else return false;
    return true;
}

// The extension after the last dot, lowercased, picks the entry kind. A name without a dot clamps
// npos to the size and so gives an empty extension. Anything unlisted gets 2, including ".png" and
// the "-" placeholder.
uint8_t PictureKind(const std::string& file) {
    const std::string ext = FoldCase(file.substr(std::min(file.size(), file.rfind('.'))));
    if (ext == ".bmp") return 0;
    if (ext == ".jpg" || ext == ".jpeg") return 1;
    if (ext == ".m") return 4;
    if (ext == ".argb") return 5;
    if (ext == ".b") return 6;
    return 2;
}

}  // namespace

// Resets out, then stops at the first bad statement, leaving out partly filled. Layers attach to
// the latest motion and keys to the latest layer, so statement order alone decides the nesting.
bool ParseDescription(const std::string& text, const std::string& folder, TAnimationFile& out, std::string& error) {
    out = TAnimationFile{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Reports the 1-based count of physical lines read so far, blank and comment lines included,
    // and yields false so each branch can return it.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Cuts at the first '#' wherever it sits, so a '#' inside a memo or a file name also ends
        // the line there.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        std::vector<std::string> args;
        for (std::string a; words >> a;) args.push_back(a);
        // Bounds-checked: a missing argument fails the same way as one that is not a number.
        auto num = [&](size_t i, int64_t& v) { return i < args.size() && Number(args[i], v); };
        int64_t a = 0, b = 0;
        if (word == "canvas") {
            if (!num(0, a) || !num(1, b)) return fail("canvas needs a width and a height");
            out.Data.Width = static_cast<int32_t>(a);
            out.Data.Height = static_cast<int32_t>(b);
        } else if (word == "length" || word == "loopstart") {
            if (!num(0, a)) return fail(word + " needs a time");
            (word == "length" ? out.Data.Length : out.Data.LoopStart) = static_cast<int32_t>(a);
        } else if (word == "memo") {
            // Keeps the rest of the raw line verbatim, inner spacing included, minus one
            // separating space. The first "memo" in the line is the statement word, since only
            // whitespace can precede it.
            out.Data.Memo = line.substr(line.find("memo") + 4);
            if (!out.Data.Memo.empty() && out.Data.Memo[0] == ' ') out.Data.Memo.erase(0, 1);
        } else if (word == "picture" || word == "sound") {
            if (args.size() != 2) return fail(word + " needs a name and a file");
            TAnimationFileEntry e;
            e.Name = args[0];
            // With "-", the entry keeps no file name and no bytes. Otherwise FileName is the part
            // after the last '/', while the bytes are read from the path as written, relative to
            // folder.
            if (args[1] != "-") {
                const size_t slash = args[1].find_last_of('/');
                e.FileName = slash == std::string::npos ? args[1] : args[1].substr(slash + 1);
                if (!ReadWholeFile(folder + "/" + args[1], e.Bytes)) return fail("cannot read " + args[1]);
            }
            if (word == "picture") {
                e.Kind = PictureKind(args[1]);
                out.Pictures.push_back(std::move(e));
            } else {
                // Sound kind is 0 for ".wav" in any letter case and 1 for everything else, "-"
                // included.
                e.Kind = FoldCase(args[1]).ends_with(".wav") ? 0 : 1;
                out.Sounds.push_back(std::move(e));
            }
        } else if (word == "motion") {
            // A motion with no label is named "NoName"; any extra words are ignored.
            out.Data.Motions.emplace_back().Label = args.empty() ? "NoName" : args[0];
        } else if (word == "layer") {
            if (out.Data.Motions.empty()) return fail("layer outside a motion");
            TABMPLayer10& l = out.Data.Motions.back().Layers.emplace_back();
            l.Label = args.empty() ? "NoName" : args[0];
            // Without a second word, the layer's Group stays as emplace_back left it.
            if (args.size() > 1) {
                if (args[1] == "open") l.Group = 1;
                else if (args[1] == "close") l.Group = 2;
                else return fail("a layer is 'open' or 'close', not " + args[1]);
            }
        } else if (word == "key") {
            if (out.Data.Motions.empty() || out.Data.Motions.back().Layers.empty()) return fail("key outside a layer");
            if (!num(0, a)) return fail("key needs a time");
            // Every key starts as a new key at its time with Blend 1. The FIELD=VALUE pairs then
            // apply in order, so a later pair for the same field wins.
            TABMPKey k = TABMPKey::NewKey(static_cast<int32_t>(a));
            k.Blend = 1;
            for (size_t i = 1; i < args.size(); ++i) {
                const size_t eq = args[i].find('=');
                if (eq == std::string::npos) return fail("expected FIELD=VALUE, got " + args[i]);
                // Both sides are case-folded, so "Type=Picture" and "opacity=$ff" parse alike.
                if (!SetField(k, FoldCase(args[i].substr(0, eq)), FoldCase(args[i].substr(eq + 1))))
                    return fail("bad field " + args[i]);
            }
            auto& keys = out.Data.Motions.back().Layers.back().Keys;
            // Times must rise strictly within one layer: keys at 0 then 100 pass, but 100 then 100
            // fails. Each new layer starts its own sequence.
            if (!keys.empty() && k.Time <= keys.back().Time) return fail("key times must rise");
            keys.push_back(k);
        } else {
            return fail("unknown statement " + word);
        }
    }
    return true;
}

}  // namespace vek::tool
