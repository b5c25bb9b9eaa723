#pragma once
// The invoice column of a payment document's lines (AP cheque, AR payment):
// its editor is a pick list ("cboInvoice") of the party's invoices, an empty
// item first; the cell's user data holds the chosen invoice's ID. A choice
// from the drop-down is handed over at once; keys typed into the list
// either hand over their choice at once too (`keysCommit`) or only move it,
// the choice then taken by Enter or on leaving the cell. An empty choice
// leaves the line as it is.
#include <QList>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

namespace kt7::ledger {

class InvoiceChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The invoices a row may choose: number and ID.
    using Choices = std::function<QList<std::pair<QString, int>>(int row)>;
    InvoiceChoiceDelegate(Choices choices, bool keysCommit, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Choices choices_;
    bool keysCommit_;
};

} // namespace kt7::ledger
