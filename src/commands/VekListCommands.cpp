// The `list` command family (see VekListCommands.h). Queries clear the
// Result arrays first, and so do `idx` and `txt`, which answer through them
// too. A line number outside the list is reported with the command's name
// and the argument as written, and a failed command leaves the list as it
// was.
#include "commands/VekListCommands.h"

#include <string>

#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/ListObject.h"
#include "script/VekCalculationArrays.h"
#include "script/VekCalculationValues.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"
#include "script/VekScriptSplit.h"
#include "storage/DataFile.h"
#include "storage/GamePathPolicy.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekStringList& list);

bool Flag(ICommandContext& c, size_t i) { return c.ArgInt(i) == 1; }

void ReportRange(ICommandContext& c, const char* command, size_t argument) {
    c.Report(Sjis("\\") + command + Sjis(":範囲外の行にアクセスしました：") + c.Arg(argument));
}

// The line number of argument i when it lies in 0..last, else reported.
bool LineArg(ICommandContext& c, const char* command, size_t i, size_t last, size_t& out) {
    const int32_t n = c.ArgInt(i);
    if (n < 0 || static_cast<size_t>(n) > last) {
        ReportRange(c, command, i);
        return false;
    }
    out = static_cast<size_t>(n);
    return true;
}

// A line that exists: 0..Count() - 1.
bool ExistingLine(ICommandContext& c, const TVekStringList& list, const char* command, size_t i, size_t& out) {
    if (list.Empty()) {
        ReportRange(c, command, i);
        return false;
    }
    return LineArg(c, command, i, list.Count() - 1, out);
}

void Add(ICommandContext& c, TVekStringList& list) { list.Add(c.ArgText(1)); }

void Insert(ICommandContext& c, TVekStringList& list) {
    size_t at;
    if (LineArg(c, "aa", 1, list.Count(), at)) list.Insert(at, c.ArgText(2));
}

void AddPieces(ICommandContext& c, TVekStringList& list) {
    const std::string separator = c.ArgString(1);
    for (const std::string& piece : SplitText(c.ArgText(2), separator, Flag(c, 3), Flag(c, 4))) list.Add(piece);
}

// Beyond the size a script may declare an array of, a count is a script
// fault, not a wish: it would take the memory of the machine.
void Count(ICommandContext& c, TVekStringList& list) {
    const int32_t n = c.ArgInt(1);
    if (n > kMaxArrayElements) {
        c.Report(Sjis("\\c:行数が多すぎます：") + c.Arg(1));
        return;
    }
    list.Resize(n < 0 ? 0 : static_cast<size_t>(n));
}

void DeleteLast(ICommandContext&, TVekStringList& list) {
    if (!list.Empty()) list.Delete(list.Count() - 1);
}

void DeleteLine(ICommandContext& c, TVekStringList& list) {
    size_t at;
    if (ExistingLine(c, list, "dd", 1, at)) list.Delete(at);
}

void Empty(ICommandContext&, TVekStringList& list) { list.Clear(); }

void SetLine(ICommandContext& c, TVekStringList& list) {
    size_t at;
    if (ExistingLine(c, list, "s", 1, at)) list[at] = c.ArgText(2);
}

void SetValue(ICommandContext& c, TVekStringList& list) { list.SetValue(c.ArgString(1), c.ArgString(2)); }

void Exchange(ICommandContext& c, TVekStringList& list) {
    size_t a, b;
    if (ExistingLine(c, list, "sw", 1, a) && ExistingLine(c, list, "sw", 2, b)) list.Exchange(a, b);
}

void Sort(ICommandContext&, TVekStringList& list) { list.Sort(); }

void Load(ICommandContext& c, TVekStringList& list) {
    const std::string name = c.ArgString(1);
    std::unique_ptr<TMemoryStream> file = name.empty() ? nullptr : c.Engine().files.Open(c.Resolve(name));
    if (!file) {
        c.Report(Sjis("\\l:ファイルの読み込みに失敗：") + name);
        return;
    }
    list.SetText(std::string_view(reinterpret_cast<const char*>(file->Data()), file->Size()));
}

// A refused name or a failed write is told on stderr and otherwise ignored:
// the list has no failure value and the script goes on.
void Store(ICommandContext& c, TVekStringList& list) { WriteGameFile(c.Engine().files.Loose(), c.ArgString(1), list.FileText()); }

void Assign(ICommandContext& c, TVekStringList& list) {
    const std::string name = c.ArgString(1);
    TVekObjectDataCustom* source = name.empty() ? nullptr : c.Objects().Find(name);
    if (!source) {
        c.Report(Sjis("\\asn:オブジェクトが存在しません：") + c.Arg(1));
        return;
    }
    const TVekStringList* from = ListOf(*source);
    if (!from) {
        c.Report(Sjis("\\asn:異なるオブジェクトはAssignできません：") + c.Arg(1));
        return;
    }
    if (from != &list) list = *from;
}

void CountQuery(ICommandContext& c, TVekStringList& list) {
    AnswerInt(c, static_cast<int32_t>(list.Count()));
}

void LineQuery(ICommandContext& c, TVekStringList& list) {
    c.ClearResults();
    size_t at;
    if (!ExistingLine(c, list, "?s", 1, at)) return;
    c.SetResultStr(0, list[at]);
    c.SetResultInt(0, TextToInt(list[at]));
}

void KeyQuery(ICommandContext& c, TVekStringList& list) {
    c.ClearResults();
    size_t at;
    if (ExistingLine(c, list, "?n", 1, at)) c.SetResultStr(0, TVekStringList::KeyOf(list[at]));
}

void ValueQuery(ICommandContext& c, TVekStringList& list) {
    c.ClearResults();
    const int i = list.IndexOfKey(c.ArgString(1));
    if (i < 0) return;
    const std::string_view value = TVekStringList::ValueOf(list[static_cast<size_t>(i)]);
    c.SetResultStr(0, value);
    c.SetResultInt(0, TextToInt(value));
}

void IndexOfText(ICommandContext& c, TVekStringList& list) {
    AnswerInt(c, list.IndexOf(c.ArgText(1)));
}

void IndexOfKey(ICommandContext& c, TVekStringList& list) {
    AnswerInt(c, list.IndexOfKey(c.ArgString(1)));
}

void JoinedText(ICommandContext& c, TVekStringList& list) {
    const std::string separator = c.ArgText(1);
    AnswerStr(c, list.Joined(separator));
}

constexpr TCommandRow<Handler> kRows[] = {
    {"a", &Add},           {"aa", &Insert},       {"ad", &AddPieces},    {"c", &Count},
    {"d", &DeleteLast},    {"dd", &DeleteLine},   {"i", &Empty},         {"s", &SetLine},
    {"v", &SetValue},      {"sw", &Exchange},     {"sort", &Sort},       {"l", &Load},
    {"stf", &Store},       {"asn", &Assign},      {"?c", &CountQuery},   {"?s", &LineQuery},
    {"?n", &KeyQuery},     {"?v", &ValueQuery},   {"idx", &IndexOfText}, {"idxn", &IndexOfKey},
    {"txt", &JoinedText},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool ListFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TVekStringList* list = ListOf(object);
    return list && kCommands.Run(code, c, *list);
}

}  // namespace vek
