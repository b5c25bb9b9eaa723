#include "platform/ui/LookupCombo.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace kt7::ui {
namespace {

// Rides on its combo as a child: holds the fill and watches the combo's
// events for the moments it is about to be opened or typed into.
class LookupFiller : public QObject {
public:
    LookupFiller(QComboBox* combo, std::function<void()> fill, int keyColumn)
        : QObject(combo), combo_(combo), fill_(std::move(fill)), keyColumn_(keyColumn)
    {
        combo_->installEventFilter(this);
    }

    void setFill(std::function<void()> fill, int keyColumn)
    {
        fill_ = std::move(fill);
        keyColumn_ = keyColumn;
    }

    void fillNow()
    {
        fill_();
        fresh_ = combo_->hasFocus();
    }

    void refill()
    {
        const int at = combo_->currentIndex();
        const QVariant key = at >= 0 ? keyAt(at) : QVariant();
        const QString text = combo_->currentText();
        const QVariant data = combo_->currentData();
        const QSignalBlocker quiet(combo_);
        fill_();
        fresh_ = combo_->hasFocus();
        if (at < 0) {
            combo_->setCurrentIndex(-1);
            return;
        }
        if (combo_->currentIndex() >= 0 && keyAt(combo_->currentIndex()) == key) return;
        for (int row = 0; row < combo_->count(); ++row)
            if (keyAt(row) == key) {
                combo_->setCurrentIndex(row);
                return;
            }
        // The chosen row is gone from the table: it stays chosen as it was.
        if (qobject_cast<QStandardItemModel*>(combo_->model())) {
            combo_->addItem(text, data);
            combo_->setCurrentIndex(combo_->count() - 1);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != combo_) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // A new stay of the focus begins, unless it is only coming back from the combo's own list.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) fresh_ = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!fresh_) refill();
            break;
        case QEvent::KeyPress:
            if (!fresh_ && opensOrChooses(static_cast<QKeyEvent*>(event))) refill();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The row's key: its data in the key column, else its item data, else its text.
    QVariant keyAt(int row) const
    {
        if (keyColumn_ >= 0) return combo_->model()->index(row, keyColumn_, combo_->rootModelIndex()).data(Qt::EditRole);
        const QVariant data = combo_->itemData(row);
        return data.isValid() ? data : QVariant(combo_->itemText(row));
    }

    // A key that opens the combo's list or chooses a row in the closed combo.
    static bool opensOrChooses(const QKeyEvent* k)
    {
        if (movesInClosedCombo(k->key()) || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space) return true;
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }

    QComboBox* combo_;
    std::function<void()> fill_;
    int keyColumn_;
    bool fresh_ = false; // refilled since the focus entered the combo
};

LookupFiller* fillerOf(QComboBox* combo)
{
    for (QObject* child : combo->children())
        if (auto* f = dynamic_cast<LookupFiller*>(child)) return f;
    return nullptr;
}

} // namespace

void fillLookup(QComboBox* combo, std::function<void()> fill, int keyColumn)
{
    LookupFiller* filler = fillerOf(combo);
    if (filler) filler->setFill(std::move(fill), keyColumn);
    else filler = new LookupFiller(combo, std::move(fill), keyColumn);
    filler->fillNow();
}

bool movesInClosedCombo(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void fillTableCombo(QComboBox* combo, db::Table& table, const QString& keyField, const QString& textField)
{
    fillLookup(combo, [combo, &table, keyField, textField] {
        combo->clear();
        combo->addItem(QString(), 0);
        for (table.first(); !table.eof(); table.next()) combo->addItem(table.asString(textField), table.asInteger(keyField));
    });
}

void fillIdNameCombo(QComboBox* combo, db::Database& db, const QString& sql, EmptyFirst empty)
{
    fillLookup(combo, [combo, db = &db, sql, empty] {
        combo->clear();
        if (empty == EmptyFirst::Yes) combo->addItem(QString(), QVariant());
        db::Query q(*db);
        q.lines() << sql;
        for (q.open(); q.next();) combo->addItem(q.value(1).toString(), q.value(0).toInt());
    });
}

void refillLookup(QComboBox* combo)
{
    if (LookupFiller* filler = fillerOf(combo)) filler->refill();
}

} // namespace kt7::ui
