#pragma once
// What a user does with a lookup combo, for the tests: a row chosen by the
// text shown (a click on it in the open list), and where the choice stands
// among the rows the combo holds. The windows themselves choose and read by
// key only; only the tests look into the box a lookup combo shows.
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QWheelEvent>

namespace kt7::test {

// The combo box a lookup combo shows: its rows and its list as a user sees them.
inline QComboBox* boxOf(const ui::LookupCombo* combo) { return combo->findChild<QComboBox*>(); }

// Chooses the row at `row` among the rows held; with `activated`, as a
// click on it in the open list does (the combo then says the key taken).
inline void chooseRow(ui::LookupCombo* combo, int row, bool activated = false)
{
    QComboBox* box = boxOf(combo);
    box->setCurrentIndex(row);
    if (activated) emit box->activated(box->currentIndex());
}

// Chooses the row showing `text` among the rows held (none when no row shows it).
inline void chooseText(ui::LookupCombo* combo, const QString& text, bool activated = false)
{
    chooseRow(combo, boxOf(combo)->findText(text), activated);
}

// Takes the row of `key` as a click on it in the open list does: the combo
// reads its rows around it and says the key taken. False when the table has
// no such row.
inline bool takeKey(ui::LookupCombo* combo, const QVariant& key)
{
    if (!combo->chooseKey(key)) return false;
    QComboBox* box = boxOf(combo);
    emit box->activated(box->currentIndex());
    return true;
}

// The wheel turned one notch down over the combo, as a user turns it.
inline void wheelDown(ui::LookupCombo* combo)
{
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    QWheelEvent turn(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &turn);
}

// The row chosen among the rows held; -1 when none.
inline int chosenRow(const ui::LookupCombo* combo) { return boxOf(combo)->currentIndex(); }

// The rows the combo holds, as it shows them (its first column).
inline QStringList shownRows(const ui::LookupCombo* combo)
{
    QStringList rows;
    const QComboBox* box = boxOf(combo);
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    return rows;
}

// The name of the box with the focus in `window` (the application's when
// null): a lookup combo's own name when its box has it; "" when none has it.
inline QString focusedName(const QWidget* window = nullptr)
{
    const QWidget* w = window ? window->focusWidget() : QApplication::focusWidget();
    if (!w) return {};
    if (auto* lookup = qobject_cast<const ui::LookupCombo*>(w->parentWidget())) return lookup->objectName();
    return w->objectName();
}

} // namespace kt7::test
