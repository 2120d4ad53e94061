// The `rep` command family (see VekReplaceCommands.h). Patterns,
// replacements and prefixes are texts: a brace literal keeps its backslashes
// and commas as written, which a prefix such as {\t,} needs.
#include "commands/VekReplaceCommands.h"

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "script/VekReaderLib.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekReader& reader);

void Add(ICommandContext& c, TVekReader& reader) {
    const std::string pattern = c.ArgText(1);
    const std::string replacement = c.ArgText(2);
    reader.AddReplacement(pattern, replacement, c.ArgInt(3));
}

void Remove(ICommandContext& c, TVekReader& reader) { reader.RemoveReplacement(c.ArgText(1)); }

void Clear(ICommandContext&, TVekReader& reader) { reader.ClearReplacements(); }

// Any value but 0 switches replacement off.
void Lock(ICommandContext& c, TVekReader& reader) { reader.SetReplaceEnabled(c.ArgInt(1) == 0); }

// 1 while replacement is on: the reverse of what `lk` was given.
void LockQuery(ICommandContext& c, TVekReader& reader) {
    AnswerInt(c, reader.ReplaceEnabled() ? 1 : 0);
}

void TextLinePrefix(ICommandContext& c, TVekReader& reader) { reader.SetTextLinePrefix(c.ArgText(1)); }

void EmptyLinePrefix(ICommandContext& c, TVekReader& reader) { reader.SetEmptyLinePrefix(c.ArgText(1)); }

constexpr TCommandRow<Handler> kRows[] = {
    {"a", &Add},   {"d", &Remove},     {"i", &Clear},           {"lk", &Lock},
    {"?lk", &LockQuery}, {"et", &TextLinePrefix}, {"nt", &EmptyLinePrefix},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool ReplaceFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, PartnerTarget(c).Reader());
}

}  // namespace vek
