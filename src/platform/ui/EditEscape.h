#pragma once
// Escape in a form that Escape never closes: the entry windows, the master
// record forms, Your Company and the user window.

class QWidget;

namespace kt7::ui {

// Serves the Escape that reached `form` (no control of it took it): the edit
// with the focus gets back the text it held when the user last entered it (or
// the text the form showed in it since), so Escape undoes what was typed on
// this visit and never what an earlier visit typed; the edit tells the form as
// typing does (textEdited). A visit goes on while the form puts the focus
// back on the edit to refuse what was typed in it. A box read when left
// (TypedBoxes.h) showing typed text its form has not taken gets back the text
// it held before that typing. The Escape goes no further: neither a dialog's
// Cancel nor a close runs; the form closes by its buttons and close box.
// Controls with an Escape of their own (a cell editor of a grid, a number edit
// that shows the record's value again) keep it.
void serveEditEscape(QWidget* form);

} // namespace kt7::ui
