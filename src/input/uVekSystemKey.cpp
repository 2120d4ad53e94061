// System key bindings (see uVekSystemKey.h).
#include "input/uVekSystemKey.h"

#include <algorithm>

#include "base/Names.h"
#include "input/uInputDevice.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

// Pairs a lower-case action name with its action; SystemKeyActionOf compares the folded script
// text against these names.
struct NamedAction {
    const char* name;
    TSystemKeyAction action;
};

// Searched from the top by SystemKeyActionOf, and the names are distinct, so order does not affect
// the result; any name not listed here maps to None.
constexpr NamedAction kActions[] = {
    {"click", TSystemKeyAction::Click},
    {"keyclick", TSystemKeyAction::KeyClick},
    {"skipclick", TSystemKeyAction::SkipClick},
    {"menu", TSystemKeyAction::Menu},
    {"log", TSystemKeyAction::Log},
    {"screen", TSystemKeyAction::Screen},
    {"reset", TSystemKeyAction::Reset},
    {"exit", TSystemKeyAction::Exit},
    {"load", TSystemKeyAction::Load},
    {"save", TSystemKeyAction::Save},
    {"view", TSystemKeyAction::View},
    {"config", TSystemKeyAction::Config},
    {"minimize", TSystemKeyAction::Minimize},
    {"auto", TSystemKeyAction::Auto},
    {"skip", TSystemKeyAction::Skip},
    {"logskip", TSystemKeyAction::LogSkip},
    {"sceneskipload", TSystemKeyAction::SceneSkipLoad},
    {"sceneskipnoload", TSystemKeyAction::SceneSkipNoLoad},
    {"quicksave", TSystemKeyAction::QuickSave},
    {"quickload", TSystemKeyAction::QuickLoad},
    {"selectload", TSystemKeyAction::SelectLoad},
    {"scenereturn", TSystemKeyAction::SceneReturn},
    {"selectleft", TSystemKeyAction::SelectLeft},
    {"selectright", TSystemKeyAction::SelectRight},
    {"selectup", TSystemKeyAction::SelectUp},
    {"selectdown", TSystemKeyAction::SelectDown},
    {"selecttabnext", TSystemKeyAction::SelectTabNext},
    {"selecttabprev", TSystemKeyAction::SelectTabPrev},
    {"selecttab100next", TSystemKeyAction::SelectTab100Next},
    {"selecttab100prev", TSystemKeyAction::SelectTab100Prev},
    {"custom", TSystemKeyAction::Custom},
};

// A binding takes at least its key value and four empty counted strings.
constexpr size_t kMinSavedBinding = 4 + 4 * 2;

}  // namespace

TSystemKeyAction SystemKeyActionOf(std::string_view name) {
    // An empty name returns None before any folding is done.
    if (name.empty()) return TSystemKeyAction::None;
    const std::string folded = FoldCase(name);
    for (const NamedAction& a : kActions)
        if (folded == a.name) return a.action;
    return TSystemKeyAction::None;
}

void TVekSystemKey::AddBinding(uint32_t keyValue, std::string_view action, std::string_view text,
                               std::string_view number, std::string_view extra) {
    // This linear scan keeps at most one binding per key value, so a repeated key from a script or
    // from saved data is dropped and the first binding stays.
    for (const TSystemKeyData& b : bindings_)
        if (b.keyValue == keyValue) return;
    TSystemKeyData b;
    b.keyValue = keyValue;
    b.action.assign(action);
    b.text.assign(text);
    b.number.assign(number);
    b.extra.assign(extra);
    // The action and the number are resolved once here, so MatchBinding's callers can read code
    // and value without parsing again.
    b.code = SystemKeyActionOf(action);
    // The number is trimmed first; when ParseSettingInt yields no value (for example "abc"), value
    // is 0.
    b.value = ParseSettingInt(Trim(number)).value_or(0);
    bindings_.push_back(std::move(b));
}

void TVekSystemKey::RemoveBinding(uint32_t keyValue) {
    // AddBinding allows only one binding per key value, so this removes at most one entry.
    std::erase_if(bindings_, [&](const TSystemKeyData& b) { return b.keyValue == keyValue; });
}

void TVekSystemKey::ClearBindings() {
    bindings_.clear();
    // Unlocking here means bindings added after a clear can match again without a separate
    // SetLocked(false).
    locked_ = false;
}

const TSystemKeyData* TVekSystemKey::MatchBinding(const TInput& input) const {
    if (locked_) return nullptr;
    // The order in which bindings were added sets their priority. When two key values both test
    // true in the same poll, the earlier binding wins. The returned pointer points into bindings_,
    // so adding, removing, clearing or loading invalidates it.
    for (const TSystemKeyData& b : bindings_)
        if (input.Test(b.keyValue)) return &b;
    return nullptr;
}

void TVekSystemKey::SaveBindings(ByteWriter& out) const {
    // The layout is a U8 lock flag, a U32 count, then for each binding its U32 key value and four
    // counted strings. code and value are not written; LoadBindings rebuilds them through
    // AddBinding.
    out.U8(locked_ ? 1 : 0);
    out.U32(static_cast<uint32_t>(bindings_.size()));
    for (const TSystemKeyData& b : bindings_) {
        out.U32(b.keyValue);
        out.CountedString(b.action);
        out.CountedString(b.text);
        out.CountedString(b.number);
        out.CountedString(b.extra);
    }
}

bool TVekSystemKey::LoadBindings(ByteReader& in, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const uint8_t locked = in.U8();
    const uint32_t count = in.U32();
    // Both header fields are read before a single Ok check, so a short stream fails here rather
    // than after a partial read.
    if (!in.Ok()) return fail("system keys: cut short");
    // A damaged count must not make us reserve or loop for bindings the
    // data cannot hold.
    if (count > in.Remaining() / kMinSavedBinding) return fail("system keys: binding count exceeds the data");
    // Bindings are built into a temporary, so a failure part way through leaves this object's
    // bindings and lock exactly as they were.
    TVekSystemKey loaded;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.U32();
        std::string action = in.CountedString();
        std::string text = in.CountedString();
        std::string number = in.CountedString();
        std::string extra = in.CountedString();
        if (!in.Ok()) return fail("system keys: a binding is cut short");
        // A key value repeated in the data is dropped by AddBinding, so fewer bindings than count
        // can result.
        loaded.AddBinding(key, action, text, number, extra);
    }
    bindings_ = std::move(loaded.bindings_);
    // The lock flag is applied only after every binding has been read successfully.
    locked_ = locked != 0;
    return true;
}

}  // namespace vek
