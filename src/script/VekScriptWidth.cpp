// Width conversion tables, built once from UTF-8 literals.
#include "script/VekScriptWidth.h"

#include <array>
#include <cstdint>

#include "base/ShiftJis.h"

namespace vek {

namespace {

// Shift-JIS tables made from UTF-8 literals. Positions in half and full must pair one to one, or
// conversions pick wrong characters.
struct WidthTables {
    // half[k] (one byte) and full[2k..2k+1] (two bytes) are the same character.
    std::string half, full;
    // Voiced letters: half-width base letter, and the full-width form with
    // the voiced (dakuten) or semi-voiced (handakuten) mark.
    std::string voicedBase, voicedFull, semiBase, semiFull;
    // Byte -> position in `half` + 1 (0: not in the table).
    std::array<uint8_t, 256> halfIndex{};
    // One-byte sound marks that follow a half-width letter.
    char dakuten = 0, handakuten = 0;

    WidthTables() {
        half = Sjis(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                    "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｯｬｭｮ"
                    "1234567890-^\\!\"#$%&()=~|@[`{;:]+*},./<>?_'");
        full = Sjis("　ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
                    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
                    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
                    "ァィゥェォッャュョ"
                    "１２３４５６７８９０－＾￥！”＃＄％＆（）＝～｜＠［‘｛；：］＋＊｝、．／＜＞？＿’");
        // voicedBase[k] pairs with voicedFull[2k..2k+1], and semiBase pairs with semiFull the same
        // way.
        voicedBase = Sjis("ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ");
        voicedFull = Sjis("ガギグゲゴザジズゼゾダヂヅデドバビブベボ");
        semiBase = Sjis("ﾊﾋﾌﾍﾎ");
        semiFull = Sjis("パピプペポ");
        dakuten = Sjis("ﾞ")[0];
        handakuten = Sjis("ﾟ")[0];
        // Filled from the end, so a byte listed twice keeps its first position. k + 1 leaves 0
        // free for "not in the table".
        for (size_t k = half.size(); k-- > 0;)
            halfIndex[static_cast<uint8_t>(half[k])] = static_cast<uint8_t>(k + 1);
    }
};

// Built on first use; the language initializes a function-local static once, even across threads.
const WidthTables& Tables() {
    static const WidthTables t;
    return t;
}

// Position of a two-byte character in a table of two-byte characters.
size_t FindWide(std::string_view table, std::string_view ch) {
    // Steps in pairs so a match never spans two characters. Returns the character index, not the
    // byte offset.
    for (size_t k = 0; k + 1 < table.size(); k += 2)
        if (table[k] == ch[0] && table[k + 1] == ch[1]) return k / 2;
    return std::string_view::npos;
}

}  // namespace

std::string ToFullWidth(std::string_view text) {
    const WidthTables& t = Tables();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        // A lead byte with its trail byte is copied as is. A lead byte at the very end falls
        // through as a single byte.
        if (IsLeadByte(text[i]) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Sound marks are checked before the plain lookup, so a letter plus its mark becomes one
        // full-width letter, e.g. ﾊ then ﾟ gives パ.
        if (next == t.handakuten) {
            if (size_t k = t.semiBase.find(c); k != std::string::npos) {
                out.append(t.semiFull, 2 * k, 2);
                i += 2;
                continue;
            }
        }
        if (next == t.dakuten) {
            if (size_t k = t.voicedBase.find(c); k != std::string::npos) {
                out.append(t.voicedFull, 2 * k, 2);
                i += 2;
                continue;
            }
        }
        // halfIndex holds position + 1, so 2 * (k - 1) is the byte offset of the pair in full.
        if (const uint8_t k = t.halfIndex[static_cast<uint8_t>(c)]) out.append(t.full, 2 * (k - 1u), 2);
        else out.append(t.full, 0, 2);  // full-width space
        ++i;
    }
    return out;
}

std::string ToHalfWidth(std::string_view text) {
    const WidthTables& t = Tables();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Single bytes, and a lead byte with no trail byte, are copied unchanged.
        if (!IsLeadByte(text[i]) || i + 1 >= text.size()) {
            out.push_back(text[i++]);
            continue;
        }
        const std::string_view ch = text.substr(i, 2);
        i += 2;
        // Voiced forms are looked up before full, and each gives two bytes: base letter and mark.
        if (size_t k = FindWide(t.voicedFull, ch); k != std::string_view::npos) {
            out.push_back(t.voicedBase[k]);
            out.push_back(t.dakuten);
        } else if (size_t s = FindWide(t.semiFull, ch); s != std::string_view::npos) {
            out.push_back(t.semiBase[s]);
            out.push_back(t.handakuten);
        } else if (size_t f = FindWide(t.full, ch); f != std::string_view::npos) {
            out.push_back(t.half[f]);
        } else {
            // A two-byte character outside the tables becomes one ASCII space.
            out.push_back(' ');
        }
    }
    return out;
}

}  // namespace vek
