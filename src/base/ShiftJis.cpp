// Shift-JIS conversion through glibc's iconv (code page 932, which is what
// Windows games write: it includes the NEC and IBM extensions that plain
// Shift_JIS lacks).
#include "base/ShiftJis.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace vek {
namespace {

// Converts with one iconv descriptor per call; on an invalid or unmappable
// sequence it writes `replacement` and skips `skipOnError(input)` bytes.
template <typename SkipFn>
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, SkipFn skipOnError) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    out.reserve(in.size() * 3 / 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end).
            out.append(replacement);
            size_t skip = skipOnError(std::string_view(src, srcLeft));
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", [](std::string_view rest) -> size_t {
        // A bad two-byte character is replaced as a whole.
        return (rest.size() >= 2 && IsLeadByte(rest[0])) ? 2 : 1;
    });
}

std::string Utf8ToSjis(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, "?", [](std::string_view rest) -> size_t {
        // Skip one whole UTF-8 sequence (or one stray byte).
        auto b = static_cast<uint8_t>(rest[0]);
        size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        size_t i = 1;
        while (i < n && i < rest.size() && (static_cast<uint8_t>(rest[i]) & 0xC0) == 0x80) ++i;
        return i;
    });
}

const std::string& Sjis(const char* utf8Literal) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> converted;
    std::lock_guard lock(mutex);
    auto [it, inserted] = converted.try_emplace(utf8Literal);
    if (inserted) it->second = Utf8ToSjis(utf8Literal);
    return it->second;
}

}  // namespace vek
