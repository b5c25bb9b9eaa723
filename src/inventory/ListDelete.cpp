/*
 * Shared delete for the small lists: it confirms once, then runs the whole transaction again for
 * as long as the edit-error handler answers Retry.
 */
#include "inventory/ListDelete.h"

#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"
#include "shell/MainServices.h"

namespace kt7::inventory {

bool deleteCurrentRow(db::Table& t, const ListDelete& how)
{
    if (ui::messageDlg(how.confirmText, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return false;
    for (;;) {
        try {
            t.database().transaction([&] {
                const QString reason = how.inUse ? how.inUse() : QString();
                // The in-use test runs before cascade, so a refusal happens before any row is
                // touched.
                if (!reason.isEmpty()) throw UserError(how.refusalHead + QStringLiteral("...\n") + reason);
                if (how.cascade) how.cascade();
                t.remove();
            });
            return true;
        } catch (const db::DbError& e) {
            // The handler gets a callback that refreshes the cursor. Any answer other than Retry
            // ends with false.
            if (shell::editError(how.dataset, e, [&t] { t.refresh(); }) != shell::DataAction::Retry) return false;
        }
    }
}

} // namespace kt7::inventory
