// The `file` command family (see VekFileCommands.h). The commands that
// answer clear the Result arrays first, queries or not. A failed read or a
// line number outside the file is reported and leaves the object as it was.
#include "commands/VekFileCommands.h"

#include <string>

#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/FileObject.h"
#include "script/VekCalculationValues.h"
#include "script/VekCommandContext.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TFileIOLib& file);

// The name goes through the script's search folders (which tell the
// viewed-files log) and is read by the data-file layer, which once the
// engine runs reads only the game's packs: no name reaches a file outside
// the game.
void Load(ICommandContext& c, TFileIOLib& file) {
    const std::string name = c.ArgString(1);
    if (name.empty() || !file.LoadFromFile(c.Resolve(name))) c.Report(Sjis("\\l:ファイルの読み込みに失敗：") + name);
}

void Empty(ICommandContext&, TFileIOLib& file) { file.Clear(); }

void Count(ICommandContext& c, TFileIOLib& file) { AnswerInt(c, static_cast<int32_t>(file.Lines().Count())); }

void Answer(ICommandContext& c, std::string_view text) {
    c.SetResultStr(0, text);
    c.SetResultInt(0, TextToInt(text));
}

// A line past the end is a script fault, told as the list object tells it.
void Line(ICommandContext& c, TFileIOLib& file) {
    c.ClearResults();
    const int32_t n = c.ArgInt(1);
    if (n < 0 || static_cast<size_t>(n) >= file.Lines().Count()) {
        c.Report(Sjis("\\gl:範囲外の行にアクセスしました：") + c.Arg(1));
        return;
    }
    Answer(c, file.Lines()[static_cast<size_t>(n)]);
}

void Value(ICommandContext& c, TFileIOLib& file) {
    c.ClearResults();
    if (const auto value = file.Value(c.ArgString(1))) Answer(c, *value);
}

void NameQuery(ICommandContext& c, TFileIOLib& file) { AnswerStr(c, file.FileName()); }

constexpr TCommandRow<Handler> kRows[] = {
    {"l", &Load}, {"i", &Empty}, {"c", &Count}, {"gl", &Line}, {"g", &Value}, {"?l", &NameQuery},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool FileFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TFileIOLib* file = FileOf(object);
    return file && kCommands.Run(code, c, *file);
}

}  // namespace vek
