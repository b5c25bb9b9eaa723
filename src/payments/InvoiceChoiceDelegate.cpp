#include "payments/InvoiceChoiceDelegate.h"

#include "platform/ui/NameCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace kt7::payments {

namespace {

// The pick list, knowing whether a choice comes from a key typed into it.
class InvoiceCombo : public ui::NameCombo {
public:
    using ui::NameCombo::NameCombo;
    bool keyed = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keyed = true;
        ui::NameCombo::keyPressEvent(event);
        keyed = false;
    }
};

} // namespace

InvoiceChoiceDelegate::InvoiceChoiceDelegate(Choices choices, bool keysCommit, QAbstractItemView* grid)
    : QStyledItemDelegate(grid), choices_(std::move(choices)), keysCommit_(keysCommit), grid_(grid)
{
    connect(grid, &QAbstractItemView::clicked, this, &InvoiceChoiceDelegate::dropDown);
}

bool InvoiceChoiceDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // A click whose press opened the cell's editor ends here rather than as
    // the grid's click: the list drops down once the release is done.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPersistentModelIndex at(index);
        QTimer::singleShot(0, this, [this, at] {
            if (editor_ && editing_ == at && editor_->isVisible() && !editor_->view()->isVisible()) editor_->showPopup();
        });
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void InvoiceChoiceDelegate::dropDown(const QModelIndex& clicked)
{
    if (grid_->itemDelegateForIndex(clicked) != this || !(clicked.flags() & Qt::ItemIsEditable)) return;
    if (grid_->editTriggers() == QAbstractItemView::NoEditTriggers) return; // a grid that shows only
    // Not on a line the click could not move to (the line left was refused).
    if (clicked.row() != grid_->currentIndex().row()) return;
    // The click opened the cell's editor, or opens it now.
    if (!editor_ || editing_ != clicked) grid_->edit(clicked);
    if (editor_ && editing_ == clicked && editor_->isVisible() && !editor_->view()->isVisible()) editor_->showPopup();
}

QWidget* InvoiceChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new InvoiceCombo(parent);
    combo->setObjectName(QStringLiteral("cboInvoice"));
    combo->addItem(QString(), QVariant());
    for (const auto& [no, id] : choices_(index.row())) combo->addItem(no, id);
    editor_ = combo;
    editing_ = index;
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
    combo->setCurrentIndex(id.isValid() ? std::max(0, combo->findData(id)) : 0);
}

void InvoiceChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant id = static_cast<QComboBox*>(editor)->currentData();
    if (id.isValid() && id != index.data(Qt::UserRole)) model->setData(index, id, Qt::UserRole);
}

} // namespace kt7::payments
