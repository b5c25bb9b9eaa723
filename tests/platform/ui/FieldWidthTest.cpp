// A list window's columns at first show: each as wide as its title and the
// text it holds (in the view's font, plus the cell's margins), never narrower
// than its designed width, never widened past the cap; the window widened to
// show them within the screen, the spare width on the descriptive column as
// the window is resized, and the rows shown whole above a sideways scroll bar.
// An edit of a text field limited to the field's width in whole characters.
#include "platform/ui/FieldWidth.h"
#include "platform/db/TableDef.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Placement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QValidator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using kt7::ui::columnCap;

class ListWindow : public QWidget {
public:
    // `texts`: one row's texts; every column starts `designed` pixels wide
    // except those in `wide` (given 150).
    ListWindow(const QStringList& titles, const QStringList& texts, int descriptive, int designed = 30, int lastShown = -1)
        : descriptive_(descriptive), lastShown_(lastShown)
    {
        auto* layout = new QVBoxLayout(this);
        panel = new QWidget(this);
        panel->setFixedHeight(30);
        grid = new QTableView(this);
        model.setColumnCount(int(titles.size()));
        model.setHorizontalHeaderLabels(titles);
        for (int r = 0; r < 30; ++r) {
            QList<QStandardItem*> row;
            for (const QString& t : texts) row << new QStandardItem(r == 3 ? t : t.left(2));
            model.appendRow(row);
        }
        grid->setModel(&model);
        for (int c = 0; c < titles.size(); ++c) grid->setColumnWidth(c, designed);
        layout->addWidget(panel);
        layout->addWidget(grid);
        sizing = new kt7::ui::FirstShowSize(this, panel);
        resize(200, 150);
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        sizing->onShow(grid, 12, descriptive_, lastShown_);
    }
    // The width text `text` needs in a cell, measured as the view paints it.
    int needed(const QString& text) const
    {
        return grid->fontMetrics().horizontalAdvance(text)
               + 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    }
    QStandardItemModel model;
    QWidget* panel = nullptr;
    QTableView* grid = nullptr;
    kt7::ui::FirstShowSize* sizing = nullptr;
    int descriptive_;
    int lastShown_;
};

TEST(ColumnsFitWhatTheyShow, WidenToTheirTextWithinTheCapAndGiveTheSpareWidthToTheDescription)
{
    ListWindow w({QStringLiteral("Customer no."), QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Contact")},
                 {QStringLiteral("1001"), QStringLiteral("Exchange on Foreign Receivables - USD"), QStringLiteral("(555) 576-1200"),
                  QStringLiteral("Hannah Cole")},
                 1);
    w.grid->setColumnWidth(0, 150); // a designed width wider than the data stays
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.grid->columnWidth(0), 150);
    EXPECT_GE(w.grid->columnWidth(1), w.needed(QStringLiteral("Exchange on Foreign Receivables - USD")));
    EXPECT_GE(w.grid->columnWidth(2), w.needed(QStringLiteral("(555) 576-1200")));
    EXPECT_GE(w.grid->columnWidth(3), w.needed(QStringLiteral("Hannah Cole")));
    const QFontMetrics head(w.grid->horizontalHeader()->font());
    EXPECT_GE(w.grid->columnWidth(0), head.horizontalAdvance(QStringLiteral("Customer no.")));

    // The window grew to show the columns, within the screen.
    const QRect area = kt7::ui::workArea(&w);
    EXPECT_LE(kt7::ui::frameSize(&w).width(), area.width());
    if (kt7::ui::columnsWidth(w.grid) + 60 < area.width()) {
        EXPECT_LE(kt7::ui::columnsWidth(w.grid), w.grid->viewport()->width());
    }

    // Widening the window gives the new width to the name column alone.
    const int name = w.grid->columnWidth(1), others = w.grid->columnWidth(0) + w.grid->columnWidth(2) + w.grid->columnWidth(3);
    w.resize(w.width() + 120, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.grid->columnWidth(0) + w.grid->columnWidth(2) + w.grid->columnWidth(3), others);
    EXPECT_GE(w.grid->columnWidth(1), name + 100);
    EXPECT_EQ(kt7::ui::columnsWidth(w.grid), w.grid->viewport()->width());
    // Narrowing it again never cuts the name below its text.
    w.resize(300, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.grid->columnWidth(1), name);
}

TEST(ColumnsFitWhatTheyShow, RowsStayWholeAboveTheSidewaysScrollBar)
{
    // Columns wider than any screen, each text past the cap: each column
    // stops at the cap, the window at the screen's width, and the grid's
    // twelve rows sit whole above its sideways scroll bar.
    QStringList titles, texts;
    for (int c = 0; c < 12; ++c) {
        titles << QStringLiteral("Column %1").arg(c);
        texts << QString(200, QLatin1Char('W'));
    }
    ListWindow w(titles, texts, -1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int c = 0; c < 12; ++c) EXPECT_EQ(w.grid->columnWidth(c), columnCap(w.grid)) << c;
    EXPECT_LE(kt7::ui::frameSize(&w).width(), kt7::ui::workArea(&w).width());
    EXPECT_TRUE(w.grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(w.grid->viewport()->height(), 12 * w.grid->verticalHeader()->defaultSectionSize());
}

// A window whose further columns start outside it by design (Sales History
// shows the columns up to "Amount") is widened to show the columns up to
// its last shown one only, never to the whole screen for the others, while
// a window showing all its columns is widened to them all.
TEST(ColumnsFitWhatTheyShow, AWindowShowingItsFirstColumnsIsWidenedToThoseOnly)
{
    QStringList titles, texts;
    for (int c = 0; c < 8; ++c) {
        titles << QStringLiteral("C%1").arg(c);
        texts << QStringLiteral("x");
    }
    struct Case {
        int lastShown;
        int columns; // the columns the window shows side by side
    };
    for (const Case& c : {Case{2, 3}, Case{-1, 8}}) {
        SCOPED_TRACE(c.lastShown);
        ListWindow w(titles, texts, -1, 60, c.lastShown);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect area = kt7::ui::workArea(&w);
        ASSERT_LT(8 * 60 + 100, area.width()) << "every column would fit on the screen";
        const int beside = w.width() - w.grid->viewport()->width();
        EXPECT_EQ(w.width(), std::max(200, c.columns * 60 + beside));
        EXPECT_LT(kt7::ui::frameSize(&w).width(), area.width());
    }
}

} // namespace

namespace {

// An edit's own validator: upper case, as the zip code and tax code edits have.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Whether a text is whole characters: it goes to UTF-8 and back unchanged (no half of a surrogate pair).
bool wholeText(const QString& text) { return QString::fromUtf8(text.toUtf8()) == text; }

} // namespace

// An edit of a text field keeps of what is typed or pasted what fits the
// field's width and stops before a character that does not fit whole (an
// emoji is two UTF-16 units and four UTF-8 bytes; a letter and its accent are
// one character): what it shows is valid text, and the engine's cut to the
// same width leaves it as it is.
TEST(FieldWidthLimit, TypingOrPastingStopsBeforeACharacterThatDoesNotFitWhole)
{
    const QString emoji = QStringLiteral(u"\U0001F600");
    enum class How { Type, Paste };
    struct Case {
        const char* name;
        int width;
        QString held;
        How how;
        QString input;
        QString shown;
        int cursor = -1; // -1: at the end
        int selectFrom = -1, selectLength = 0;
        bool ownValidator = false;
        QString typedAfter = {}; // typed once the input is in
    };
    const Case cases[] = {
        {"an emoji pasted after 59 of 60", 60, QString(59, 'a'), How::Paste, emoji, QString(59, 'a')},
        {"an emoji typed after 59 of 60", 60, QString(59, 'a'), How::Type, emoji, QString(59, 'a')},
        {"an emoji pasted after 58 of 60", 60, QString(58, 'a'), How::Paste, emoji, QString(58, 'a') + emoji},
        {"an emoji pasted after 59 of 61", 61, QString(59, 'a'), How::Paste, emoji, QString(59, 'a') + emoji},
        {"a paste ending in an emoji one short", 10, "", How::Paste, "abcdefghi" + emoji, "abcdefghi"},
        {"a paste whose emoji fits and what follows does not", 10, "", How::Paste, "abcdefgh" + emoji + "z", "abcdefgh" + emoji},
        {"two emoji, room for one", 10, "abcdefg", How::Paste, emoji + emoji, "abcdefg" + emoji},
        {"a letter whose accent does not fit", 5, "", How::Paste, QStringLiteral(u"abcde\u0301"), "abcd"},
        {"typed into the middle of a full edit", 5, "abcde", How::Type, "x", "abcde", 2},
        {"pasted over a selection it fits", 5, "abcde", How::Paste, emoji, "a" + emoji + "de", -1, 1, 2},
        {"pasted into the middle, the text around kept", 6, "abcd", How::Paste, "xy" + emoji, "abxycd", 2},
        {"pasted into the middle and cut, then typed at the cursor", 7, "abcd", How::Paste, "xy" + emoji, "abxyzcd", 2, -1, 0, false, "z"},
        {"the edit's own validator still works", 3, "", How::Type, "abcd", "ABC", -1, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        if (c.ownValidator) edit.setValidator(new UpperCase(&edit));
        kt7::ui::limitToWidth(&edit, c.width);
        edit.show();
        edit.setText(c.held);
        if (c.selectFrom >= 0) edit.setSelection(c.selectFrom, c.selectLength);
        else if (c.cursor >= 0) edit.setCursorPosition(c.cursor);
        if (c.how == How::Paste) {
            QGuiApplication::clipboard()->setText(c.input);
            QTest::keySequence(&edit, QKeySequence::Paste);
        } else if (c.input.size() == 1 || c.ownValidator) {
            QTest::keyClicks(&edit, c.input);
        } else { // one key giving a character of two units, as a keyboard or input method sends it
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, c.input, Qt::NoModifier);
        }
        QTest::keyClicks(&edit, c.typedAfter);
        EXPECT_EQ(edit.text(), c.shown);
        EXPECT_TRUE(wholeText(edit.text()));
        EXPECT_EQ(kt7::db::fitToWidth(edit.text(), c.width), edit.text()) << "the engine stores it as shown";
    }
}
