#pragma once
// Inputs named for assistive technology. A screen reader names an input by
// its own accessible name or by the label whose buddy it is. A window's
// inputs are laid out each after its label in a row ("Vendor: [ ]"), so the
// rule is kept here once: a caption (a label ending in a colon, or with a
// mnemonic) with no buddy names the field that follows it in its row (a grid
// layout's next cell, a box layout's next item, a form layout's field). The
// field's first input becomes the label's buddy where the two are siblings
// (which also gives the label's mnemonic), otherwise it takes the label's
// text as its name; a list beside an edit (a number with its name list) is
// named "<label> name", any further input of the field "<label> 2", "<label> 3". A label already tied to an input inside such a control,
// or to the control itself, names the control's inputs the same way. An
// input that already has a name or a buddy keeps it. The one input of a
// tab's page is named by the tab ("Notes"); one left unnamed after that is
// named by its hint (tooltip) where it has one. The application runs this on
// every window as it is shown.
#include <QString>

class QLabel;
class QWidget;

namespace kt7::ui {

// True for the widgets a user types into or chooses in: line edits, combo
// boxes, spin boxes, text editors, lists, grids that are typed into, and
// check boxes or buttons without a caption of their own.
bool isNamedInput(const QWidget* w);
// The input has an accessible name or a sibling label whose buddy it is.
bool hasInputName(const QWidget* w);
// The label's text as a name: mnemonic marks and a closing colon dropped.
QString labelName(const QLabel* label);
// Names the inputs of `window` after their labels (see above).
void nameInputsByLabels(QWidget* window);

} // namespace kt7::ui
