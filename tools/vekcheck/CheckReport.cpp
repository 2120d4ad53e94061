// Printing the findings: readable text and JSON.
#include "CheckReport.h"

#include <cstdio>

#include "base/ShiftJis.h"

namespace vek::check {

namespace {

// A string as a JSON literal: quotes, backslashes and control bytes escaped.
std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Plural(1, "error") gives "1 error" and Plural(0, "error") gives "0 errors".
std::string Plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

const char* SeverityWord(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Info: return "info";
    }
    // Reached only for a value outside the three enumerators.
    return "error";
}

std::string Readable(std::string_view sjis) { return SjisToUtf8(sjis); }

void Report::Add(Severity severity, std::string_view file, int32_t line, std::string_view text) {
    // The total rises before the per-file limit is checked, so findings left out of the list still
    // count.
    ++counts_[static_cast<size_t>(severity)];
    std::string name = Readable(file);
    // Findings with no file are never limited. The 51st finding of one file goes only to leftOut_.
    if (!name.empty() && ++perFile_[name] > kFindingsPerFile) {
        ++leftOut_[name];
        return;
    }
    findings_.push_back(Finding{severity, std::move(name), line, Readable(text)});
}

std::vector<Finding> Report::Listed() const {
    std::vector<Finding> all = findings_;
    // The summary lines come after all real findings, in file-name order, as Info findings.
    for (const auto& [file, n] : leftOut_)
        all.push_back(Finding{Severity::Info, file, 0, std::to_string(n) + " more findings in this file not listed"});
    return all;
}

std::string Report::Text() const {
    static const char* const kHeadings[] = {"Errors", "Warnings", "Information"};
    const std::vector<Finding> listed = Listed();
    std::string out;
    for (int s = 0; s < 3; ++s) {
        const auto severity = static_cast<Severity>(s);
        // The Information heading also appears when nothing was counted as Info but some file had
        // findings left out, since Listed adds those lines as Info.
        if (Count(severity) == 0 && (severity != Severity::Info || leftOut_.empty())) continue;
        out += std::string(kHeadings[s]) + ":\n";
        for (const Finding& f : listed) {
            if (f.severity != severity) continue;
            out += "  ";
            if (!f.file.empty()) {
                out += f.file;
                if (f.line > 0) out += ":" + std::to_string(f.line);
                out += ": ";
            }
            out += f.text + "\n";
        }
    }
    // "information" takes no plural.
    out += Plural(Count(Severity::Error), "error") + ", " + Plural(Count(Severity::Warning), "warning") + ", " +
           std::to_string(Count(Severity::Info)) + " information\n";
    return out;
}

std::string Report::Json(const std::string& gameDir) const {
    std::string out = "{\n  \"game\": " + JsonString(gameDir) + ",\n";
    out += "  \"totals\": {\"error\": " + std::to_string(Count(Severity::Error)) +
           ", \"warning\": " + std::to_string(Count(Severity::Warning)) +
           ", \"info\": " + std::to_string(Count(Severity::Info)) + "},\n";
    out += "  \"findings\": [";
    const std::vector<Finding> listed = Listed();
    for (size_t i = 0; i < listed.size(); ++i) {
        const Finding& f = listed[i];
        // The first element opens on a new line; each later one is preceded by a comma.
        out += i ? ",\n    " : "\n    ";
        out += "{\"severity\": \"" + std::string(SeverityWord(f.severity)) + "\", \"file\": " + JsonString(f.file) +
               ", \"line\": " + std::to_string(f.line) + ", \"text\": " + JsonString(f.text) + "}";
    }
    // No findings gives "[]" on one line.
    out += listed.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace vek::check
