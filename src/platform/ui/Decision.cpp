/*
 * Turns a rule's Decision into what the window does, with accept switching on the verdict and
 * focusDecisionField sending the focus to the named field.
 */
#include "platform/ui/Decision.h"

#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QWidget>

namespace kt7::ui {

void focusDecisionField(const Decision& d, QWidget* form)
{
    if (!form || d.field.isEmpty()) return;
    // Looked up by objectName, the form itself first; an unknown name does nothing.
    auto* w = form->objectName() == d.field ? form : form->findChild<QWidget*>(d.field);
    if (!w) return;
    w->setFocus();
    // A negative column falls back to column 0.
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && d.row >= 0 && view->model())
        view->setCurrentIndex(view->model()->index(d.row, std::max(d.column, 0)));
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

bool accept(const Decision& d, QWidget* form)
{
    switch (d.verdict) {
    case Decision::Verdict::Allowed: return true;
    case Decision::Verdict::Refused:
        focusDecisionField(d, form);
        if (d.message.isEmpty()) return false; // refused without a word (nothing to change)
        if (d.tone == Decision::Tone::Information) messageDlg(d.message, DlgType::Information, OK);
        else showFailure(UserError(d.message));
        return false;
    case Decision::Verdict::Confirm:
        // Cancel is the default, so Enter declines.
        if (messageBox(d.message, QStringLiteral("Warning"), OK | Cancel, Icon::Warning, Cancel) == OK) return true;
        focusDecisionField(d, form);
        return false;
    }
    return false;
}

} // namespace kt7::ui
