// The expression evaluator of a script thread and its three variable stores.
//
// Every argument of every command goes through Evaluate, up to 10,000 commands
// a frame, so the evaluator keeps per-nesting-depth scratch buffers: once warm,
// evaluating a literal or reading a plain variable allocates nothing (texts up
// to the string's small-buffer size).
//
// Stores: 1 system (`\svar`, level 0), 2 game (`\gvar` and the predefined
// variables, level 0), 3 local (`\var`, the routine level at declaration).
// Lookup order: the local store at exactly the current level, then the game
// store, then the system store. Each store can be overridden by another
// thread's (the system thread uses the game thread's system store).
//
// Index of this unit:
//   VekCalculationValues   TReturnValue, number reading, TValueStack
//   VekCalculationArrays   variable storage and the object factory interface
//   VekCalculationStore    TValue (one store, its hash index)
//   VekCalculationSave     the saved form of a store
//   VekCalculationOps      the operation table
//   VekCalculationLib      this class: references, reads, writes, declarations
//   VekCalculationScan     tokenizing
//   VekCalculationEval     reduction, `++`/`--` steps and postfix evaluation
//   VekCalculationPredefined  the predefined game-store variables
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ByteStream.h"
#include "script/RecentTexts.h"
#include "script/VekCalculationArrays.h"
#include "script/VekCalculationOps.h"
#include "script/VekCalculationStore.h"
#include "script/VekCalculationValues.h"
#include "sound/SoundChannels.h"

namespace vek {

enum TStoreKind : int {
    kStoreNone = 0,
    kStoreSystem = 1,
    kStoreGame = 2,
    kStoreLocal = 3,
};

class TVekCalculation {
public:
    // The factory receives the create and destroy calls of owning object
    // variables of the three own stores; it may be set later.
    explicit TVekCalculation(IValueObjectFactory* objects = nullptr);
    ~TVekCalculation();
    TVekCalculation(const TVekCalculation&) = delete;
    TVekCalculation& operator=(const TVekCalculation&) = delete;

    void SetObjectFactory(IValueObjectFactory* objects);

    // ---- expressions ----
    TReturnValue Evaluate(std::string_view text, int level);
    // The same into a caller's value, reusing its text capacity.
    void Evaluate(std::string_view text, int level, TReturnValue& out);
    // Turns an unresolved operand (type 3) into its value; other values stay.
    void ResolveOperand(TReturnValue& value, int level);
    // Resolves one operand text: a string literal, a number or a variable.
    TReturnValue GetVariable(std::string_view reference, int level);
    // Set when the last Evaluate performed an assignment.
    bool Assigned() const { return assigned_; }

    // ---- variables ----
    bool AssignVariable(std::string_view reference, int level, const TReturnValue& value);
    bool Declare(std::string_view reference, std::string_view typeName, uint8_t referenceFlag,
                 uint16_t accessFlags, int store, uint8_t elementType, int level);
    bool DeleteVariable(std::string_view reference, int level);
    bool ResetVariable(std::string_view reference, int level);
    // The store that holds the visible variable (TStoreKind).
    int FindVariable(std::string_view reference, int level);
    bool IncrementVariable(std::string_view reference, int level, int32_t delta);
    // Forced write of element `index` of a plain name in one store, ignoring
    // the access flags (Result arrays and other predefined variables). Local
    // variables are found at `level`, the others at level 0.
    bool SetVariable(int store, std::string_view name, int32_t index, const TReturnValue& value,
                     int level = 0);
    // Direct access to a variable's storage by plain name (nullptr if absent).
    TValueArrayCustom* FindStorage(int store, std::string_view name, int level = 0);
    // Parses a reference, evaluating its index expressions at `level`.
    TValueAdr ParseReference(std::string_view reference, int level);
    void RemoveLevelsAbove(int level);

    // ---- stores ----
    void SetReporting(bool on);
    bool Reporting() const { return reporting_; }
    void SaveStore(int store, ByteWriter& out);
    bool LoadStore(int store, ByteReader& in, std::string& error);
    void ClearStore(int store);
    // nullptr restores a thread's own store.
    void SetOverrides(TValue* system, TValue* game, TValue* local);
    // The effective store (override or own); nullptr for an unknown number.
    TValue* Store(int store);
    TValue& OwnStore(int store);

    // Declares the predefined variables in the game store (ResultInt ... and
    // one owning object variable per engine service).
    void DeclarePredefinedVariables();
    // What a thread reset does: clear the game and local stores and declare
    // the predefined variables again. The system store stays.
    void ResetVariables();
    // Channel counts of the `snd` and `dsnd` object arrays.
    void SetSoundChannels(int streaming, int effect);

private:
    struct EvalFrame;
    struct Program;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct RefView;
    struct Located {
        TValue* store = nullptr;
        int index = -1;
        int kind = kStoreNone;
        TValueData* data() const { return store ? &store->At(static_cast<size_t>(index)) : nullptr; }
    };

    // references and variables (VekCalculationLib.cpp)
    bool ParseRef(std::string_view text, int level, bool evaluateIndices, RefView& out);
    Located Locate(std::string_view name, int level);
    Located LocateFolded(std::string_view folded, uint32_t hash, int level);
    void ReadLocated(const Located& at, const RefView& r, std::string_view text, TReturnValue& out);
    bool WriteLocated(const Located& at, const RefView& r, std::string_view reference, const TReturnValue& value);
    bool IncrementLocated(const Located& at, const RefView& r, std::string_view reference, int32_t delta);
    void ReadVariable(std::string_view text, int level, TReturnValue& out);
    bool WriteVariable(std::string_view reference, int level, const TReturnValue& value);
    void Report(const char* utf8Message, std::string_view tail = {});
    void ReportStore(const TValue& store, const char* utf8Message, std::string_view tail);

    // evaluation (VekCalculationEval.cpp)
    void EvaluateNested(std::string_view text, int level, TReturnValue& out);
    void ResolveText(std::string_view text, int level, TReturnValue& out);
    // Cuts the text into tokens at the end of f.tokens and notes its `++`
    // and `--` in f.prog; reads no variable (VekCalculationScan.cpp). False
    // for an unbalanced bracket or quote.
    class Scanner;
    static bool Tokenize(EvalFrame& f, std::string_view text);
    // Postfix order of tokens [begin, end) into f.prog; nullptr, or the
    // message that says why the text is malformed.
    static const char* Reduce(EvalFrame& f, size_t begin, size_t end, int parens);
    // Takes the `++`/`--` steps a text's scan noted.
    void StepIncrements(const Program& p, int level);
    static void ClassifyOperands(Program& p);
    // The variable a plain-name operand of a compiled text names; false when
    // the operand is not a plain name (or was folded in another mode).
    template <class Operand>
    bool LocatePlain(const Program& p, const Operand& operand, int level, Located& at);
    bool ReadInteger(const Located& at, TReturnValue& out);
    void RunPostfix(const Program& p, TValueStack& st, int level, TReturnValue& out);
    // `textless`: when given, a plain name that holds an integer is read
    // without making the integer's text, and *textless is set to say so.
    bool ResolveSlot(const Program& p, TReturnValue& slot, int level, bool* textless = nullptr);
    EvalFrame& Frame(int depth);

    TValue own_[3];
    TValue* overrides_[3] = {nullptr, nullptr, nullptr};
    bool reporting_ = true;
    bool assigned_ = false;
    int streamChannels_ = kStreamChannels;
    int effectChannels_ = kStaticChannels;

    int depth_ = 0;  // active nested evaluations
    std::vector<std::unique_ptr<EvalFrame>> frames_;
    // Compiled expressions by their trimmed text. Entries are only dropped
    // when no evaluation is running, so a running one never loses its own.
    std::unordered_map<std::string, std::unique_ptr<Program>, TextHash, std::equal_to<>> programs_;
    // The entries of programs_ met lately, found without hashing the text.
    TRecentTexts<Program> recentPrograms_;
    std::string fold_;  // folded name of the current lookup
    TFoldBuffers compare_;
};

}  // namespace vek
