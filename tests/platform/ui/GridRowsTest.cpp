// A list window fits its grid to its rows on the first show only, and a
// double-click on its button panel brings that size back; its first show
// widens it by what a text label lacks, within the screen.
#include "platform/ui/GridRows.h"

#include <QHBoxLayout>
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

// A 300-px list window whose stored text (an address) stands beside a box
// 280 px wide, so that the label has 20 px at first.
class AddressWindow : public QWidget {
public:
    explicit AddressWindow(const QString& text)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* name = new QWidget(this);
        name->setFixedSize(280, 20);
        label = new kt7::ui::ElidedLabel(this);
        label->setText(text);
        row->addWidget(name);
        row->addWidget(label, 1);
        grid = new QTableView(this);
        model.setRowCount(40);
        model.setColumnCount(2);
        grid->setModel(&model);
        layout->addLayout(row);
        layout->addWidget(grid);
        sizing = new kt7::ui::FirstShowSize(this, name);
        resize(300, 150);
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        lacked = label->sizeHint().width() - label->width();
        sizing->onShow(grid, 12);
    }
    QStandardItemModel model;
    kt7::ui::ElidedLabel* label = nullptr;
    QTableView* grid = nullptr;
    kt7::ui::FirstShowSize* sizing = nullptr;
    int lacked = 0; // what the label lacked of the width it asks for at the first show
};

TEST(FirstShowSize, WidensByWhatTheLabelLacksWithinTheScreen)
{
    const QFontMetrics metrics(QApplication::font());
    // Characters enough for `width` pixels of text.
    const auto textOf = [&metrics](int width) {
        QString text;
        while (metrics.horizontalAdvance(text) < width) text += QLatin1Char('x');
        return text;
    };
    enum class Fits { Fits, Lacks100, WiderThanScreen };
    const struct {
        const char* what;
        Fits fits;
        bool whole; // the text shown whole, not cut
    } cases[] = {
        {"a text that fits", Fits::Fits, true},
        {"a text 100 px too wide", Fits::Lacks100, true},
        {"a text wider than the screen", Fits::WiderThanScreen, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int screen = kt7::ui::workArea().width();
        const QString text = c.fits == Fits::Fits         ? textOf(10)
                             : c.fits == Fits::Lacks100 ? textOf(20 + 100)
                                                        : textOf(2 * screen);
        AddressWindow w(text);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The case is what it says.
        const int room = screen - (kt7::ui::frameSize(&w).width() - w.width()); // the widest the window may be
        switch (c.fits) {
        case Fits::Fits: ASSERT_LE(w.lacked, 0); break;
        case Fits::Lacks100:
            ASSERT_GE(w.lacked, 100);
            ASSERT_LT(w.lacked, 100 + metrics.horizontalAdvance(QLatin1Char('x')) + 1);
            break;
        case Fits::WiderThanScreen: ASSERT_GT(300 + w.lacked, room); break;
        }
        EXPECT_EQ(w.width(), std::min(300 + std::max(w.lacked, 0), room));
        EXPECT_TRUE(QTest::qWaitFor([&] { return (w.label->shownText() == text) == c.whole; }))
            << w.label->shownText().toStdString() << " at " << w.label->width() << " px";
    }
}

} // namespace
