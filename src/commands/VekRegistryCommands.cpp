// The `reg` command family (see VekRegistryCommands.h). Every command names
// a root first (HKEY_CURRENT_USER ...; an unknown one is HKEY_LOCAL_MACHINE,
// as the original engine took it), then a key below it. Writes and deletes
// answer 1 on success; queries clear the Results first. Without a key store
// every command gives its failure value, 0 or "".
#include "commands/VekRegistryCommands.h"

#include <string>
#include <vector>

#include "base/Names.h"
#include "commands/CommandTable.h"
#include "platform/KeyStore.h"
#include "platform/Shell.h"
#include "script/VekCalculationValues.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

constexpr const char* kRoots[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};
constexpr int32_t kListedNames = 16;  // the ResultStr elements

// The key path of arguments 1 (root) and 2 (key).
std::string KeyPath(ICommandContext& c) {
    const std::string root = Trim(c.ArgString(1));
    const char* known = "HKEY_LOCAL_MACHINE";
    for (const char* r : kRoots)
        if (SameName(root, r)) known = r;
    return std::string(known) + "\\" + c.ArgString(2);
}

using Handler = void (*)(ICommandContext& c, TKeyStore* keys);

void HasKey(ICommandContext& c, TKeyStore* keys) { AnswerInt(c, keys && keys->HasKey(KeyPath(c)) ? 1 : 0); }

void CreateKey(ICommandContext& c, TKeyStore* keys) { AnswerInt(c, keys && keys->CreateKey(KeyPath(c)) ? 1 : 0); }

void DeleteKey(ICommandContext& c, TKeyStore* keys) { AnswerInt(c, keys && keys->DeleteKey(KeyPath(c)) ? 1 : 0); }

void WriteText(ICommandContext& c, TKeyStore* keys) {
    AnswerInt(c, keys && keys->WriteText(KeyPath(c), c.ArgString(3), c.ArgText(4)) ? 1 : 0);
}

void WriteInteger(ICommandContext& c, TKeyStore* keys) {
    AnswerInt(c, keys && keys->WriteInteger(KeyPath(c), c.ArgString(3), c.ArgInt(4)) ? 1 : 0);
}

// An integer value reads as its decimal text too, a text value as its
// number reading.
void ReadValue(ICommandContext& c, TKeyStore* keys) {
    c.ClearResults();
    if (!keys) return;
    const std::optional<TKeyValue> value = keys->Read(KeyPath(c), c.ArgString(3));
    if (!value) return;
    c.SetResultInt(0, value->isInteger ? value->integer : TextToInt(value->text));
    c.SetResultStr(0, value->isInteger ? std::to_string(value->integer) : value->text);
}

void DeleteValue(ICommandContext& c, TKeyStore* keys) {
    AnswerInt(c, keys && keys->DeleteValue(KeyPath(c), c.ArgString(3)) ? 1 : 0);
}

// The first 16 names in ResultStr, how many there are in ResultInt[0].
void AnswerNames(ICommandContext& c, const std::vector<std::string>& names) {
    c.ClearResults();
    c.SetResultInt(0, static_cast<int32_t>(names.size()));
    for (int32_t i = 0; i < kListedNames && static_cast<size_t>(i) < names.size(); ++i)
        c.SetResultStr(i, names[static_cast<size_t>(i)]);
}

void ListKeys(ICommandContext& c, TKeyStore* keys) {
    AnswerNames(c, keys ? keys->SubKeys(KeyPath(c)) : std::vector<std::string>{});
}

void ListValues(ICommandContext& c, TKeyStore* keys) {
    AnswerNames(c, keys ? keys->ValueNames(KeyPath(c)) : std::vector<std::string>{});
}

constexpr TCommandRow<Handler> kRows[] = {
    {"?k", &HasKey},     {"k", &CreateKey},    {"dk", &DeleteKey},   {"vs", &WriteText},  {"vi", &WriteInteger},
    {"?v", &ReadValue},  {"dv", &DeleteValue}, {"?kl", &ListKeys},   {"?vl", &ListValues},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool RegistryFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    // The store is asked for only by a command of the family: the desktop's
    // store reads its file on first use.
    const Handler handler = kCommands.Find(code);
    if (!handler) return false;
    IShell* shell = c.Engine().shell;
    handler(c, shell ? &shell->Keys() : nullptr);
    return true;
}

}  // namespace vek
