#include "platform/ui/FieldWidth.h"

#include "platform/db/TableDef.h"
#include "platform/ui/Placement.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace kt7::ui {

namespace {

// The limit of an edit to a text field's width. It sees every text the edit
// takes (typed, pasted, set) and keeps the one it took last, so that of a
// text too long it cuts what was just typed or pasted, never the text around
// it: the part new since the last text is kept as far as it fits in whole
// characters, as the engine would cut it.
class WidthLimit : public QValidator {
public:
    WidthLimit(QLineEdit* edit, int chars, QValidator* own) : QValidator(edit), chars_(chars), own_(own), last_(edit->text())
    {
        setObjectName(QStringLiteral("widthLimit"));
    }
    void setChars(int chars) { chars_ = chars; }

    State validate(QString& input, int& pos) const override
    {
        const State state = own_ ? own_->validate(input, pos) : Acceptable;
        if (state == Invalid) return Invalid;
        if (!db::fitsWidth(input, chars_)) cut(input, pos);
        last_ = input;
        return state;
    }
    void fixup(QString& input) const override
    {
        if (own_) own_->fixup(input);
    }

private:
    void cut(QString& input, int& pos) const
    {
        // The new part lies between what the text shares with the last one
        // at its start and at its end, each ending between characters.
        const qsizetype shortest = std::min(input.size(), last_.size());
        qsizetype head = 0, tail = 0;
        while (head < shortest && input[head] == last_[head]) ++head;
        while (tail < shortest - head && input[input.size() - 1 - tail] == last_[last_.size() - 1 - tail]) ++tail;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, input);
        characters.setPosition(head);
        if (!characters.isAtBoundary()) head = std::max<qsizetype>(characters.toPreviousBoundary(), 0);
        characters.setPosition(input.size() - tail);
        if (!characters.isAtBoundary()) tail = input.size() - characters.toNextBoundary();
        const QString before = input.left(head), after = input.right(tail);
        const qsizetype room = chars_ - db::textWidth(before) - db::textWidth(after);
        if (room < 0) { // the text around it does not fit either (one set too long): the whole text is cut
            input = db::fitToWidth(input, chars_);
            pos = std::min(pos, int(input.size()));
            return;
        }
        const QString added = db::fitToWidth(input.mid(head, input.size() - head - tail), int(room));
        input = before + added + after;
        pos = int(head + added.size());
    }

    int chars_;
    QPointer<QValidator> own_;
    mutable QString last_;
};

} // namespace

void limitToWidth(QLineEdit* edit, int chars)
{
    edit->setMaxLength(32767); // the edit's own limit cuts inside a character: the width is this one's
    if (auto* limit = dynamic_cast<WidthLimit*>(const_cast<QValidator*>(edit->validator()))) {
        limit->setChars(chars);
        return;
    }
    edit->setValidator(new WidthLimit(edit, chars, const_cast<QValidator*>(edit->validator())));
}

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

namespace {

// Keeps the grid's spare width on its descriptive column: on every resize of
// the viewport the column is its fitted width plus what the other columns
// leave over.
class SpareWidth : public QObject {
public:
    SpareWidth(QTableView* grid, int column, int fitted) : QObject(grid), grid_(grid), column_(column), fitted_(fitted)
    {
        setObjectName(QStringLiteral("spareWidth"));
        grid->viewport()->installEventFilter(this);
        apply();
    }
    void setFitted(int column, int fitted)
    {
        column_ = column;
        fitted_ = fitted;
        apply();
    }
    int fitted() const { return fitted_; }
    void apply()
    {
        if (column_ < 0 || !grid_->model() || column_ >= grid_->model()->columnCount() || grid_->isColumnHidden(column_)) return;
        const int others = columnsWidth(grid_) - grid_->columnWidth(column_);
        const int spare = grid_->viewport()->width() - others - fitted_;
        grid_->setColumnWidth(column_, fitted_ + std::max(0, spare));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* grid_;
    int column_, fitted_;
};

} // namespace

int columnCap(const QTableView* grid)
{
    const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    return charsWidth(grid->fontMetrics(), 60) + padding;
}

int shownWidth(const QTableView* grid, int column, int rows)
{
    const QAbstractItemModel* model = grid->model();
    if (!model) return 0;
    int width = 0;
    const QHeaderView* header = grid->horizontalHeader();
    if (!header->isHidden()) {
        // The title of a column under the selected row is painted bold.
        QFont bold = header->font();
        bold.setBold(true);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        width = std::max(header->sectionSizeHint(column), QFontMetrics(bold).horizontalAdvance(title)
                                                              + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header));
    }
    // Each cell measured by its delegate, as the view paints it.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.state &= ~QStyle::State_MouseOver;
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    option.textElideMode = grid->textElideMode();
    // One line at its full length: no wrapping at the width the grid has now.
    option.rect = QRect();
    option.features = QStyleOptionViewItem::None;
    option.showDecorationSelected = true;
    const int gridLine = grid->showGrid() ? 1 : 0;
    const int count = std::min(model->rowCount(grid->rootIndex()), rows);
    for (int r = 0; r < count; ++r) {
        if (grid->isRowHidden(r)) continue;
        const QModelIndex index = model->index(r, column, grid->rootIndex());
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(index);
        if (!delegate) continue;
        width = std::max(width, delegate->sizeHint(option, index).width() + gridLine);
    }
    return width;
}

int fitColumnsToShown(QTableView* grid, int descriptive)
{
    if (!grid->model()) return 0;
    const int cap = columnCap(grid);
    auto* spare = grid->findChild<SpareWidth*>(QStringLiteral("spareWidth"), Qt::FindDirectChildrenOnly);
    // The spare width is the descriptive column's, not the last one's (set
    // first: ending the stretch gives the last column back its earlier width).
    if (descriptive >= 0) grid->horizontalHeader()->setStretchLastSection(false);
    int descriptiveWidth = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue; // hidden, or kept out of sight
        // The descriptive column starts again from its fitted width; the
        // spare width is added back below.
        const int given = c == descriptive && spare ? spare->fitted() : grid->columnWidth(c);
        const int wanted = std::max(given, std::min(shownWidth(grid, c), std::max(cap, given)));
        if (c == descriptive) descriptiveWidth = wanted;
        grid->setColumnWidth(c, wanted);
    }
    if (descriptive >= 0) {
        if (spare) spare->setFitted(descriptive, descriptiveWidth);
        else new SpareWidth(grid, descriptive, descriptiveWidth);
    }
    return columnsWidth(grid);
}

void widenToColumns(QWidget* window, const QTableView* grid, int lastShown)
{
    const int beside = window->width() - grid->viewport()->width();
    const QRect area = workArea(window);
    const QMargins frame = frameMargins(window);
    const int widest = area.width() - frame.left() - frame.right();
    int shown = 0;
    const QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < h->count() && (lastShown < 0 || c <= lastShown); ++c)
        if (!h->isSectionHidden(c)) shown += h->sectionSize(c);
    const int wanted = std::min(shown + beside, widest);
    if (wanted > window->width()) window->resize(wanted, window->height());
}

} // namespace kt7::ui
