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
    return "error";
}

std::string Readable(std::string_view sjis) { return SjisToUtf8(sjis); }

void Report::Add(Severity severity, std::string_view file, int32_t line, std::string_view text) {
    findings_.push_back(Finding{severity, Readable(file), line, Readable(text)});
}

size_t Report::Count(Severity severity) const {
    size_t n = 0;
    for (const Finding& f : findings_) n += f.severity == severity;
    return n;
}

std::string Report::Text() const {
    static const char* const kHeadings[] = {"Errors", "Warnings", "Information"};
    std::string out;
    for (int s = 0; s < 3; ++s) {
        const auto severity = static_cast<Severity>(s);
        if (Count(severity) == 0) continue;
        out += std::string(kHeadings[s]) + ":\n";
        for (const Finding& f : findings_) {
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
    for (size_t i = 0; i < findings_.size(); ++i) {
        const Finding& f = findings_[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"severity\": \"" + std::string(SeverityWord(f.severity)) + "\", \"file\": " + JsonString(f.file) +
               ", \"line\": " + std::to_string(f.line) + ", \"text\": " + JsonString(f.text) + "}";
    }
    out += findings_.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace vek::check
