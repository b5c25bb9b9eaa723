#pragma once
// What a user does with a lookup combo, for the tests: a row chosen by the
// text shown (a click on it in the open list), and where the choice stands
// among the rows the combo holds. The windows themselves choose by key only.
#include "platform/ui/LookupCombo.h"

#include <QString>

namespace kt7::test {

// Chooses the row showing `text` among the rows held (none when no row shows
// it); `activated` as the click emits it when asked.
inline void chooseText(ui::LookupCombo* combo, const QString& text, bool activated = false)
{
    QComboBox* box = combo;
    box->setCurrentIndex(box->findText(text));
    if (activated) emit box->activated(box->currentIndex());
}

// Chooses the row at `row` among the rows held, as a click on it does.
inline void chooseRow(ui::LookupCombo* combo, int row, bool activated = false)
{
    QComboBox* box = combo;
    box->setCurrentIndex(row);
    if (activated) emit box->activated(row);
}

// The row chosen among the rows held; -1 when none.
inline int chosenRow(const ui::LookupCombo* combo)
{
    const QComboBox* box = combo;
    return box->currentIndex();
}

} // namespace kt7::test
