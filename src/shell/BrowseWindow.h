#pragma once
// What the read-only browse windows over posted history (GL History, Bank
// Reconciliation, Inventory History) share: the drill-down to a source
// document, the export of the rows shown, and the window brought to the front.
#include "platform/ui/CursorGrid.h"
#include "platform/db/Table.h"
#include "platform/ui/ExportWriter.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace kt7::shell {

// View > Source: after the `right` check (named `label`), opens the document
// window `objectName` on document `id`; says so where the document is gone
// ("Source not found for '<description>'...").
void openSourceDocument(const QString& objectName, const QString& right, const QString& label, int id, const QString& description);

// File > Export: every row of `table`, in its order and within its filter,
// through `row`, to the file the user chooses (`defaultName` offered); then
// the list back on the row it stood on.
void exportRows(const QString& defaultName, const QList<ui::ExportColumn>& columns, db::Table& table, ui::CursorGrid* grid,
                const std::function<QVariantList(const db::Table&)>& row);

// Brings a single-instance window to the front: restored when minimised,
// refreshed (`formShow`) when already shown, then shown, raised and activated.
void bringToFront(QWidget* window, const std::function<void()>& formShow);

} // namespace kt7::shell
