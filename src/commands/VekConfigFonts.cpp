// `cfg` font commands: fn fn2 faa faa2 fst fst2 fsc fsc2, their "?" forms
// (the live values) and "d" forms (the factory values), and fnl, a font's
// candidate faces into a list object. A change of any value applies the
// settings once, after the command.
#include "commands/VekConfigFonts.h"

#include <string>

#include "base/ShiftJis.h"
#include "scene/ListObject.h"
#include "scene/uVekObjectManager.h"
#include "script/VekScriptSplit.h"
#include "services/EngineContext.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

enum class TFontField { Name, AA, Style, StyleColor };

struct TFontCommand {
    const char* set;      // all eight: fn,name0,...,name7
    const char* setOne;   // one: fn2,i,name
    const char* query;    // ?fn: the live values
    const char* factory;  // dfn: the factory values
    TFontField field;
};

constexpr TFontCommand kCommands[] = {
    {"fn", "fn2", "?fn", "dfn", TFontField::Name},
    {"faa", "faa2", "?faa", "dfaa", TFontField::AA},
    {"fst", "fst2", "?fst", "dfst", TFontField::Style},
    {"fsc", "fsc2", "?fsc", "dfsc", TFontField::StyleColor},
};

int32_t& IntField(TFontSetting& f, TFontField field) {
    return field == TFontField::AA ? f.AA : field == TFontField::Style ? f.Style : f.StyleColor;
}
int32_t IntField(const TFontSetting& f, TFontField field) {
    return field == TFontField::AA ? f.AA : field == TFontField::Style ? f.Style : f.StyleColor;
}

// Sets font n's field from argument item `arg`; true when the value changed.
// Empty arguments leave the value alone.
bool SetFromArg(ICommandContext& c, TFontSetting& font, TFontField field, size_t arg) {
    if (c.ArgEmpty(arg)) return false;
    if (field == TFontField::Name) {
        std::string name = c.ArgString(arg);
        if (name.empty() || name == font.Name) return false;
        font.Name = std::move(name);
        return true;
    }
    const int32_t value = c.ArgInt(arg);
    int32_t& current = IntField(font, field);
    if (value == current) return false;
    current = value;
    return true;
}

void Answer(ICommandContext& c, const std::array<TFontSetting, kSettingFonts>& fonts, TFontField field) {
    c.ClearResults();
    for (int32_t i = 0; i < kSettingFonts; ++i) {
        if (field == TFontField::Name)
            c.SetResultStr(i, fonts[i].Name);
        else
            c.SetResultInt(i, IntField(fonts[i], field));
    }
}

// fnl,i,list: the list's lines become the names of font i's candidates
// (none for a number outside 0..7, or when the engine has no font table).
void CandidatesToList(ICommandContext& c) {
    const std::string name = c.ArgString(2);
    TVekObjectDataCustom* object = name.empty() ? nullptr : c.Objects().Find(name);
    TVekStringList* list = object ? ListOf(*object) : nullptr;
    if (!list) {
        c.Report(Sjis("\\fnl:指定されたオブジェクトが存在しません。:") + c.Arg(2));
        return;
    }
    const int32_t n = c.ArgInt(1);
    list->Clear();
    // The candidate lists belong to the engine's font table; a context with
    // another table (or none) has no candidates to give.
    const auto* table = dynamic_cast<const TFontTable*>(c.Engine().fonts);
    if (!table || n < 0 || n >= kFontCount) return;
    for (const TFontCandidate& candidate : table->Candidates(n)) list->Add(candidate.Name);
}

}  // namespace

bool ConfigFontCommands(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    (void)object;
    if (code == CommandCode("fnl")) {
        CandidatesToList(c);
        return true;
    }
    for (const TFontCommand& k : kCommands) {
        auto& fonts = c.Engine().settings.Font;
        if (code == CommandCode(k.set)) {
            bool changed = false;
            for (int32_t i = 0; i < kSettingFonts; ++i) changed |= SetFromArg(c, fonts[i], k.field, 1 + i);
            if (changed) c.Engine().SettingsChanged();
            return true;
        }
        if (code == CommandCode(k.setOne)) {
            const int32_t n = c.ArgInt(1);
            if (n < 0 || n >= kSettingFonts) {
                c.Report("\\" + std::string(k.setOne) + Sjis(":指定された番号のフォントは存在しません。:") +
                         std::to_string(n));
                return true;
            }
            if (SetFromArg(c, fonts[n], k.field, 2)) c.Engine().SettingsChanged();
            return true;
        }
        if (code == CommandCode(k.query)) {
            Answer(c, fonts, k.field);
            return true;
        }
        if (code == CommandCode(k.factory)) {
            Answer(c, c.Engine().factory.Font, k.field);
            return true;
        }
    }
    return false;
}

}  // namespace vek
