// Clipboard text conversions (see ClipboardText.h).
#include "base/ClipboardText.h"

#include "base/ShiftJis.h"

namespace vek {
namespace {

// Cuts at the first NUL. With no NUL, find gives npos, and substr then keeps the whole text.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string SjisToClipboard(std::string_view sjis) {
    sjis = UpToNul(sjis);
    // Line breaks made LF and characters without a Unicode counterpart made
    // "?" while still in Shift-JIS, then converted as a whole.
    std::string lines;
    lines.reserve(sjis.size());
    for (size_t i = 0; i < sjis.size();) {
        const size_t next = NextCharPos(sjis, i);
        // Only a one-byte CR counts, so the second byte of a two-byte character is never taken for
        // a line break. A CR followed by LF is consumed as one break: "a\r\nb" gives "a\nb".
        if (next - i == 1 && sjis[i] == '\r') {
            lines += '\n';
            i = next < sjis.size() && sjis[next] == '\n' ? next + 1 : next;
            continue;
        }
        uint32_t code = static_cast<uint8_t>(sjis[i]);
        // A two-byte character's code is lead << 8 | trail, e.g. bytes 0x82 0xA0 give 0x82A0.
        if (next - i == 2) code = code << 8 | static_cast<uint8_t>(sjis[i + 1]);
        if (SjisCodeToUnicode(code) == kNoCharacter) lines += '?';
        else lines.append(sjis, i, next - i);
        i = next;
    }
    return SjisToUtf8(lines);
}

std::string ClipboardToSjis(std::string_view utf8) {
    const std::string sjis = Utf8ToSjis(UpToNul(utf8));
    std::string out;
    // The extra sixteenth is room for the CRs added before lone LFs.
    out.reserve(sjis.size() + sjis.size() / 16);
    for (size_t i = 0; i < sjis.size();) {
        const size_t next = NextCharPos(sjis, i);
        if (next - i == 1 && (sjis[i] == '\r' || sjis[i] == '\n')) {
            out += "\r\n";
            // "\r\n" stays one break, while a lone "\n" or "\r" each becomes CR LF: "a\nb\r" gives
            // "a\r\nb\r\n".
            i = sjis[i] == '\r' && next < sjis.size() && sjis[next] == '\n' ? next + 1 : next;
            continue;
        }
        out.append(sjis, i, next - i);
        i = next;
    }
    return out;
}

}  // namespace vek
