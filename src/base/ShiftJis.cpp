// Shift-JIS (code page 932, which is what Windows games write: it includes
// the NEC and IBM extensions that plain Shift_JIS lacks) to and from UTF-8.
//
// The code table is built once, on first use, by asking glibc's iconv about
// every single-byte code and every lead/trail pair; afterwards conversions
// are table look-ups with no descriptor, no lock and no allocation beyond
// the result. The reverse table keeps the code iconv itself chooses for a
// character that has several codes (NEC and IBM duplicates), so text
// converted both ways stays what it was before.
#include "base/ShiftJis.h"

#include <iconv.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace vek {
namespace {

struct TCodeTable {
    // Code (one byte, or lead * 256 + trail) to the BMP character; 0 unmapped
    // (code 0 itself maps to U+0000 and is handled apart).
    std::vector<char16_t> toUnicode = std::vector<char16_t>(0x10000, 0);
    // BMP character to its code; 0 when CP932 has none.
    std::vector<uint16_t> fromUnicode = std::vector<uint16_t>(0x10000, 0);
};

// One conversion of a short byte sequence into UCS-2 little-endian; 0 when
// iconv rejects it or it yields anything but exactly one BMP character.
char16_t AskIconv(iconv_t cd, const uint8_t* bytes, size_t n) {
    char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char out[8];
    char* src = in;
    char* dst = out;
    size_t srcLeft = n, dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return 0;
    if (dst - out != 2) return 0;
    return static_cast<char16_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8);
}

uint16_t AskIconvBack(iconv_t cd, char16_t ch) {
    char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    char out[8];
    char* src = in;
    char* dst = out;
    size_t srcLeft = 2, dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return 0;
    const auto* o = reinterpret_cast<const uint8_t*>(out);
    if (dst - out == 1) return o[0];
    if (dst - out == 2) return static_cast<uint16_t>(o[0] << 8 | o[1]);
    return 0;
}

std::unique_ptr<TCodeTable> BuildTable() {
    auto t = std::make_unique<TCodeTable>();
    iconv_t to = iconv_open("UCS-2LE", "CP932");
    iconv_t from = iconv_open("CP932", "UCS-2LE");
    if (to != reinterpret_cast<iconv_t>(-1)) {
        for (int b = 1; b < 0x100; ++b) {
            if (IsLeadByte(static_cast<uint8_t>(b))) continue;
            const uint8_t one = static_cast<uint8_t>(b);
            t->toUnicode[one] = AskIconv(to, &one, 1);
        }
        for (int lead = 0x81; lead < 0x100; ++lead) {
            if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const uint8_t two[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
                t->toUnicode[lead << 8 | trail] = AskIconv(to, two, 2);
            }
        }
        iconv_close(to);
    } else {
        // Without the converter (a C library without CP932) ASCII still works.
        for (int b = 1; b < 0x80; ++b) t->toUnicode[b] = static_cast<char16_t>(b);
    }
    for (int code = 1; code < 0x10000; ++code) {
        const char16_t ch = t->toUnicode[code];
        if (ch == 0 || t->fromUnicode[ch] != 0) continue;
        uint16_t back = 0;
        if (from != reinterpret_cast<iconv_t>(-1)) back = AskIconvBack(from, ch);
        t->fromUnicode[ch] = back ? back : static_cast<uint16_t>(code);
    }
    if (from != reinterpret_cast<iconv_t>(-1)) iconv_close(from);
    return t;
}

const TCodeTable& Table() {
    static const std::unique_ptr<TCodeTable> table = BuildTable();  // thread-safe one-time build
    return *table;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at `i`; returns the character or -1 for an
// invalid one, and moves `i` past it (a bad sequence is skipped whole).
int32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto b = static_cast<uint8_t>(s[i]);
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    size_t k = 1;
    while (k < n && i + k < s.size() && (static_cast<uint8_t>(s[i + k]) & 0xC0) == 0x80) ++k;
    const size_t start = i;
    i += k;
    if (n == 1) return b < 0x80 ? b : -1;
    if (k != n || b >= 0xF8) return -1;
    int32_t c = b & (0x7F >> n);
    for (size_t j = 1; j < n; ++j) c = c << 6 | (static_cast<uint8_t>(s[start + j]) & 0x3F);
    static constexpr int32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    return c;
}

}  // namespace

char32_t SjisCodeToUnicode(uint32_t code) {
    if (code == 0) return 0;
    if (code > 0xFFFF) return kNoCharacter;
    const char16_t c = Table().toUnicode[code];
    return c ? c : kNoCharacter;
}

uint32_t UnicodeToSjisCode(char32_t c) {
    if (c == 0) return 0;
    if (c > 0xFFFF) return kNoCode;
    const uint16_t code = Table().fromUnicode[c];
    return code ? code : kNoCode;
}

std::string SjisToUtf8(std::string_view sjis) {
    const TCodeTable& t = Table();
    std::string out;
    out.reserve(sjis.size() * 3 / 2 + 8);
    for (size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<uint8_t>(sjis[i]);
        if (b == 0) {
            out.push_back('\0');
            ++i;
            continue;
        }
        if (IsLeadByte(b) && i + 1 < sjis.size()) {
            const char16_t c = t.toUnicode[b << 8 | static_cast<uint8_t>(sjis[i + 1])];
            // A bad two-byte character is replaced as a whole.
            AppendUtf8(out, c ? c : U'\uFFFD');
            i += 2;
            continue;
        }
        const char16_t c = IsLeadByte(b) ? 0 : t.toUnicode[b];
        AppendUtf8(out, c ? c : U'\uFFFD');
        ++i;
    }
    return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
    const TCodeTable& t = Table();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const int32_t c = DecodeUtf8(utf8, i);
        if (c == 0) {
            out.push_back('\0');
            continue;
        }
        const uint16_t code = (c > 0 && c <= 0xFFFF) ? t.fromUnicode[c] : 0;
        if (code == 0)
            out.push_back('?');
        else if (code > 0xFF) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            out.push_back(static_cast<char>(code));
        }
    }
    return out;
}

const std::string& Sjis(const char* utf8Literal) {
    // Each thread keeps its own conversions, so a look-up takes no lock (in
    // practice only the game thread asks). The map is never freed: the
    // references it hands out stay valid to the end of the process, even in
    // destructors that run after the thread's own storage is gone.
    thread_local auto* converted = new std::unordered_map<std::string, std::string>();
    auto [it, inserted] = converted->try_emplace(utf8Literal);
    if (inserted) it->second = Utf8ToSjis(utf8Literal);
    return it->second;
}

}  // namespace vek
