#pragma once
// List and entry windows size themselves on their first show so that their
// grid shows a fixed number of rows.
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Placement.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace kt7::ui {

// Resizes `window` (keeping its width) so that `grid` shows exactly `rows`
// rows below its column header (and above its sideways scroll bar, when
// `sideways`), none of them cut.
inline void fitGridRows(QWidget* window, const QTableView* grid, int rows, bool sideways = false)
{
    const int wanted = rows * grid->verticalHeader()->defaultSectionSize()
                       + (!grid->horizontalHeader()->isHidden() ? grid->horizontalHeader()->sizeHint().height() : 0)
                       + (sideways ? grid->horizontalScrollBar()->sizeHint().height() : 0) + 2 * grid->frameWidth();
    window->resize(window->width(), window->height() - grid->height() + wanted);
}

} // namespace kt7::ui

#include <QEvent>
#include <QObject>
#include <QSize>

namespace kt7::ui {

// A list window's size after its first show, which fits its grid to a number
// of rows; a double-click on the window's button panel restores it.
class FirstShowSize : public QObject {
public:
    FirstShowSize(QWidget* window, QWidget* buttonPanel) : QObject(window), window_(window) { buttonPanel->installEventFilter(this); }
    // Call from the window's showEvent: the first time, widens the window to
    // the room its texts ask for (an address beside its party), fits the
    // grid's columns to what they show (the spare width to column
    // `descriptive`), widens the window to show them (those up to
    // `lastShown`, when the window shows only those), each within the
    // screen, fits the grid to `rows` rows and remembers the window's size.
    void onShow(QTableView* grid, int rows, int descriptive = -1, int lastShown = -1)
    {
        if (size_.isValid()) return;
        int wanted = 0; // the most a text label lacks of the width it asks for
        for (const ElidedLabel* label : window_->findChildren<ElidedLabel*>())
            if (label->isVisibleTo(window_)) wanted = std::max(wanted, label->sizeHint().width() - label->width());
        const int asked = std::min(window_->width() + wanted, workArea(window_).width() - (frameSize(window_).width() - window_->width()));
        if (asked > window_->width()) window_->resize(asked, window_->height());
        fitColumnsToShown(grid, descriptive);
        const int beside = window_->width() - grid->viewport()->width();
        widenToColumns(window_, grid, lastShown);
        fitGridRows(window_, grid, rows, columnsWidth(grid) > window_->width() - beside);
        size_ = window_->size();
    }
    // For windows without a grid: remembers the window's size as it is now.
    void remember() { size_ = window_->size(); }
    QSize size() const { return size_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && size_.isValid()) {
            window_->resize(size_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    QSize size_;
};

} // namespace kt7::ui
