/*
 * Two shared helpers for document lists. The first asks before deleting, runs the removal inside
 * an edit of the table, and maps what happened to a DeleteOutcome. The second offers posting when
 * a list closes, refreshes only after a successful post, and shows any failure to the user instead
 * of letting it escape.
 */
#include "ledger/DocumentList.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "shell/MainServices.h"

#include <optional>

namespace kt7::ledger {

DeleteOutcome deleteWithQuestion(QWidget* window, const QString& question, const QString& table, const std::function<Decision()>& remove,
                                 const std::function<void()>& changedElsewhere)
{
    if (ui::messageDlg(question, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return DeleteOutcome::Cancelled;
    // The delete decides (a posted document is refused); the list shows its refusal.
    std::optional<Decision> d;
    // GivenUp covers both runEdit returning false and a removal that never ran, since d stays
    // empty in that case.
    if (!shell::runEdit(table, [&] { d = remove(); }, changedElsewhere) || !d) return DeleteOutcome::GivenUp;
    if (!ui::accept(*d, window)) return DeleteOutcome::Refused;
    return DeleteOutcome::Deleted;
}

void offerPostingOnClose(const std::function<bool()>& post, const std::function<void()>& refresh)
{
    try {
        // A false from post, or an empty refresh, leaves the list as it is; an exception from
        // either is shown, not rethrown.
        if (post() && refresh) refresh();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace kt7::ledger
