#pragma once
// The item field of the entry forms (receipt, adjustment and AR invoice
// lines, and the item of the inventory filters): the item number shown in a
// read-only edit beside a lookup button. A printable character typed into it
// opens the item lookup just below it with that character already typed; the
// button or a double-click opens it on the current item. The item picked
// passes the checks of a document line before it is taken.
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace kt7::db {
class Database;
}

namespace kt7::inventory {

// Picking an item for a document line or cell: the lookup below `anchor`
// (or the global rectangle `below`), by number or by description, on
// `currentItemId`, replaying `key`; the item chosen must exist and not be
// suspended (mayChooseItem; a refusal is shown and the line keeps its item).
// Nothing when cancelled or refused.
std::optional<int> chooseItem(QWidget* anchor, int currentItemId, QChar key, bool byDescription = false, const QRect& below = {});

class ItemEdit : public QWidget {
    Q_OBJECT
public:
    explicit ItemEdit(QWidget* parent = nullptr);

    int itemId() const { return itemId_; }
    // Shows the item (0 for none) without announcing a change.
    void setItemId(int itemId);
    // Opens the lookup as a typed key (or 0 for the button) does; a refusal is shown.
    void lookup(QChar key);

    QLineEdit* editItemNo = nullptr;
    QToolButton* btnItem = nullptr;

signals:
    void itemChosen(int itemId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int itemId_ = 0;
};

} // namespace kt7::inventory
