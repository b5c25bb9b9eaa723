// A list window fits its grid to its rows on the first show only, and a
// double-click on its button panel brings that size back.
#include "platform/ui/GridRows.h"

#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class ListWindow : public QWidget {
public:
    ListWindow()
    {
        auto* layout = new QVBoxLayout(this);
        panel = new QWidget(this);
        panel->setFixedHeight(30);
        grid = new QTableView(this);
        model.setRowCount(40);
        model.setColumnCount(2);
        grid->setModel(&model);
        layout->addWidget(panel);
        layout->addWidget(grid);
        sizing = new kt7::ui::FirstShowSize(this, panel);
        resize(300, 150);
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        sizing->onShow(grid, 12);
    }
    QStandardItemModel model;
    QWidget* panel = nullptr;
    QTableView* grid = nullptr;
    kt7::ui::FirstShowSize* sizing = nullptr;
};

TEST(FirstShowSize, FitsTwelveRowsOnceAndDoubleClickRestoresIt)
{
    ListWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int rowsHeight =
        12 * w.grid->verticalHeader()->defaultSectionSize() + w.grid->horizontalHeader()->sizeHint().height() + 2 * w.grid->frameWidth();
    EXPECT_EQ(w.grid->height(), rowsHeight);
    const QSize first = w.size();
    EXPECT_EQ(w.sizing->size(), first);

    w.resize(first.width() + 80, first.height() + 90);
    w.hide();
    w.show(); // a later show keeps the user's size
    EXPECT_EQ(w.size(), QSize(first.width() + 80, first.height() + 90));

    QTest::mouseDClick(w.panel, Qt::LeftButton);
    EXPECT_EQ(w.size(), first);
}

} // namespace
