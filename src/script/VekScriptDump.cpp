// Variable dump and command trace (see VekScriptDump.h).
#include "script/VekScriptDump.h"

#include <cstdio>
#include <set>

#include "base/ShiftJis.h"
#include "script/VekCalculationLib.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace detail {
// Set only by SetCommandTrace, and true exactly while a trace file is open, so the inline
// TraceCommand in the header costs a single flag test when tracing is off.
bool traceOn = false;
}

namespace {

// The open trace file, or null. It belongs to this file and is closed whenever SetCommandTrace
// replaces it.
FILE* traceFile = nullptr;

void JsonString(std::string& out, std::string_view sjis) {
    out += '"';
    for (unsigned char c : SjisToUtf8(sjis)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// A null store still yields a valid empty object "{}". Entries without storage are skipped.
void DumpStore(std::string& out, const TValue* store) {
    out += '{';
    if (!store) {
        out += '}';
        return;
    }
    std::set<std::string> used;
    bool first = true;
    TReturnValue v;
    for (size_t i = 0; i < store->Count(); ++i) {
        const TValueData& d = store->At(i);
        if (!d.storage) continue;
        const TValueArrayCustom& a = *d.storage;
        std::string key = a.variableName;
        // When a name is already in the object, the entry's level is appended. A second "x" at
        // level 2 is written as "x@2".
        if (!used.insert(key).second) key += "@" + std::to_string(d.level);
        used.insert(key);
        out += first ? "\n  " : ",\n  ";
        first = false;
        JsonString(out, key);
        out += ": {\"type\": ";
        const char* type = a.ElementType() == kElementInteger ? "int" : a.ElementType() == kElementString ? "str" : "obj";
        // Elements of owning object declarations (reference flag 0) show their object type name.
        // All other elements show "int", "str" or "obj".
        JsonString(out, a.ElementType() == kElementObject && a.referenceFlag == 0 ? a.objectTypeName : type);
        out += ", \"level\": " + std::to_string(d.level) + ", \"dims\": [";
        // Trailing dimensions of 1 are dropped, but the first dimension is always written. Dims
        // {3,1,2,1} give [3, 1, 2], and {1,1,1,1} gives [1].
        int last = 0;
        for (int k = 0; k < 4; ++k)
            if (a.dims[k] > 1) last = k;
        for (int k = 0; k <= last; ++k) out += (k ? ", " : "") + std::to_string(a.dims[k]);
        out += "], \"elements\": [";
        for (int32_t n = 0; n < a.Count(); ++n) {
            if (n) out += ", ";
            a.GetElement(n, v);
            if (a.ElementType() == kElementInteger) out += std::to_string(v.integer);
            else JsonString(out, v.text);
        }
        out += "]}";
    }
    // An empty store closes as "{}". Otherwise the brace goes on its own line after the last
    // entry.
    out += first ? "}" : "\n }";
}

}  // namespace

std::string DumpVariablesJson(TVekCalculation& calc) {
    std::string out = "{\"system\": ";
    DumpStore(out, calc.Store(kStoreSystem));
    out += ",\n\"game\": ";
    DumpStore(out, calc.Store(kStoreGame));
    out += ",\n\"local\": ";
    DumpStore(out, calc.Store(kStoreLocal));
    out += "}\n";
    return out;
}

// Any earlier file is closed first. An empty path turns tracing off and returns true. Any other
// path returns true only if fopen succeeded. "wb" stops newline translation, so each line ends in
// a bare "\n".
bool SetCommandTrace(const std::string& path) {
    if (traceFile) std::fclose(traceFile);
    traceFile = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    detail::traceOn = traceFile != nullptr;
    return path.empty() || traceFile;
}

void TraceCommandLine(TVekScript& thread, std::string_view command) {
    if (!traceFile) return;
    // The position and command are Shift-JIS and are converted, so the whole line is UTF-8. The
    // thread name is written as it is.
    const std::string line = thread.Name() + " " + SjisToUtf8(thread.PositionText()) + " " + SjisToUtf8(command) + "\n";
    std::fwrite(line.data(), 1, line.size(), traceFile);
}

}  // namespace vek
