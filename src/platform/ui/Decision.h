#pragma once
// The window's side of a rule's Decision (platform/system/Decision.h).
#include "platform/system/Decision.h"

class QWidget;

namespace kt7::ui {

// Puts the focus on the decision's field of `form` (found by objectName; a
// grid also gets the decision's cell made current).
void focusDecisionField(const Decision& decision, QWidget* form);

// Acts on a decision in `form`: allowed gives true; refused focuses the field,
// shows the message (an error box captioned with the application title, or
// the Information dialog; none for a refusal without a message) and gives false; confirm asks the warning
// (OK/Cancel, Cancel the default, captioned "Warning") and gives true on OK,
// else focuses the field and gives false.
bool accept(const Decision& decision, QWidget* form);

} // namespace kt7::ui
