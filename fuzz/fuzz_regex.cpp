// Random pattern and text pairs through the four regular-expression
// operations: the input is a selector byte, then the pattern, a zero byte and
// the text. The pattern is used as it is and also wrapped in each kind of
// expression, so that random bytes reach PCRE2 and the translation lists, not
// only the expression parser. Nothing may crash or hang, and a match must be
// a piece of the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/BRegExpLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vek::TBRegExp regex;  // kept across inputs, as the engine keeps it
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string_view pattern = rest.substr(0, zero);
    std::string_view text = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    if (text.size() > 2048) text = text.substr(0, 2048);

    static const char* const kFlags[] = {"", "g", "i", "gi", "m", "s", "x", "gimsx", "c", "d", "s", "cds"};
    std::string flags = kFlags[selector % (sizeof kFlags / sizeof kFlags[0])];
    int limit = static_cast<int>(selector >> 4) - 4;  // -4 .. 11

    auto checkGroups = [&](const std::vector<std::string>& groups) {
        if (!groups.empty() && text.find(groups[0]) == std::string_view::npos) std::abort();
    };
    checkGroups(regex.RegexMatch(pattern, text));
    regex.RegexSplit(pattern, text, limit);
    regex.RegexSubstitute(pattern, text);
    regex.RegexTranslate(pattern, text);

    std::string body(pattern);
    checkGroups(regex.RegexMatch("/" + body + "/" + flags, text));
    regex.RegexSplit("m{" + body + "}" + flags, text, limit);
    // The pattern's first half searches, its second half replaces.
    std::string search = body.substr(0, body.size() / 2), replace = body.substr(body.size() / 2);
    regex.RegexSubstitute("s/" + search + "/" + replace + "/" + flags, text);
    regex.RegexTranslate("tr/" + search + "/" + replace + "/" + flags, text);
    return 0;
}
