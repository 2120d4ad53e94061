// The dialog objects' command families: `dlg`, the thread's checked
// text-input window (its settings kept in saves), and `dlgs`, the modal
// windows a script opens at once (message boxes with its own buttons, the
// colour and file choosers, a text-input box, the font settings dialog, a
// text box over a list object's lines).
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool TextDialogFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool DialogsFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
