/*
 * Edits the invoice cell of a payment line through a pick list built for each edit from the row's
 * choices, with an empty item first; the cell's user data holds the invoice ID, and setEditorData
 * and setModelData move it in and out of the list. A QComboBox subclass marks the choices made
 * while a key press is being handled, so the handler of the activated signal can hold those back
 * from an immediate commit unless keysCommit_ is set.
 */
#include "ledger/InvoiceChoiceDelegate.h"

#include <QComboBox>
#include <QKeyEvent>

namespace kt7::ledger {

namespace {

// The pick list, knowing whether a choice comes from a key typed into it.
class InvoiceCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool keyed = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The flag is set only while the base handler runs, so an activated signal raised from
        // inside it counts as keyed, and a later mouse choice does not.
        keyed = true;
        QComboBox::keyPressEvent(event);
        keyed = false;
    }
};

} // namespace

InvoiceChoiceDelegate::InvoiceChoiceDelegate(Choices choices, bool keysCommit, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices)), keysCommit_(keysCommit)
{
}

QWidget* InvoiceChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new InvoiceCombo(parent);
    combo->setObjectName(QStringLiteral("cboInvoice"));
    // The empty item at index 0 carries an invalid QVariant, which setModelData ignores, so
    // choosing it leaves the line as it was.
    combo->addItem(QString(), QVariant());
    for (const auto& [no, id] : choices_(index.row())) combo->addItem(no, id);
    // createEditor is const, but commitData has to be emitted from the delegate itself, which also
    // serves as the receiver that ends the connection.
    auto* self = const_cast<InvoiceChoiceDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        if (self->keysCommit_ || !combo->keyed) emit self->commitData(combo);
    });
    return combo;
}

void InvoiceChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QVariant id = index.data(Qt::UserRole);
    // An ID that is not among the row's choices makes findData return -1, which becomes index 0,
    // the empty item.
    combo->setCurrentIndex(id.isValid() ? std::max(0, combo->findData(id)) : 0);
}

void InvoiceChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant id = static_cast<QComboBox*>(editor)->currentData();
    // Only a valid ID that differs from the stored one is written, so handing over the same
    // invoice again never calls setData.
    if (id.isValid() && id != index.data(Qt::UserRole)) model->setData(index, id, Qt::UserRole);
}

} // namespace kt7::ledger
