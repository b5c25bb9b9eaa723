#pragma once
// The invoice column of a payment document's lines (AP cheque, AR payment):
// its editor is a pick list ("cboInvoice") of the party's invoices, an empty
// item first; the cell's user data holds the chosen invoice's ID. A choice
// from the drop-down is handed over at once; keys typed into the list
// either hand over their choice at once too (`keysCommit`) or only move it,
// the choice then taken by Enter or on leaving the cell. An empty choice
// leaves the line as it is. A click on the cell drops the list down, so the
// invoices are offered at the first click.
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

class QAbstractItemView;
class QComboBox;

namespace kt7::payments {

class InvoiceChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The invoices a row may choose: number and ID.
    using Choices = std::function<QList<std::pair<QString, int>>(int row)>;
    // `grid` is the view whose invoice column this delegate serves.
    InvoiceChoiceDelegate(Choices choices, bool keysCommit, QAbstractItemView* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    void dropDown(const QModelIndex& clicked);

    Choices choices_;
    bool keysCommit_;
    QAbstractItemView* grid_;
    mutable QPointer<QComboBox> editor_; // the open pick list and its cell
    mutable QPersistentModelIndex editing_;
};

} // namespace kt7::payments
