/*
 * The item field used on document lines: chooseItem runs the item lookup through pickItem and then
 * checks the item picked with mayChooseItem, and ItemEdit wraps it in a read-only number edit and
 * a lookup button. The button, a double-click or a printable key in the edit all lead to lookup,
 * which calls chooseItem. When a different item comes back, lookup shows that item's number
 * through setItemId and emits itemChosen. setItemId on its own only changes the display, so
 * callers can load a line's item without raising the signal.
 */
#include "inventory/ItemEdit.h"

#include "database/CompanyDatabase.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemSearchForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace kt7::inventory {

std::optional<int> chooseItem(QWidget* anchor, int currentItemId, QChar key, bool byDescription, const QRect& below)
{
    const std::optional<int> id = pickItem(anchor, currentItemId, key, byDescription, below);
    if (!id) return std::nullopt;
    // The check runs on the database of the search form's item table; ui::accept shows a refusal
    // near `anchor`, and a refused item gives nullopt just as a cancel does.
    if (!ui::accept(mayChooseItem(TfrmItemSearch::instance()->tblItem().database(), *id, byDescription), anchor)) return std::nullopt;
    return id;
}

ItemEdit::ItemEdit(QWidget* parent) : QWidget(parent)
{
    editItemNo = new QLineEdit(this);
    editItemNo->setObjectName(QStringLiteral("editItemNo"));
    editItemNo->setReadOnly(true);
    btnItem = new QToolButton(this);
    btnItem->setObjectName(QStringLiteral("btnItem"));
    btnItem->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(editItemNo, 1);
    layout->addWidget(btnItem);
    // Focus given to the whole widget goes to the edit, so typed keys reach the event filter
    // installed on it.
    setFocusProxy(editItemNo);
    editItemNo->installEventFilter(this);
    connect(btnItem, &QToolButton::clicked, this, [this] {
        try {
            lookup(QChar());
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
}

void ItemEdit::setItemId(int itemId)
{
    itemId_ = itemId;
    QString number;
    // An ID of 0, or one with no Item.DAT row, leaves the edit blank.
    if (itemId != 0) {
        db::Table t(database::company(), QStringLiteral("Item.DAT"));
        t.open();
        if (t.locate({QStringLiteral("ItemID")}, {itemId})) number = t.asString(QStringLiteral("ItemNo"));
    }
    editItemNo->setText(number);
}

void ItemEdit::lookup(QChar key)
{
    const std::optional<int> id = chooseItem(editItemNo, itemId_, key);
    // Re-picking the current item changes nothing and emits no signal.
    if (!id || *id == itemId_) return;
    setItemId(*id);
    emit itemChosen(*id);
}

bool ItemEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editItemNo) {
        QChar key;
        bool open = event->type() == QEvent::MouseButtonDblClick;
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Only one printable character opens the lookup: Escape (27), Enter, Tab, Backspace
            // and Delete (0x7f) pass through, and keys with no text, such as arrows, have an empty
            // string.
            if (t.size() == 1 && t.at(0).unicode() > 27 && t.at(0) != QChar(0x7f)) {
                key = t.at(0);
                open = true;
            }
        }
        if (open) {
            try {
                lookup(key);
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
            // The key or double-click is consumed, so the read-only edit never sees it.
            return true; // the key went to the lookup
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::inventory
