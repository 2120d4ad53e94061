// System-information answers from /proc, /sys, statvfs and uname.
#include "platform/posix/SystemInfoLib.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/Names.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

// A file that cannot be opened yields an empty string, which every caller here treats as no
// answer.
std::string ReadWholeFile(const std::string& path) {
    // /proc files report a size of 0, so they are read as a stream.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines "Name: value" or "name<TAB>: value" (meminfo, cpuinfo, os-release
// uses '='): the value of the first line whose name matches, trimmed.
std::string FieldOf(const std::string& text, std::string_view name, char separator) {
    // The name is matched exactly after trimming, e.g. "cpu MHz\t\t: 2400.000" gives "2400.000"
    // for "cpu MHz"; with '=' blank lines are skipped instead of ending the search.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            // cpuinfo: only the first processor's block is read.
            if (separator == ':') break;
            continue;
        }
        size_t sep = line.find(separator);
        if (sep == std::string::npos) continue;
        if (TrimView(std::string_view(line).substr(0, sep)) == name) return Trim(std::string_view(line).substr(sep + 1));
    }
    return {};
}

// Sums up to two fields given in kB, times 1024: "MemTotal: 16384 kB" gives "16777216". One field
// that is missing or does not start with a digit empties the whole answer.
std::string MemoryBytes(std::string_view a, std::string_view b = {}) {
    std::string meminfo = ReadWholeFile("/proc/meminfo");
    uint64_t total = 0;
    for (std::string_view name : {a, b}) {
        if (name.empty()) continue;
        std::string value = FieldOf(meminfo, name, ':');  // "16384 kB"
        if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) return {};
        total += std::strtoull(value.c_str(), nullptr, 10) * 1024;
    }
    return std::to_string(total);
}

std::string CpuField(std::string_view name) { return FieldOf(ReadWholeFile("/proc/cpuinfo"), name, ':'); }

// Whole-word match, so "sse" does not match "sse2"; no flags line gives empty rather than "FALSE".
std::string CpuFlag(std::string_view flag) {
    std::string flags = CpuField("flags");
    if (flags.empty()) return {};
    std::istringstream words(flags);
    std::string word;
    while (words >> word) {
        if (word == flag) return "TRUE";
    }
    return "FALSE";
}

// The size in KB of the first processor's cache of that level ("Data" or
// "Unified"; level 1 counts its data cache).
std::string CacheKb(int level) {
    // Walks cpu0's cache indexes until the first one without a level file, skipping instruction
    // caches; the first matching one answers, e.g. "32K" gives 32 and "1M" gives 1024.
    for (int index = 0; index < 16; ++index) {
        std::string folder = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
        std::string levelText = Trim(ReadWholeFile(folder + "level"));
        if (levelText.empty()) break;
        if (std::atoi(levelText.c_str()) != level || Trim(ReadWholeFile(folder + "type")) == "Instruction") continue;
        std::string size = Trim(ReadWholeFile(folder + "size"));  // "32K", "1M"
        unsigned long kb = std::strtoul(size.c_str(), nullptr, 10);
        if (!size.empty() && (size.back() == 'M' || size.back() == 'm')) kb *= 1024;
        return std::to_string(kb);
    }
    return {};
}

std::string CpuInfo(std::string_view item) {
    if (SameName(item, "Name")) return Utf8ToSjis(CpuField("model name"));
    if (SameName(item, "vender") || SameName(item, "vendor")) return CpuField("vendor_id");
    if (SameName(item, "Famiry") || SameName(item, "Family")) return CpuField("cpu family");
    if (SameName(item, "Model")) return CpuField("model");
    if (SameName(item, "Stepping")) return CpuField("stepping");
    // atol drops the fraction: "2400.000" answers "2400".
    if (SameName(item, "clock")) {
        std::string mhz = CpuField("cpu MHz");
        return mhz.empty() ? mhz : std::to_string(std::atol(mhz.c_str()));
    }
    if (SameName(item, "L1Cache")) return CacheKb(1);
    if (SameName(item, "L2Cache")) return CacheKb(2);
    if (SameName(item, "MMX")) return CpuFlag("mmx");
    if (SameName(item, "SSE")) return CpuFlag("sse");
    if (SameName(item, "SSE2")) return CpuFlag("sse2");
    if (SameName(item, "3DNow")) return CpuFlag("3dnow");
    if (SameName(item, "HTT")) return CpuFlag("ht");
    if (SameName(item, "X8664")) return CpuFlag("lm");
    return {};
}

std::string OsInfo(std::string_view item) {
    utsname names{};
    if (uname(&names) != 0) return {};
    if (SameName(item, "Name")) {
        std::string pretty = FieldOf(ReadWholeFile("/etc/os-release"), "PRETTY_NAME", '=');
        // os-release may quote the value, e.g. PRETTY_NAME="Some OS 1" gives Some OS 1; an empty
        // value falls back to uname's sysname.
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
        return Utf8ToSjis(pretty.empty() ? std::string(names.sysname) : pretty);
    }
    if (SameName(item, "Build")) return names.release;
    if (SameName(item, "CSDVersion")) return names.version;
    return {};
}

// The folder a drive argument stands for, or empty when it names no drive.
std::string DriveFolder(std::string_view drive) {
    // "/mnt/x" stays as is; "", "C", "c:", "C:\" and "C:/" all mean "."; "C:\x" or a leading digit
    // give empty, which DriveInfo answers with empty.
    if (!drive.empty() && drive[0] == '/') return std::string(drive);
    if (drive.empty()) return ".";
    if (!std::isalpha(static_cast<unsigned char>(drive[0]))) return {};
    std::string_view rest = drive.substr(1);
    if (rest.empty() || rest == ":" || rest == ":\\" || rest == ":/") return ".";
    return {};
}

struct MountEntry {
    std::string source, point, type;
};

// /proc/self/mounts writes space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: "\040" becomes a space, read as octal.
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out.push_back(static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// The mount that holds `folder`: the longest mount point above it.
MountEntry MountOf(const std::string& folder) {
    char real[PATH_MAX];
    // realpath resolves symlinks so the prefix test compares the same form the mount table uses;
    // failure gives an empty entry and an empty answer.
    if (!realpath(folder.c_str(), real)) return {};
    std::string path = real;
    std::istringstream mounts(ReadWholeFile("/proc/self/mounts"));
    std::string line;
    MountEntry best;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        MountEntry m;
        fields >> m.source >> m.point >> m.type;
        m.source = Unescape(m.source);
        m.point = Unescape(m.point);
        // The '/' check keeps "/home2" from counting as under "/home"; with ">=" a later line for
        // the same point wins, which is the last mount stacked there.
        bool above = path == m.point || m.point == "/" ||
                     (path.compare(0, m.point.size(), m.point) == 0 && path[m.point.size()] == '/');
        if (above && m.point.size() >= best.point.size()) best = m;
    }
    return best;
}

std::string DriveType(const std::string& fsType) {
    // The remote and optical types are matched exactly; every other type, including unknown ones,
    // answers "Fixed".
    for (const char* remote : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p"}) {
        if (fsType == remote) return "Remote";
    }
    if (fsType == "tmpfs" || fsType == "ramfs") return "RAMDisk";
    if (fsType == "iso9660" || fsType == "udf") return "CDROM";
    return "Fixed";
}

std::string DriveInfo(std::string_view item, std::string_view drive) {
    // Answers "C" whatever the argument.
    if (SameName(item, "drives")) return "C";
    std::string folder = DriveFolder(drive);
    if (folder.empty()) return {};
    if (SameName(item, "Total") || SameName(item, "Avail") || SameName(item, "Free")) {
        struct statvfs fs {};
        if (statvfs(folder.c_str(), &fs) != 0) return {};
        // Total counts every block, Avail only those open to unprivileged users, Free all free
        // blocks; each is multiplied by the fragment size.
        uint64_t blocks = SameName(item, "Total") ? fs.f_blocks : SameName(item, "Avail") ? fs.f_bavail : fs.f_bfree;
        return std::to_string(static_cast<uint64_t>(blocks) * fs.f_frsize);
    }
    MountEntry mount = MountOf(folder);
    if (mount.point.empty()) return {};
    if (SameName(item, "Name")) return Utf8ToSjis(mount.source);
    if (SameName(item, "FileSystem")) return mount.type;
    if (SameName(item, "Type")) return DriveType(mount.type);
    return {};
}

}  // namespace

std::string SystemInfo(std::string_view key) {
    // Splits on at most two commas and keeps the rest whole, so "DRIVE,Total,/a,b" gives "DRIVE",
    // "Total" and "/a,b".
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (parts.size() < 2) {
        size_t comma = key.find(',', start);
        if (comma == std::string_view::npos) break;
        parts.push_back(key.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(key.substr(start));  // the argument may itself hold commas
    // A key without a comma, such as "MEM", has no item and answers empty.
    if (parts.size() < 2) return {};
    std::string_view category = parts[0], item = parts[1];
    std::string_view argument = parts.size() > 2 ? parts[2] : std::string_view();

    if (SameName(category, "MEM")) {
        if (SameName(item, "TotalMemory")) return MemoryBytes("MemTotal");
        if (SameName(item, "AvailMemory")) return MemoryBytes("MemAvailable");
        // Page figures add swap to memory; a missing swap line empties the answer.
        if (SameName(item, "TotalPage")) return MemoryBytes("MemTotal", "SwapTotal");
        if (SameName(item, "AvailPage")) return MemoryBytes("MemAvailable", "SwapFree");
        return {};
    }
    if (SameName(category, "DRIVE")) return DriveInfo(item, argument);
    if (SameName(category, "CPU")) return CpuInfo(item);
    if (SameName(category, "OS")) return OsInfo(item);
    return {};
}

}  // namespace vek
