// The `misc` command family (see VekScriptMisc.h). Every query answers in
// the Result arrays after clearing them. Files a script names on disk pass
// the game path gate (storage/GamePathPolicy.h): a refused path gives the
// failure value, 0 or "", and the game goes on.
#include "commands/VekScriptMisc.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "base/MemoryStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/TextCodes.h"
#include "commands/CommandTable.h"
#include "platform/Platform.h"
#include "platform/posix/SystemInfoLib.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"
#include "storage/GamePathPolicy.h"
#include "storage/ShellTarget.h"

namespace vek {
namespace {

constexpr double kBytesPerMebibyte = 1048576.0;

// Where the file name of a path begins: after the last "\" or ":", found
// character by character so that the second byte of a two-byte character
// is never taken for one.
size_t NameStart(std::string_view path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size();) {
        const size_t next = NextCharPos(path, i);
        if (next - i == 1 && (path[i] == '\\' || path[i] == ':')) start = next;
        i = next;
    }
    return start;
}

// Where the extension of a path begins (its dot), or the path's length when
// the file name has none.
size_t ExtensionStart(std::string_view path) {
    size_t dot = path.size();
    for (size_t i = NameStart(path); i < path.size();) {
        const size_t next = NextCharPos(path, i);
        if (next - i == 1 && path[i] == '.') dot = i;
        i = next;
    }
    return dot;
}

// A new random identifier: 128 bits as 32 upper-case hexadecimal digits.
std::string NewIdentifier() {
    static std::mt19937_64 engine{std::random_device{}()};
    char text[33];
    std::snprintf(text, sizeof text, "%016" PRIX64 "%016" PRIX64, static_cast<uint64_t>(engine()),
                  static_cast<uint64_t>(engine()));
    return text;
}

void Id(ICommandContext& c, TVekObjectDataCustom&) { AnswerStr(c, NewIdentifier()); }

void Crc(ICommandContext& c, TVekObjectDataCustom&) { AnswerStr(c, TextCheckHex(c.ArgString(1))); }

void Code(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string text = c.ArgString(1);
    AnswerStr(c, c.ArgInt(2) == 0 ? EncodeText(text) : DecodeText(text));
}

void ChangeExtension(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string file = c.ArgString(1);
    AnswerStr(c, file.substr(0, ExtensionStart(file)) + c.ArgString(2));
}

void Extension(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string file = c.ArgString(1);
    AnswerStr(c, file.substr(ExtensionStart(file)));
}

void FileName(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string file = c.ArgString(1);
    AnswerStr(c, file.substr(NameStart(file)));
}

void FolderOf(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string file = c.ArgString(1);
    AnswerStr(c, file.substr(0, NameStart(file)));
}

// A host folder as scripts write folders: Shift-JIS, "\" between the
// components and after the last; "" stays "".
std::string ScriptFolder(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    std::string folder = Utf8ToSjis(hostPath);
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

void CurrentFolder(ICommandContext& c, TVekObjectDataCustom&) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    AnswerStr(c, ec ? std::string() : ScriptFolder(here.string()));
}

// The special folders a game may ask for, by the Windows folder numbers
// games pass; every other number has no folder here.
struct TFolderNumber {
    int32_t number;
    TSpecialFolder folder;
};
constexpr TFolderNumber kFolderNumbers[] = {
    {0x00, TSpecialFolder::Desktop},   {0x10, TSpecialFolder::Desktop}, {0x05, TSpecialFolder::Documents},
    {0x0D, TSpecialFolder::Music},     {0x0E, TSpecialFolder::Videos},  {0x27, TSpecialFolder::Pictures},
    {0x1A, TSpecialFolder::Config},    {0x1C, TSpecialFolder::Data},    {0x28, TSpecialFolder::Home},
};

void SpecialFolder(ICommandContext& c, TVekObjectDataCustom&) {
    const int32_t number = c.ArgInt(1);
    IShell* shell = c.Engine().shell;
    std::string folder;
    for (const TFolderNumber& f : kFolderNumbers)
        if (f.number == number && shell) folder = ScriptFolder(shell->SpecialFolder(f.folder));
    AnswerStr(c, folder);
}

// The engine's millisecond clock, wrapping as a 32-bit count does.
void Clock(ICommandContext& c, TVekObjectDataCustom&) {
    const Platform* platform = c.Engine().platform;
    const int64_t now = platform && platform->clock ? platform->clock->NowMs() : 0;
    AnswerInt(c, static_cast<int32_t>(static_cast<uint32_t>(now)));
}

// An address or a document of the game handed to the desktop; the
// parameters a game passes are dropped, since only programs take them and
// no program is ever started. A refusal is told on stderr and the game goes
// on.
void OpenOnDesktop(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string text = c.ArgString(1);
    TGamePathPolicy policy(c.Engine().files.Loose());
    const TShellTarget target = CheckShellTarget(text, policy);
    if (!target.refusal.empty()) {
        std::fprintf(stderr, "vek: \\exct refused \"%s\": %s\n", SjisToUtf8(text).c_str(), target.refusal.c_str());
        return;
    }
    if (IShell* shell = c.Engine().shell) shell->Open(target.target);
}

void FileOnDisk(ICommandContext& c, TVekObjectDataCustom&) {
    const auto host = ResolveGamePathForRead(c.Engine().files.Loose(), c.ArgString(1));
    std::error_code ec;
    AnswerInt(c, host && std::filesystem::is_regular_file(*host, ec) ? 1 : 0);
}

void PackLoaded(ICommandContext& c, TVekObjectDataCustom&) { AnswerInt(c, c.Engine().files.SlotInUse(c.ArgInt(1)) ? 1 : 0); }

// A game file (packs first) written out to a file on disk.
void PackToFile(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string name = c.ArgString(1);
    const std::unique_ptr<TMemoryStream> file = c.Engine().files.Open(c.Resolve(name));
    if (!file) {
        c.Report(Sjis("\\fout:指定されたファイルが見つかりません"));
        return;
    }
    const auto& bytes = file->Buffer();
    WriteGameFile(c.Engine().files.Loose(), c.ArgString(2), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Memory and drive sizes come in bytes; scripts get mebibytes.
void Info(ICommandContext& c, TVekObjectDataCustom&) {
    const std::string key = c.ArgString(1);
    std::string answer = SystemInfo(key);
    const std::string folded = FoldCase(key);
    const bool inBytes = folded.find("mem,avail") != std::string::npos ||
                         folded.find("mem,total") != std::string::npos ||
                         folded.find("drive,avail") != std::string::npos ||
                         folded.find("drive,total") != std::string::npos;
    if (inBytes && !answer.empty()) {
        char* end = nullptr;
        const double bytes = std::strtod(answer.c_str(), &end);
        if (end != answer.c_str()) answer = std::to_string(static_cast<int64_t>(bytes / kBytesPerMebibyte));
    }
    AnswerStr(c, answer);
}

using Handler = void (*)(ICommandContext& c, TVekObjectDataCustom& object);

constexpr TCommandRow<Handler> kMisc[] = {
    {"id", &Id},         {"crc", &Crc},           {"code", &Code},
    {"cfe", &ChangeExtension}, {"efe", &Extension}, {"efn", &FileName},
    {"exp", &FolderOf},  {"gsf", &SpecialFolder}, {"gfe", &FileOnDisk},
    {"glpk", &PackLoaded}, {"ptof", &PackToFile}, {"info", &Info},
    {"gcd", &CurrentFolder}, {"tgt", &Clock},     {"exct", &OpenOnDesktop},
};
constexpr TCommandTable kMiscTable(kMisc);

}  // namespace

bool MiscFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code) {
    return kMiscTable.Run(code, context, object);
}

}  // namespace vek
