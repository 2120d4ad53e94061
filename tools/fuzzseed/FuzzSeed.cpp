// fuzzseed: writes the seed corpus of the fuzz targets, fuzz/corpus/<target>/,
// with the engine's own writers wherever the engine has one (pictures, packs,
// hash tables, label logs, saved variable stores and thread states), so that
// a short fuzzing run starts past the headers. Each file is an input as the
// target reads it, selector bytes included.
//
//   fuzzseed <corpus-folder>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "commands/ObjectTypeTable.h"
#include "animation/AnimationBmpWriter.h"
#include "animation/MotionMovieWriter.h"
#include "base/ByteStream.h"
#include "base/MemoryStream.h"
#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/ImageCodecs.h"
#include "graphics/VekGraphicLib.h"
#include "graphics/uARGBSaveFile.h"
#include "platform/KeyStore.h"
#include "script/VekCalculationLib.h"
#include "script/VekScriptLib.h"
#include "storage/BpeLib.h"
#include "storage/PackWriter.h"
#include "storage/TLabelLog.h"
#include "storage/VekLogData.h"
#include "storage/VekSaveData.h"
#include "storage/uHashTable.h"
#include "text/ButtonLib.h"
#include "text/MessageLib.h"
#include "text/ScrollBarLib.h"
#include "base/MemoryStream.h"

namespace {

using namespace vek;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

fs::path g_root;
int g_files = 0;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++g_files;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes Prefixed(uint8_t first, const Bytes& rest) {
    Bytes out(rest.size() + 1);
    out[0] = first;
    std::copy(rest.begin(), rest.end(), out.begin() + 1);
    return out;
}

// A small picture with a gradient and varying alpha.
TBitmap Picture(int32_t w, int32_t h) {
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.ScanLine(y)[x] = (static_cast<uint32_t>(64 + 48 * x) << 24) | (static_cast<uint32_t>(x * 60) << 16) |
                               (static_cast<uint32_t>(y * 60) << 8) | 0x40u;
    return b;
}

// An icon directory around one image.
Bytes Ico(const Bytes& image) {
    ByteWriter out;
    out.U16(0);
    out.U16(1);
    out.U16(1);
    out.U8(4);
    out.U8(4);
    out.Zeros(6);
    out.U32(static_cast<uint32_t>(image.size()));
    out.U32(22);
    out.Bytes(image.data(), image.size());
    return out.Take();
}

void Pictures() {
    const TBitmap pic = Picture(4, 3);
    const Bytes bmp = EncodeBmp32(pic), png = EncodePng(pic, TPngKind::Rgba), jpeg = EncodeJpeg(pic, 80),
                greyJpeg = EncodeJpeg(pic, 80, true);
    Seed("fuzz_bmp", "argb32.bmp", bmp);
    Seed("fuzz_png", "rgba.png", png);
    Seed("fuzz_png", "rgb.png", EncodePng(pic, TPngKind::Rgb));
    Seed("fuzz_png", "grey.png", EncodePng(pic, TPngKind::Grey));
    Seed("fuzz_jpeg", "colour.jpg", Prefixed(0, jpeg));
    Seed("fuzz_jpeg", "grey.jpg", Prefixed(1, greyJpeg));
    Seed("fuzz_ico", "png.ico", Ico(png));
    Seed("fuzz_ico", "bmp.ico", Ico(Bytes(bmp.begin() + 14, bmp.end())));
    // An even first byte: the file as it is, magic included.
    Seed("fuzz_argb", "bmp.argb", Prefixed(0, WriteARGBFile(kArgbBmp, bmp, {})));
    Seed("fuzz_argb", "png.argb", Prefixed(0, WriteARGBFile(kArgbPng, png, {})));
    Seed("fuzz_argb", "jpeg-jpeg.argb", Prefixed(0, WriteARGBFile(kArgbJpegJpeg, jpeg, greyJpeg)));
    Seed("fuzz_argb", "jpeg-png.argb", Prefixed(0, WriteARGBFile(kArgbJpegPng, jpeg, png)));
}

// One raster operation of fuzz_image_draw: op, style, clip window, a quad's
// six corner sets, six numbers and a count; plain coordinates throughout.
void DrawOp(ByteWriter& w, uint8_t op, int8_t base) {
    w.U8(op);
    w.U8(op % 4);  // mode
    w.I16(200);    // opacity
    w.U32(0xFFFFFF);
    w.U32(0);
    w.I16(0);
    w.I16(0);
    for (int i = 0; i < 24 + 6; ++i) {
        w.U8(static_cast<uint8_t>(i & 3));  // kind < 200: a small number with quarters
        w.U8(static_cast<uint8_t>(base + (i % 4 == 1 || i % 4 == 2 ? 12 : 0) + i / 8));
    }
    w.I8(static_cast<int8_t>(64 + op));
}

void Drawing() {
    ByteWriter each;
    for (uint8_t s : {12, 10, 16, 14, 20, 20}) each.U8(s);
    for (uint8_t op = 0; op < 16; ++op) DrawOp(each, op, 1);
    Seed("fuzz_image_draw", "every-op", each.Take());
    ByteWriter clipped;
    for (uint8_t s : {30, 30, 8, 8, 6, 6}) clipped.U8(s);
    for (uint8_t op : {0, 1, 2, 7, 8, 11, 13, 0x80, 0x82}) DrawOp(clipped, op, -5);
    Seed("fuzz_image_draw", "clipped", clipped.Take());
}

void Storage() {
    const Bytes text = Text("the quick brown fox jumps over the lazy dog; the quick brown fox again\r\n");
    Seed("fuzz_bpe_expand", "text.bpe", BpeCompress(text));
    Seed("fuzz_bpe_expand", "plain", text);

    THashTable table(256);
    for (const char* name : {"bg\\sky.jpg", "script\\StartUp.s", "se\\click.wav"}) {
        const Bytes value = Text(std::string(name).substr(0, 8));
        table.Add(name, value);
    }
    Seed("fuzz_hash_index", "three.hash", table.Save());

    TLabelLog log;
    log.Record("scene", 3);
    log.Record("@@top", 1);
    TMemoryStream stream;
    log.SaveToStream(stream);
    Seed("fuzz_label_log", "two.log", Bytes(stream.Buffer().begin(), stream.Buffer().end()));

    TKeyStore keys;
    keys.WriteText("HKEY_CURRENT_USER\\Software\\Maker", "Name", "text");
    keys.WriteInteger("HKEY_CURRENT_USER\\Software\\Maker\\Game", "Runs", 3);
    keys.CreateKey("HKEY_LOCAL_MACHINE\\Empty");
    // The file as it is (even first byte), and its body behind the magic the
    // target puts in front of an odd first byte.
    Seed("fuzz_keystore", "three.keys", Prefixed(0, Text(keys.Encode())));
    Seed("fuzz_keystore", "body", Prefixed(1, Text(keys.Encode().substr(16))));

    for (int version : {10, 20, 30}) {
        TFilePackOptions options;
        options.version = version;
        TFilePackWriter w;
        w.BeginMemory(options);
        w.Add("a.txt", text);
        w.Add("Dir\\B.bmp", EncodeBmp32(Picture(2, 2)));
        w.Add("c", {});
        w.Finish();
        Seed("fuzz_pack_reader", std::to_string(version).append(".pack"), Prefixed(0, w.Pack()));
    }
    // An odd first byte builds the archive around the payload itself.
    Seed("fuzz_pack_reader", "built", Prefixed(1, Prefixed(8, text)));
}

// Objects whose saved state is a counted string (as fuzz_expression's).
struct Objects : IValueObjectFactory {
    bool CreateObject(std::string_view, std::string_view, std::string_view) override { return true; }
    bool DestroyObject(std::string_view) override { return true; }
    void SaveObjectState(ByteWriter& out, std::string_view name) override { out.CountedString(name); }
    bool LoadObjectState(ByteReader& in, std::string_view, std::string_view) override {
        in.CountedString();
        return !in.Failed();
    }
};

void Script() {
    Seed("fuzz_expression", "arithmetic", Prefixed(0, Text("1+2*a[1,2]-(i<<3)%7")));
    Seed("fuzz_expression", "strings", Prefixed(0, Text("s[1]=\"abc\"+\"def\",i=len(s[1])")));
    Seed("fuzz_expression", "quiet", Prefixed(2, Text("a[3,3]==0&&ro!=1||o==\"\"")));
    {
        Objects objects;
        TVekCalculation calc(&objects);
        calc.SetReporting(false);
        calc.Declare("n[3]", "", 1, kAccessAll, kStoreGame, kElementInteger, 0);
        calc.Declare("t", "", 1, kAccessAll, kStoreGame, kElementString, 0);
        calc.Evaluate("n[1]=5", 0);
        calc.Evaluate("t=\"seed\"", 0);
        ByteWriter out;
        calc.SaveStore(kStoreGame, out);
        Seed("fuzz_expression", "store", Prefixed(1, out.Take()));
    }

    // Flags, then main.s, a.s, b.s and sub\a.s, each after a 16-bit length.
    ByteWriter reader;
    reader.U8(2);
    for (std::string_view file :
         {std::string_view("@@top\r\n\\go,@@next,\"a.s\"\r\n@@back\r\ntext line\r\n\\ret\r\n"),
          std::string_view("@@@!b.s\r\n@@next\r\n\\sub,@@deep,\"sub\\a.s\"\r\n"),
          std::string_view("@@inc\r\n\\cal,x=1\r\n"), std::string_view("@@deep\r\n\r\n\\ret\r\n")}) {
        reader.U16(static_cast<uint16_t>(file.size()));
        reader.Bytes(file.data(), file.size());
    }
    Seed("fuzz_reader", "four-files", reader.Take());

    Seed("fuzz_script_thread", "lines",
         Prefixed(1, Text("\\gvar,int,a,b\n\\cal,a=3\n\\if,a>2\n\\cal,b=a*2\n\\else\n\\cal,b=0\n\\end\n"
                          "\\for,a=0,a<3,a=a+1\n\\cal,b=b+a\n\\next\n\\wait,50\n")));
    {
        TVekScript thread("GameThread", EngineObjectTypes());
        thread.Initialize({}, nullptr, 16, 16);
        thread.ExecuteLine("\\gvar,int,a");
        thread.ExecuteLine("\\cal,a=7");
        ByteWriter out;
        thread.SaveState(out);
        Seed("fuzz_script_thread", "state", Prefixed(0, out.Take()));
    }

    // Selector, pattern, a zero byte, the text.
    for (const auto& [name, pattern, text] :
         {std::tuple{"match", "a(b+)c", "xxabbbcyy"}, std::tuple{"classes", "[0-9]+|\\w+", "abc 123 def"},
          std::tuple{"sjis", "\x82\xa0|b",
                     "\x82\xa0\x82\xa2"
                     "b"}}) {
        const std::string in = std::string(1, name[0]) + pattern + std::string(1, '\0') + text;
        Seed("fuzz_regex", name, Text(in));
    }
}

// fuzz_bitmap_font's short form (odd first byte): cell, page and tint
// fields, the glyph numbers of 'A' to 'H', then the page (a whole ".of"
// header is 64 KB, too large for a seed).
void BitmapFont() {
    ByteWriter w;
    w.U8(1);
    w.U16(4);   // cell width
    w.U16(4);   // cell height
    w.U8(1);    // pages
    w.U16(64);  // page width
    w.U16(16);  // page height
    w.U8(0);    // no tint
    for (uint16_t g = 1; g <= 8; ++g) w.U16(static_cast<uint16_t>(g + (g & 1) * 16));
    for (int i = 0; i < 64 * 16; ++i) w.U8(static_cast<uint8_t>((i * 37) & 0xFF));
    Seed("fuzz_bitmap_font", "one-page", w.Take());
}

// ".b" animations of every version: groups, curves, events, a picture, a
// link, a nested animation and a sound.
void Animations() {
    auto key = [](int32_t time, uint8_t type) {
        TABMPKey k = TABMPKey::NewKey(time);
        k.Type = type;
        k.Blend = 1;
        k.W = k.H = 8;
        return k;
    };
    TAnimationFile inner;
    inner.Data.Width = inner.Data.Height = 8;
    inner.Data.Length = 200;
    inner.Data.Motions.emplace_back().Layers.emplace_back().Keys = {key(0, 1), key(200, 1)};
    inner.Data.Motions[0].Layers[0].Keys[0].GeoCurve = 2;
    Bytes nested;
    WriteAnimationFile(inner, TAnimationWriteOptions{}, nested, nullptr);

    TAnimationFile f;
    f.Data.Width = f.Data.Height = 16;
    f.Data.Length = 1000;
    TABMPMotion10& m = f.Data.Motions.emplace_back();
    m.Label = "*Normal";
    TABMPLayer10& group = m.Layers.emplace_back();
    group.Group = 1;
    group.Keys = {key(0, 1), key(100, 6), key(300, 2)};
    group.Keys[1].Event = 3;
    group.Keys[1].Arg[0] = 1;
    group.Keys[2].Event = 1;
    TABMPLayer10& scaled = m.Layers.emplace_back();
    scaled.Label = "*message";
    scaled.Keys = {key(0, 4), key(50, 9), key(90, 7)};
    scaled.Keys[0].GeoCurve = 6;
    scaled.Keys[0].Rotation = 45;
    scaled.Keys[1].Image2 = 1;
    scaled.Keys[1].Event = 5;
    scaled.Keys[1].Arg[0] = 1;
    scaled.Keys[2].Image1 = 2;
    TABMPLayer10& close = m.Layers.emplace_back();
    close.Group = 2;
    close.Keys = {key(0, 8), key(20, 10)};
    close.Keys[1].Event = 8;
    TABMPMotion10& other = f.Data.Motions.emplace_back();
    other.Layers.emplace_back().Keys = {key(0, 11), key(40, 5)};
    other.Layers[0].Keys[0].Image2 = 1;
    other.Layers[0].Keys[1].Event = 7;
    f.Pictures.push_back({"pic", "", 2, EncodePng(Picture(6, 4), TPngKind::Rgba)});
    f.Pictures.push_back({"*link,@anim", "", 2, {}});
    f.Pictures.push_back({"@anim", "", 6, nested});
    f.Sounds.push_back({"se", "", 1, Text("OggS")});
    for (int version : {12, 11, 10}) {
        TAnimationWriteOptions o;
        o.Version = version;
        Bytes out;
        WriteAnimationFile(f, o, out, nullptr);
        Seed("fuzz_animation", "abmp" + std::to_string(version) + ".b", out);
    }
    f.Pictures.resize(1);
    TAnimationWriteOptions o;
    o.Version = 7;
    Bytes out;
    WriteAnimationFile(f, o, out, nullptr);
    Seed("fuzz_animation", "abmp7.b", out);
}

// Motion movies: every raw format, the JPEG formats with and without alpha,
// linked frames and a sparse index.
void MotionMovies() {
    const TBitmap pic = Picture(5, 3);
    TMotionMovieFile raw;
    raw.Length = 500;
    raw.IndexStep = 2;
    for (int32_t format : {16, 17, 18, 19}) raw.Frames.push_back({format, EncodeRawFrame(format, pic)});
    raw.Frames.push_back({0, {}, 1});
    Seed("fuzz_motion_movie", "raw.m", WriteMotionMovie(raw));
    TMotionMovieFile jpeg;
    jpeg.Length = 300;
    jpeg.Sound = Text("RIFF");
    jpeg.Frames.push_back({0, EncodeJpeg(pic, 80)});
    jpeg.Frames.push_back({1, EncodeJpeg(pic, 80, true)});
    jpeg.Frames.push_back({2, JpegAlphaFrameData(EncodeJpeg(pic, 80), EncodeJpeg(Picture(3, 2), 80, true))});
    Seed("fuzz_motion_movie", "jpeg.m", WriteMotionMovie(jpeg));
}

// A graphic's saved state with a frozen picture, whole (even first byte),
// and what follows the fixed block (odd: the target puts a real block in
// front).
void GraphicState() {
    TVekGraphic g;
    g.SetSize(8, 8);
    g.SetBackground(0xFF336699u);
    g.Compose(false, 65535, 1, 1);
    g.Freeze(65535);
    ByteWriter out;
    g.SaveState(out);
    const Bytes saved(out.Data().begin(), out.Data().end());
    Seed("fuzz_graphic_state", "frozen", Prefixed(0, saved));
    Seed("fuzz_graphic_state", "after-block", Prefixed(1, Bytes(saved.begin() + TVekGraphic::kBlockSize, saved.end())));
}

void TextFiles() {
    Seed("fuzz_settings", "game.dat",
         Text("GameTitle=Seed\r\nScreenWidth=640\r\nScreenHeight=480\r\nFPSLimit=60\r\nCodeKey=$1234\r\n"
              "DLLObject[0]=plug.dll,\"a,b\"\r\nFont[0].Name=none\r\nConfigForceWindowMode=FALSE\r\n"));
    Seed("fuzz_settings", "config.txt",
         Text("// player\r\nFullScreen=1\r\nBGMVolume=200\r\nActorVolume[3]=100\r\nActorMute[2]=1\r\n"
              "Font[1].StyleColor=$FF8040\r\nforeign=keep\r\n"));
    Seed("fuzz_settings", "voices", Text("act[0]=speaker\r\nact[1]=other,third\r\nact[2]=*\r\n"));
    Seed("fuzz_input_script", "clicks",
         Text("# seed\nframe 2 pointer 10 20\nframe 3 click left\nframe 5 key press enter\ntime 100 wheel -1\n"
              "frame 7 button down right\nframe 8 button up right\nframe 9 key down 65\nframe 12 close\ndialog 1\n"));
    Seed("fuzz_list_text", "keys-sjis", Text("name=\xCA\xF0\r\nKEY=1\r\nkey=2\r\n\r\n"));
    Seed("fuzz_list_text", "mixed-breaks", Text("a\r\nb\nc\rd\n"));
    Seed("fuzz_list_text", "one-line", Text("no break at the end"));
    Seed("fuzz_list_text", "only-breaks", Text("\r\n\n\r\r"));
    // A saved record (16-bit length, then the counted file name), then the file.
    Seed("fuzz_file_text", "table",
         Text(std::string("\x0b\x00\x09\x00table.txt", 13) + "name=\x8C\x95\r\nHP=120\n42\rlast"));
    Seed("fuzz_file_text", "other-name", Text(std::string("\x0b\x00\x09\x00other.txt", 13) + "a=1\r\na=2\r\n"));
    Seed("fuzz_text_code", "one-byte", Text("A1"));
    Seed("fuzz_text_code", "plain", Text("save slot 3"));
    // The first byte chooses a read (0) or a write (1).
    Seed("fuzz_game_path", "write", Text("\x01SaveData\\new.txt"));
    Seed("fuzz_game_path", "read", Text(std::string("\0savedata\\SAVE.TXT", 18)));
    Seed("fuzz_game_path", "linked-pack", Text("\x01packs\\data0.pack"));
}

// A window saved in the middle of a speech with ruby and a colour, a
// checked button with a caption, and texts with every kind of tag.
void Messages() {
    TMessageLib w;
    w.SetTextArea(0, 0, 64, 48);
    w.SetVoiceActor("hero");
    w.AddText(Utf8ToSjis("「あ[c,$ffff0000]い[rb,漢,かん]うえお"));
    w.UpdateText(120);
    ByteWriter out;
    w.SaveState(out);
    Seed("fuzz_message_state", "speech", out.Take());
    TButtonLib button;
    button.AddText(Utf8ToSjis("はい"));
    button.SetChecked(true);
    ByteWriter buttonOut;
    button.SaveState(buttonOut);
    Seed("fuzz_button_state", "checked", buttonOut.Take());
    TImageScrollBar bar;
    bar.SetMax(40);
    bar.SetPosition(13);
    bar.MoveTo(10, 20, 500, 30);
    bar.FadeTo(100, 300);
    bar.UserTexts[1] = "text";
    ByteWriter barOut;
    bar.SaveState(barOut);
    Seed("fuzz_scrollbar_state", "moving", barOut.Take());
    Seed("fuzz_message_text", "tags",
         Text(Utf8ToSjis("[spd,0][s,16,16][pi,2,4][c,$ff00ff]あ[c][f,3][f]い[n][np,50][nn][nnp,20][sp,50,50]う"
                         "[p,10,10][pp,50,50][w,10][rpi,1,1][rs,8,8][rp,0,-10][rf,1][rc,$ff][rb,漢字,かんじ]"
                         "[i,8][ip,50][pc,中央][pr,右][lim,40]えおかきくけこ「（ー。、")));
    Seed("fuzz_message_text", "unbalanced", Text(Utf8ToSjis("[rb,[p,1,2],ー[ー]]][[[c,$  ffffff")));
}

}  // namespace

// Saves, system data, the backlog and thread states as the engine writes them.
void Saves() {
    TVekLogData log;
    log.Add("first[n]", "Ann", 0, 200, 0, 0, "v01.ogg");
    log.Add("[rb,x,y] second", "", 0, 255, 0, 0, "");
    ByteWriter backlog;
    log.SaveToStream(backlog);
    Seed("fuzz_backlog", "two", backlog.Data());

    TVekScript thread("GameThread", EngineObjectTypes());
    thread.Initialize({}, nullptr, 16, 16);
    thread.ExecuteLine("\\gvar,int,a\\cal,a=7\\gvar,str,s[2]\\svar,int,kept");
    thread.Backlog() = log;
    ByteWriter state;
    thread.SaveState(state);
    Seed("fuzz_thread_state", "state", state.Data());

    TVekSaveData save(52417);
    save.SetInfo("title", "", "", "", "message", 45000.5);
    save.SetData(state.Data());
    const Bytes file = save.Build(true, true);
    Seed("fuzz_save_file", "whole", Prefixed(0, file));
    Seed("fuzz_save_file", "content", Prefixed(1, Bytes(file.begin() + 12, file.end())));
    Seed("fuzz_save_file", "plain", Prefixed(0, save.Build(false, false)));

    const Bytes system = thread.SystemDataBytes();
    Seed("fuzz_system_data", "whole", Prefixed(0, system));
    Seed("fuzz_system_data", "sections", Prefixed(1, Bytes(system.begin() + 12 + 304, system.end())));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseed <corpus-folder>\n");
        return 2;
    }
    g_root = argv[1];
    Pictures();
    Drawing();
    Storage();
    Script();
    TextFiles();
    BitmapFont();
    Animations();
    MotionMovies();
    GraphicState();
    Messages();
    Saves();
    std::printf("fuzzseed: %d files in %s\n", g_files, g_root.string().c_str());
    return 0;
}
