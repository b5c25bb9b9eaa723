#include "platform/ui/FieldWidth.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>

namespace kt7::ui {

int charsWidth(const QFontMetrics& metrics, int chars, Chars kind)
{
    const int one = kind == Chars::Digits ? metrics.horizontalAdvance(QLatin1Char('0'))
                                          : std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('n')));
    return chars * one;
}

int editWidth(const QWidget* edit, int chars, Chars kind)
{
    // The text plus the box's frame and inner margins, as the style draws them.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const int text = charsWidth(edit->fontMetrics(), chars, kind) + 2 * 2 + 2; // QLineEdit's text margins
    const QSize box = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, 1), edit);
    return box.width();
}

int columnWidth(const QTableView* grid, int chars, const QString& heading, Chars kind)
{
    const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
    const int data = charsWidth(grid->fontMetrics(), chars, kind) + padding;
    const QFontMetrics hm = grid->horizontalHeader()->fontMetrics();
    const int title = heading.isEmpty() ? 0 : hm.horizontalAdvance(heading) + 2 * 6 + 4;
    return std::max(data, title);
}

void fitColumn(QTableView* grid, int column, int chars, Chars kind, int designed)
{
    const QString heading = grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
    grid->setColumnWidth(column, std::max(designed, columnWidth(grid, chars, heading, kind)));
}

int columnsWidth(const QTableView* grid)
{
    int total = 0;
    const QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) total += h->sectionSize(c);
    return total;
}

} // namespace kt7::ui
