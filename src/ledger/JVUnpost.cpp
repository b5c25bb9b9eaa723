#include "ledger/JVUnpost.h"

#include "ledger/JVPosting.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"

#include <optional>

namespace kt7::ledger {

bool canUnpostJV(bool posted, const QString& source, int glYear, int fiscalYear)
{
    return posted && source == QLatin1String("GL") && glYear >= fiscalYear;
}

void unpostJV(db::Database& db, int jvId, const std::function<bool(const QString&)>& retry)
{
    std::optional<db::TableLock> actual;
    db::retryWhileLocked([&] { actual.emplace(db, QStringLiteral("GLActual")); },
                         [&](const db::DbError&) { return retry && retry(glActualLockMessage()); });
    db.transaction([&] {
        const QString already = QStringLiteral("JV has already been unposted by another user.");
        const std::optional<JVHeader> h = readJVHeader(db, jvId);
        if (!h) throw UserError(already);
        LedgerWriter w(db);
        if (!w.setPosted(jvId, false)) throw UserError(already);
        const QList<JVLine> lines = readJVLines(db, jvId);
        if (w.deleteHistory(jvId) == 0) {
            // The history was purged: compensating rows stay in it for good.
            const YearPeriod at{h->glYear, h->glPeriod};
            const YearPeriod next = periodAfter(h->glYear, h->glPeriod);
            for (const JVLine& l : lines) {
                w.appendHistory(*h, l, at, h->transType, -l.amount, false);
                if (h->autoReverse) w.appendHistory(*h, l, next, QStringLiteral("JVR"), l.amount, false);
            }
        }
        w.addVoucherToActual(*h, lines, -1);
    });
}

bool confirmAndUnpostJV(db::Database& db, int jvId)
{
    if (ui::messageDlg(QStringLiteral("Unpost this JV?"), ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes)
        return false;
    unpostJV(db, jvId, [](const QString& text) { return ui::askRetry(text); });
    return true;
}

} // namespace kt7::ledger
