/*
 * Three independent helpers with no shared state, used by the browse windows for drill-down,
 * export and bringing a window forward.
 */
#include "shell/BrowseWindow.h"

#include "platform/ui/Prompt.h"
#include "shell/ModuleWindows.h"

#include <QWidget>

namespace kt7::shell {

void openSourceDocument(const QString& objectName, const QString& right, const QString& label, int id, const QString& description)
{
    // A refused right returns without opening anything.
    if (!shell::commandAllowed(right, label)) return;
    switch (shell::openDocumentWindow(objectName, id)) {
    case shell::DocumentOpen::Shown:
    case shell::DocumentOpen::NoWindow: break;
    // Only a missing document is reported; Shown and NoWindow end silently.
    case shell::DocumentOpen::NotFound:
        ui::messageDlg(QStringLiteral("Source not found for '%1'...\nIt may have been purged.").arg(description), ui::DlgType::Information,
                       ui::OK);
        break;
    }
}

void exportRows(const QString& defaultName, const QList<ui::ExportColumn>& columns, db::Table& table, ui::CursorGrid* grid,
                const std::function<QVariantList(const db::Table&)>& row)
{
    // The row id is taken before the export walks the table with first/next, which moves its
    // cursor. An empty table gives 0, so the restore skips gotoRowId but still resyncs the grid.
    const qint64 at = table.isEmpty() ? 0 : table.rowId();
    ui::exportList(
        defaultName, columns,
        [&](ui::ExportWriter& w) {
            for (table.first(); !table.eof(); table.next()) w.addRow(row(table));
        },
        [&] {
            if (at) table.gotoRowId(at);
            grid->syncToCursor();
        });
}

void bringToFront(QWidget* window, const std::function<void()>& formShow)
{
    if (window->isMinimized()) window->showNormal();
    // formShow runs only for a window already on screen, before show(), so a first showing is not
    // refreshed here.
    if (window->isVisible()) formShow();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace kt7::shell
