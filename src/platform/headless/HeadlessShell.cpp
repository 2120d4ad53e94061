// Headless shell services (see HeadlessShell.h).
#include "platform/headless/HeadlessShell.h"

namespace vek {

bool HeadlessShell::Open(const std::string& target) {
    *out_ << "[open] " << target << "\n";
    out_->flush();
    return true;
}

}  // namespace vek
