// Fuzzes the expression evaluator (and the splitting and formatting helpers
// that read the same script text) and the loader of saved variable stores.
//
// The first byte picks what to run; the rest is the input. A store that loads
// must save again to exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/ErrorLog.h"
#include "script/VekCalculationLib.h"
#include "script/VekScriptFormat.h"
#include "script/VekScriptSplit.h"
#include "script/VekScriptWidth.h"

namespace {

using namespace vek;

// Objects whose saved state is a counted string; what was loaded is saved
// again unchanged.
struct FuzzObjects : IValueObjectFactory {
    std::map<std::string, std::string, std::less<>> states;
    bool CreateObject(std::string_view, std::string_view, std::string_view) override { return true; }
    bool DestroyObject(std::string_view name) override {
        if (auto it = states.find(name); it != states.end()) states.erase(it);
        return true;
    }
    void SaveObjectState(ByteWriter& out, std::string_view name) override {
        auto it = states.find(name);
        out.CountedString(it == states.end() ? std::string_view() : std::string_view(it->second));
    }
    bool LoadObjectState(ByteReader& in, std::string_view, std::string_view name) override {
        std::string state = in.CountedString();
        if (in.Failed()) return false;
        states[std::string(name)] = std::move(state);
        return true;
    }
};

void FuzzEvaluate(std::string_view text, bool report) {
    FuzzObjects objects;
    TVekCalculation calc(&objects);
    calc.SetReporting(report);
    calc.Declare("a[4,4]", "", 1, kAccessAll, kStoreGame, kElementInteger, 0);
    calc.Declare("s[3]", "", 1, kAccessAll, kStoreLocal, kElementString, 0);
    calc.Declare("i", "", 1, kAccessAll, kStoreLocal, kElementInteger, 0);
    calc.Declare("o", "", 1, kAccessAll, kStoreSystem, kElementObject, 0);
    calc.Declare("ro", "", 1, kAccessRead, kStoreGame, kElementInteger, 0);
    TReturnValue v = calc.Evaluate(text, 0);
    calc.Evaluate(text, 1);
    calc.ResolveOperand(v, 0);
    calc.Declare(text, "img", 0, kAccessRead | kAccessDelete, kStoreLocal, kElementObject, 1);
    calc.IncrementVariable(text, 1, 1);
    calc.RemoveLevelsAbove(0);

    auto items = SplitCommand(text, ',', 9);
    PackName(items[0]);
    for (const auto& item : items) BraceLiteralText(item);
    SplitText(text, ",", true, true);
    SplitText(text, text.substr(0, 2), false, false);
    ToHalfWidth(ToFullWidth(text));
    std::string out;
    FormatValue(text, v, out);
    FormatValue(text, TReturnValue::String(text), out);
}

std::vector<uint8_t> SaveGame(TVekCalculation& calc) {
    ByteWriter out;
    calc.SaveStore(kStoreGame, out);
    return out.Take();
}

void FuzzLoad(const uint8_t* data, size_t size) {
    FuzzObjects objects;
    TVekCalculation calc(&objects);
    ByteReader in(data, size);
    std::string error;
    if (!calc.LoadStore(kStoreGame, in, error)) return;
    // What a loaded store saves must load again and save to the same bytes.
    const std::vector<uint8_t> saved = SaveGame(calc);
    FuzzObjects otherObjects;
    TVekCalculation other(&otherObjects);
    ByteReader again(saved);
    if (!other.LoadStore(kStoreGame, again, error) || !again.AtEnd()) std::abort();
    if (SaveGame(other) != saved) std::abort();

    // Use what was loaded through the ordinary paths.
    calc.SetReporting(false);
    TValue& store = *calc.Store(kStoreGame);
    for (size_t k = 0; k < store.Count() && k < 16; ++k) {
        const auto* s = store.At(k).storage.get();
        if (!s || s->variableName.size() > 64) continue;
        const std::string name = s->variableName;
        calc.Evaluate(name, 0);
        calc.Evaluate(name + "[1,2]=" + name, 0);
        calc.ResetVariable(name, 0);
        calc.DeleteVariable(name, 0);
    }
    calc.ClearStore(kStoreGame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        SetErrorLogPath("/tmp/vek_fuzz_expression_errors.txt");
        return true;
    }();
    (void)init;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & 1) FuzzLoad(data, size);
    else FuzzEvaluate(std::string_view(reinterpret_cast<const char*>(data), size), (mode & 0x0E) == 0);
    ClearErrors();
    return 0;
}
