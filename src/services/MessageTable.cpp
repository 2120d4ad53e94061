// Message table and application title (see MessageTable.h).
#include "services/MessageTable.h"

#include "base/Names.h"

namespace vek {

TMessageTable& MessageTable() {
    static TMessageTable table;
    return table;
}

namespace {
std::string& Title() {
    static std::string title = "Untitle";
    return title;
}
}  // namespace

const std::string& ApplicationTitle() { return Title(); }
void SetApplicationTitle(std::string title) { Title() = std::move(title); }

std::string ExpandDialogText(std::string_view text, std::string_view lineBreak) {
    std::string s = ReplaceIgnoreCase(text, "%%%app", ApplicationTitle());
    return ReplaceIgnoreCase(s, "%%%n", lineBreak);
}

}  // namespace vek
