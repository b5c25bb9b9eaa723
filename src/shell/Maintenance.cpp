/*
 * Clears the other windows before a maintenance run and builds the exclusive-use guard with this
 * shell's refusal text. releaseOtherWindows checks every window first and destroys only
 * afterwards, so a visible window refuses the run before anything is freed.
 */
#include "shell/Maintenance.h"

#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace kt7::shell {

void releaseOtherWindows(const QWidget* self, const QStringList& kept)
{
    const QString mainName = QStringLiteral("frmKT7");
    auto isMainOrSelf = [&](const QWidget* w) { return w == self || w->objectName() == mainName; };
    const QList<QWidget*> windows = ui::windowsInCreationOrder();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (!isMainOrSelf(*it) && (*it)->isVisible())
            throw UserError(QStringLiteral("All forms must be closed before running this option"));
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (!isMainOrSelf(*it) && !kept.contains((*it)->objectName())) (*it)->deleteLater();
    // Flushes the posted deletions now, so the windows are gone before the run starts rather than
    // at the next event-loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString notExclusiveMessage() { return QStringLiteral("No one else can be using ") + ui::appTitle(); }

ExclusiveUse::ExclusiveUse(db::Database& db) : db::ExclusiveUse(db, notExclusiveMessage()) {}

} // namespace kt7::shell
