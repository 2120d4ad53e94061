// Saved records of parts that do not run yet (see VekScriptRecords.h).
#include "script/VekScriptRecords.h"

#include <cstring>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"

namespace vek {

void TTextDialogState::Reset() {
    caption = Sjis("テキスト入力ダイアログ");
    prompt = Sjis("入力してください。");
    text.clear();
    maxLength = -1;
}

// Order matters: Load reads the fields back in this same sequence, three counted strings and then
// the 32-bit length.
void TTextDialogState::Save(ByteWriter& out) const {
    out.CountedString(caption);
    out.CountedString(prompt);
    out.CountedString(text);
    out.I32(maxLength);
}

bool TTextDialogState::Load(ByteReader& in) {
    std::string c = in.CountedString();
    std::string p = in.CountedString();
    std::string t = in.CountedString();
    const int32_t m = in.I32();
    // One check after all four reads; the fields are assigned only past it, so a truncated record
    // leaves them as they were.
    if (!in.Ok()) return false;
    caption = std::move(c);
    prompt = std::move(p);
    text = std::move(t);
    maxLength = m;
    return true;
}

void TPlayerRecords::Reset() {
    movie.fill(0);
    flash.fill(0);
    ByteWriter w;
    w.I32(200);  // W
    w.I32(200);  // H
    // Bytes 8 to 15 take width then height in ByteWriter's I32 byte order; the zero fill leaves
    // bytes 0 to 7, the place, at (0, 0).
    std::memcpy(movie.data() + 8, w.Data().data(), 8);
    ByteWriter v;
    v.I32(255);  // Volume
    // Volume sits at bytes 148 to 151.
    std::memcpy(movie.data() + 148, v.Data().data(), 4);
}

}  // namespace vek
