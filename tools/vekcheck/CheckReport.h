// vekcheck's findings: each one a severity, the game file it is about (a
// game path with '\', or empty for the folder as a whole), the line in that
// file (0: none) and a text. The report prints grouped by severity with
// totals, and as JSON for continuous integration.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vek::check {

enum class Severity { Error, Warning, Info };

struct Finding {
    Severity severity = Severity::Error;
    std::string file;  // UTF-8
    int32_t line = 0;  // 1-based; 0 when the finding is about the whole file
    std::string text;  // UTF-8
};

// One file gives at most this many findings in the list; the rest are
// counted in the totals and named in one line, so that a script that makes
// the same mistake on every line cannot bury the others.
inline constexpr size_t kFindingsPerFile = 50;

class Report {
public:
    // `file` and `text` may hold Shift-JIS; they are kept as UTF-8.
    void Add(Severity severity, std::string_view file, int32_t line, std::string_view text);
    void Error(std::string_view file, int32_t line, std::string_view text) { Add(Severity::Error, file, line, text); }
    void Warning(std::string_view file, int32_t line, std::string_view text) { Add(Severity::Warning, file, line, text); }
    void Info(std::string_view file, int32_t line, std::string_view text) { Add(Severity::Info, file, line, text); }

    const std::vector<Finding>& Findings() const { return findings_; }
    // Every finding of that severity, the ones left out of the list too.
    size_t Count(Severity severity) const { return counts_[static_cast<size_t>(severity)]; }

    // Errors, then warnings, then information, each in the order found, and
    // a closing line of totals.
    std::string Text() const;
    std::string Json(const std::string& gameDir) const;

private:
    // The findings in the list, with a line for each file that had more.
    std::vector<Finding> Listed() const;

    std::vector<Finding> findings_;
    std::array<size_t, 3> counts_{};
    std::map<std::string, size_t> perFile_;   // listed findings of each file
    std::map<std::string, size_t> leftOut_;   // and those beyond the limit
};

const char* SeverityWord(Severity severity);

// Game text (Shift-JIS) as UTF-8; bytes that are no Shift-JIS character
// become U+FFFD, so a report line is always valid UTF-8.
std::string Readable(std::string_view sjis);

}  // namespace vek::check
