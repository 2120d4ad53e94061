// vekanim: builds ".b" animation files from PNG frames and a text
// description, in any of the four versions, and lists what a ".b" file holds
// as the engine sees it.
//
//   vekanim build DESC OUT.b [--version 7|10|11|12|all]
//       --version all writes OUT with "_abmp7", "_abmp10", "_abmp11" and
//       "_abmp12" before its extension.
//   vekanim list FILE.b [--keys]
//       motions, layers, key times (with --keys every key's main fields),
//       pictures and sounds.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "AnimDescription.h"
#include "animation/AnimationBmpLib.h"
#include "animation/AnimationBmpWriter.h"

namespace {

using namespace vek;

// Exit status 2 marks a usage error, set apart from 1, which marks a failed build or list.
int Usage() {
    std::cerr << "usage: vekanim build DESC OUT.b [--version 7|10|11|12|all]\n"
                 "       vekanim list FILE.b [--keys]\n";
    return 2;
}

// Reads the whole file as raw bytes; false only when it cannot be opened.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// The bytes go to path plus ".tmp" first and are renamed onto path only after the flush succeeds,
// so path changes only on a complete write. A failed write can leave the ".tmp" file behind.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Reads and parses the description once, then writes one file per requested version from a copy of
// the parsed content. The first failure returns 1, and files already written for earlier versions
// stay in place.
int Build(const std::string& descPath, const std::string& outPath, const std::string& version) {
    std::vector<uint8_t> text;
    if (!ReadFile(descPath, text)) {
        std::cerr << "vekanim: cannot read " << descPath << "\n";
        return 1;
    }
    const size_t slash = descPath.find_last_of('/');
    // Files named in the description resolve against the description's folder: "anims/hero.txt"
    // gives "anims", and a bare "hero.txt" gives ".".
    const std::string folder = slash == std::string::npos ? "." : descPath.substr(0, slash);
    TAnimationFile file;
    std::string error;
    if (!tool::ParseDescription(std::string(text.begin(), text.end()), folder, file, error)) {
        std::cerr << "vekanim: " << descPath << ": " << error << "\n";
        return 1;
    }
    std::vector<int> versions;
    if (version == "all") versions = {7, 10, 11, 12};
    else versions = {std::atoi(version.c_str())};
    for (int v : versions) {
        std::string path = outPath;
        if (version == "all") {
            const size_t dot = path.rfind('.');
            const std::string suffix = "_abmp" + std::to_string(v);
            // Only with "all" does the name change. The suffix goes before the last dot, turning
            // "out/hero.b" into "out/hero_abmp7.b", or at the end of a name that has no dot.
            path = dot == std::string::npos ? path + suffix : path.substr(0, dot) + suffix + path.substr(dot);
        }
        TAnimationWriteOptions options;
        options.Version = v;
        std::vector<uint8_t> bytes;
        // Copied for each version, so trimming the pictures for version 7 does not reach the
        // versions written after it.
        TAnimationFile content = file;
        if (v == 7 && content.Pictures.size() > 1) {
            // The oldest version holds one picture.
            std::cerr << "vekanim: " << path << ": keeps only picture 0\n";
            content.Pictures.resize(1);
        }
        if (!WriteAnimationFile(content, options, bytes, &error)) {
            std::cerr << "vekanim: version " << v << ": " << error << "\n";
            return 1;
        }
        if (!WriteFile(path, bytes)) {
            std::cerr << "vekanim: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

// Starts with a space so it can follow the quoted label directly; groups other than 1 and 2 print
// nothing.
const char* GroupName(uint8_t g) { return g == 1 ? " open" : g == 2 ? " close" : ""; }

// Loads the file through the engine's animation loader, then prints its motion data, pictures and
// sounds. It returns 1 when the file cannot be read or loaded.
int List(const std::string& path, bool keys) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::cerr << "vekanim: cannot read " << path << "\n";
        return 1;
    }
    TMemoryStream stream(std::move(bytes));
    TAnimationBMP a;
    // The name given to Load always ends in ".b" or ".B": "hero.anim" becomes "hero.anim.b".
    const std::string name = path.ends_with(".b") || path.ends_with(".B") ? path : path + ".b";
    if (!a.Load(stream, name)) {
        std::cerr << "vekanim: " << a.LastError() << "\n";
        return 1;
    }
    const TABMPData10& d = a.MotionData();
    std::printf("%s: version %d, canvas %d x %d, length %d, loop start %d\n", path.c_str(), a.Version, d.Width,
                d.Height, d.Length, d.LoopStart);
    if (!d.Memo.empty()) std::printf("memo: %s\n", d.Memo.c_str());
    for (size_t m = 0; m < d.Motions.size(); ++m) {
        const TABMPMotion10& motion = d.Motions[m];
        std::printf("motion %zu \"%s\": %zu layers\n", m, motion.Label.c_str(), motion.Layers.size());
        for (size_t l = 0; l < motion.Layers.size(); ++l) {
            const TABMPLayer10& layer = motion.Layers[l];
            std::printf("  layer %zu \"%s\"%s (ablayer%d), %zu keys:", l, layer.Label.c_str(), GroupName(layer.Group),
                        layer.Version, layer.Keys.size());
            // Key times share the layer's line; --keys adds one line per key below it.
            for (const TABMPKey& k : layer.Keys) std::printf(" %d", k.Time);
            std::printf("\n");
            if (!keys) continue;
            for (const TABMPKey& k : layer.Keys)
                std::printf("    %d: type %d blend %d image %d,%d src %d,%d %dx%d at %d,%d size %d,%d anchor %d "
                            "depth %d rotation %d tint $%06X add $%06X opacity %d event %d (%d,%d,%d,%d)\n",
                            k.Time, k.Type, k.Blend, k.Image1, k.Image2, k.SrcX, k.SrcY, k.SrcW, k.SrcH, k.X, k.Y,
                            k.W, k.H, k.DstAnchor, k.Depth, k.Rotation, k.Tint, k.AddColor, k.Opacity, k.Event,
                            k.Arg[0], k.Arg[1], k.Arg[2], k.Arg[3]);
        }
    }
    // Indexed by picture Kind in the numbering ParseDescription assigns (bmp 0, jpg 1, png 2, m 4,
    // argb 5, b 6). Kind 3 also prints png, and kinds 7 and up print "?".
    static const char* kKinds[] = {"bmp", "jpg", "png", "png", "m", "argb", "b"};
    for (size_t i = 0; i < a.Pictures.size(); ++i) {
        const TABMPImageData10& p = *a.Pictures[i];
        std::printf("picture %zu \"%s\" file \"%s\" kind %s: %s %d x %d\n", i, p.Name.c_str(), p.FileName.c_str(),
                    p.Kind < 7 ? kKinds[p.Kind] : "?", p.Nested ? "animation" : p.Picture() ? "picture" : "empty",
                    p.Width(), p.Height());
    }
    for (size_t i = 0; i < a.Sounds.size(); ++i) {
        const TABMPSoundData10& s = *a.Sounds[i];
        std::printf("sound %zu \"%s\" file \"%s\" kind %s: %zu bytes\n", i, s.Name.c_str(), s.FileName.c_str(),
                    s.Kind == 0 ? "wav" : "ogg", s.File ? s.File->size() : size_t{0});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args[0] == "build") {
        // build takes exactly DESC and OUT, optionally followed by "--version V" in that order;
        // without it, version 12 is written.
        if (args.size() != 3 && !(args.size() == 5 && args[3] == "--version")) return Usage();
        return Build(args[1], args[2], args.size() == 5 ? args[4] : "12");
    }
    if (args[0] == "list") {
        // list takes one file, optionally followed by "--keys" and nothing else.
        if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--keys")) return Usage();
        return List(args[1], args.size() == 3);
    }
    return Usage();
}
