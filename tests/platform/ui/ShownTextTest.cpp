// Assistive technology reads a grid's cells as the grid paints them: a date
// in the view's own form, a number without grouping, the text a delegate makes
// from the row (an id shown as its number), and a model's own accessible text
// where it gives one.
#include "platform/ui/ShownText.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QDate>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kt7;

namespace {

// Paints a vendor's number in place of the id the cell holds.
class VendorNumberColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int id = index.data(Qt::EditRole).toInt();
        option->text = id ? QStringLiteral("V-%1").arg(id + 1000) : QString(); // no vendor: nothing shown
    }
};

QString accessibleCell(QTableView& view, int row, int column)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    if (!table || !table->tableInterface()) return QStringLiteral("<no table>");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

} // namespace

TEST(ShownText, CellsReadAsTheGridPaintsThem)
{
    QStandardItemModel model(3, 4);
    model.setData(model.index(2, 0), 0); // no vendor: shows nothing
    model.setData(model.index(0, 0), 7); // a vendor id, shown as its number
    model.setData(model.index(1, 0), 23);
    model.setData(model.index(0, 1), QDate(2026, 12, 13)); // a date, shown in the view's form
    model.setData(model.index(0, 2), 12345.5);             // a number, shown without grouping
    model.setData(model.index(0, 3), QStringLiteral("Paper"));
    model.setData(model.index(1, 3), QStringLiteral("Paper"));
    model.setData(model.index(1, 3), QStringLiteral("Paper, 500 sheets"), Qt::AccessibleTextRole); // the model's own

    QTableView view;
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view.setItemDelegateForColumn(0, new VendorNumberColumn(&view));
    ui::ShownTextProxy* proxy = ui::showThroughShownText(&view, &model);
    ASSERT_EQ(view.model(), proxy);
    view.show();

    const QString date = view.locale().toString(QDate(2026, 12, 13), QLocale::ShortFormat);
    ASSERT_NE(date, QStringLiteral("2026-12-13"));
    struct Case {
        int row, column;
        QString text;
    };
    for (const Case& c : {Case{0, 0, "V-1007"}, Case{1, 0, "V-1023"}, Case{0, 1, date}, Case{0, 2, "12345.5"}, Case{0, 3, "Paper"},
                          Case{1, 3, "Paper, 500 sheets"}, Case{1, 1, " "}, Case{2, 0, " "}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const QModelIndex cell = proxy->index(c.row, c.column);
        if (c.row != 1 || c.column != 3) {
            EXPECT_EQ(ui::shownText(&view, cell), c.text.trimmed());
        }
        EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString(), c.text);
        EXPECT_EQ(accessibleCell(view, c.row, c.column), c.text);
    }
    // Every other role is the model's own.
    EXPECT_EQ(proxy->index(0, 0).data(Qt::EditRole).toInt(), 7);
    EXPECT_EQ(proxy->index(0, 1).data().toDate(), QDate(2026, 12, 13));

    // A delegate set later is read at once: nothing is cached.
    view.setItemDelegateForColumn(0, nullptr);
    EXPECT_EQ(accessibleCell(view, 0, 0), QStringLiteral("7"));
}
