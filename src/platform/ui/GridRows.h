#pragma once
// List and entry windows size themselves on their first show so that their
// grid shows a fixed number of rows.
#include <QHeaderView>
#include <QTableView>

namespace kt7::ui {

// Resizes `window` (keeping its width) so that `grid` shows exactly `rows`
// rows below its column header.
inline void fitGridRows(QWidget* window, const QTableView* grid, int rows)
{
    const int wanted = rows * grid->verticalHeader()->defaultSectionSize()
                       + (!grid->horizontalHeader()->isHidden() ? grid->horizontalHeader()->sizeHint().height() : 0)
                       + 2 * grid->frameWidth();
    window->resize(window->width(), window->height() - grid->height() + wanted);
}

} // namespace kt7::ui
