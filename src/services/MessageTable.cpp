// Message table and dialog texts (see MessageTable.h).
#include "services/MessageTable.h"

#include "base/Names.h"

namespace vek {

std::string ExpandDialogText(std::string_view title, std::string_view text, std::string_view lineBreak) {
    std::string s = ReplaceIgnoreCase(text, "%%%app", title);
    return ReplaceIgnoreCase(s, "%%%n", lineBreak);
}

}  // namespace vek
