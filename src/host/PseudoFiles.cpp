// The engine's generated files (see VekSystemLib.h): pictures of either
// thread's scene, a save's thumbnail and a file imported from the game
// folder, read by scripts like any data file.
//
// The name's prefix is tested folded; its fields come from the name as
// written, without its extension, split at commas. Picture kinds need the
// extension ".bmp".
#include <charconv>
#include <optional>

#include "base/Names.h"
#include "graphics/ImageCodecs.h"
#include "host/VekSystemLib.h"
#include "script/VekScriptLib.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"
#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

// None marks a name that is not a generated file; ParseName returns it for every name it does not
// recognise.
enum class TPseudoKind { None, Scene, SceneLayers, SceneCamera, SaveImage, FileImport };

struct TPseudoName {
    TPseudoKind kind = TPseudoKind::None;
    // Chooses the system thread's scene over the game thread's; only the scene kinds set it.
    bool systemThread = false;
    std::vector<std::string> fields;  // after the prefix
};

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The fields after the first comma of `text`, split at commas.
std::vector<std::string> FieldsAfterPrefix(std::string_view text) {
    // Returns an empty list when there is no comma. Each comma starts a field that runs to the
    // next comma or the end, so "$$$gamethreadimagecam,10,,5" gives "10", "" and "5", and a
    // trailing comma adds an empty last field.
    std::vector<std::string> fields;
    size_t at = text.find(',');
    while (at != std::string_view::npos) {
        const size_t next = text.find(',', at + 1);
        fields.emplace_back(text.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
        at = next;
    }
    return fields;
}

TPseudoName ParseName(const std::string& name) {
    TPseudoName parsed;
    // The "$$$" test runs on the raw name; it holds no letters, so folding could not change it.
    if (name.rfind("$$$", 0) != 0) return parsed;
    const std::string folded = FoldCase(name);
    // Imports are matched before the ".bmp" test, so they need no particular extension.
    if (folded.rfind("$$$fileimport,", 0) == 0) {
        parsed.kind = TPseudoKind::FileImport;
        // The path is all that follows the comma, extension and all.
        parsed.fields.push_back(name.substr(std::string_view("$$$fileimport,").size()));
        return parsed;
    }
    // Tested on the folded name, so ".BMP" passes as well.
    if (!EndsWith(folded, ".bmp")) return parsed;
    // The prefix is matched on the folded text, but fields are cut from this unfolded name minus
    // its four-character extension.
    const std::string_view plain = std::string_view(name).substr(0, name.size() - 4);
    struct Prefix {
        const char* text;
        TPseudoKind kind;
        bool system;
    };
    // Each prefix holds one comma, at its end, so none is a prefix of another and their order does
    // not decide a match; the comma FieldsAfterPrefix finds first is the one that closes the
    // prefix.
    static constexpr Prefix kPrefixes[] = {
        {"$$$gamethreadimagecam,", TPseudoKind::SceneCamera, false},
        {"$$$gamethreadimagez,", TPseudoKind::SceneLayers, false},
        {"$$$gamethreadimage,", TPseudoKind::Scene, false},
        {"$$$systemthreadimagecam,", TPseudoKind::SceneCamera, true},
        {"$$$systemthreadimagez,", TPseudoKind::SceneLayers, true},
        {"$$$systemthreadimage,", TPseudoKind::Scene, true},
        {"$$$saveimage,", TPseudoKind::SaveImage, false},
    };
    for (const Prefix& p : kPrefixes) {
        if (folded.rfind(p.text, 0) != 0) continue;
        parsed.kind = p.kind;
        parsed.systemThread = p.system;
        parsed.fields = FieldsAfterPrefix(plain);
        return parsed;
    }
    // A "$$$" name ending in ".bmp" with no known prefix stays None.
    return parsed;
}

// Field i as a number, or `fallback` when it is missing or not a number.
int32_t NumberField(const std::vector<std::string>& fields, size_t i, int32_t fallback) {
    if (i >= fields.size()) return fallback;
    const std::string text = Trim(fields[i]);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads base 10 and stops at the first non-digit, so " 12 " gives 12 after
    // trimming, while "12px", "", a leading "+" or a value outside int32 all give the fallback.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return value;
}

std::unique_ptr<TMemoryStream> BitmapFile(const TBitmap& picture) {
    // An empty capture gives no stream, which the caller reports as a file that cannot be opened.
    if (picture.Empty()) return nullptr;
    return std::make_unique<TMemoryStream>(EncodeBmp32(picture));
}

}  // namespace

// Scene, layer and camera names always report true here without capturing anything, and so does a
// name without the game thread; only save pictures and imports are checked against real files.
bool TVekSystem::PseudoFileExists(const std::string& name) {
    const TPseudoName parsed = ParseName(name);
    switch (parsed.kind) {
        case TPseudoKind::None: return false;
        case TPseudoKind::SaveImage:
            // The first field is the save's name; a prefix with nothing after it is absent.
            return !parsed.fields.empty() && SaveFileExists(engine_.files.Loose(), engine_.saveFolder, parsed.fields[0]);
        case TPseudoKind::FileImport: return ResolveGamePathForRead(engine_.files.Loose(), parsed.fields[0]).has_value();
        default: return true;
    }
}

std::unique_ptr<TMemoryStream> TVekSystem::OpenPseudoFile(const std::string& name) {
    const TPseudoName parsed = ParseName(name);
    const std::vector<std::string>& f = parsed.fields;
    if (parsed.kind == TPseudoKind::SaveImage) {
        if (f.empty()) return nullptr;
        const auto path = FindSaveFile(engine_.files.Loose(), engine_.saveFolder, f[0]);
        TVekSaveData save(static_cast<uint32_t>(engine_.settings.CodeKey));
        // No stream when the save is missing, fails to read or carries no thumbnail.
        if (!path || !save.ReadSave(*path, false, true) || save.Thumbnail().empty()) return nullptr;
        return std::make_unique<TMemoryStream>(save.Thumbnail());
    }
    if (parsed.kind == TPseudoKind::FileImport) {
        const auto path = ResolveGamePathForRead(engine_.files.Loose(), f[0]);
        std::vector<uint8_t> bytes;
        // Null when the path does not resolve or the host file cannot be read.
        if (!path || !ReadHostFile(*path, bytes)) return nullptr;
        return std::make_unique<TMemoryStream>(std::move(bytes));
    }
    // Every scene kind returns null while the game thread does not exist.
    if (parsed.kind == TPseudoKind::None || !gameThread_) return nullptr;
    TVekScript& thread = parsed.systemThread ? *systemThread_ : *gameThread_;
    if (parsed.kind == TPseudoKind::Scene) {
        // "$$$gamethreadimage,0.bmp" passes true; no field or any other value passes false. 0xFFFF
        // sets all sixteen layer bits.
        const bool full = !f.empty() && Trim(f[0]) == "0";
        return BitmapFile(thread.CaptureScene(full, 0xFFFF, nullptr));
    }
    // The number is cut to 16 bits, so 65537 selects layer mask 1; a missing field means all
    // layers.
    if (parsed.kind == TPseudoKind::SceneLayers)
        return BitmapFile(thread.CaptureScene(true, static_cast<uint16_t>(NumberField(f, 0, 65535)), nullptr));
    // The camera: centre, zoom in percent, layers and degrees.
    const int32_t halfW = engine_.settings.ScreenWidth / 2, halfH = engine_.settings.ScreenHeight / 2;
    TVekScript::TSceneView view;
    view.x = static_cast<float>(NumberField(f, 0, halfW) - halfW);
    view.y = static_cast<float>(NumberField(f, 1, halfH) - halfH);
    // Zoom fields are percent: "150" gives 1.5, missing gives 1.
    view.zoomX = static_cast<float>(NumberField(f, 2, 100)) / 100.0f;
    view.zoomY = static_cast<float>(NumberField(f, 3, 100)) / 100.0f;
    const auto layers = static_cast<uint16_t>(NumberField(f, 4, 65535));
    // Degrees become a fraction of a turn: "90" gives 0.25.
    view.rotation = static_cast<float>(NumberField(f, 5, 0)) / 360.0f;
    return BitmapFile(thread.CaptureScene(true, layers, &view));
}

}  // namespace vek
