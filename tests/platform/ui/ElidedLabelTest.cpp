// A label of stored text fits the room its window gives it: the text is cut
// with "…" when it is wider, kept whole in text() and the tool tip; the label
// asks for its text's width, never for more than a share of the screen, and
// needs no more room with a long text than with none.
#include "platform/ui/ElidedLabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

using kt7::ui::ElidedLabel;

namespace {

const QString kShort = QStringLiteral("Terms: Net 30");
const QString kLong = QStringLiteral("Attn: Accounts Payable Department, Riverside Commerce Park, Building 7, Saint-Jean-sur-Richelieu, QC");

// The text a tool tip shows: read as markup when it looks like markup, as a
// tool tip reads it.
QString shownToolTip(const QWidget& w)
{
    QTextDocument shown;
    if (Qt::mightBeRichText(w.toolTip())) shown.setHtml(w.toolTip());
    else shown.setPlainText(w.toolTip());
    return shown.toPlainText();
}

// Asks for its text's width, up to a share of the screen: given what it asks
// for, a text shows whole, and one pixel less cuts it; a text as wide as many
// screens asks for less than the screen, and no more than a shorter one past
// that share. Its minimum is one line of no text, whatever the text.
TEST(ElidedLabel, AsksForItsTextsWidthUpToAShareOfTheScreen)
{
    ElidedLabel label;
    const QSize emptyMinimum = label.minimumSizeHint();
    EXPECT_GE(emptyMinimum.height(), label.fontMetrics().height()); // one line high
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const int screenWide = screen / label.fontMetrics().horizontalAdvance(kLong) + 1; // copies of kLong wider than the screen

    for (const QString& text : {QString(), kShort, kLong, kLong.repeated(screenWide), kLong.repeated(3 * screenWide)}) {
        SCOPED_TRACE(text.size());
        label.setText(text);
        EXPECT_EQ(label.minimumSizeHint(), emptyMinimum);
        const QSize asked = label.sizeHint();
        EXPECT_EQ(asked.height(), emptyMinimum.height());
        EXPECT_LT(asked.width(), screen);
        if (label.fontMetrics().horizontalAdvance(text) < screen / 4) {
            label.resize(asked);
            EXPECT_EQ(label.shownText(), text);
            if (!text.isEmpty()) {
                label.resize(asked.width() - 1, asked.height());
                EXPECT_NE(label.shownText(), text);
            }
        } else {
            EXPECT_GE(asked.width(), screen / 4); // a good share still
        }
    }
    // Past its share, a longer text asks for no more.
    label.setText(kLong.repeated(screenWide));
    const QSize capped = label.sizeHint();
    label.setText(kLong.repeated(3 * screenWide));
    EXPECT_EQ(label.sizeHint(), capped);
}

// In a window of a given width beside a box: shown whole while it fits, cut
// with "…" when it does not, and read whole through text() and the tool tip
// either way; the window keeps its width.
TEST(ElidedLabel, ShownWholeOrCutToItsWidth)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QLineEdit(&window));
    auto* label = new ElidedLabel(&window);
    row->addWidget(label, 1);
    window.resize(300, 40);
    window.show();
    row->activate();
    const int width = window.width();

    struct Case {
        QString text;
        bool whole;
    };
    for (const Case& c : {Case{kShort, true}, Case{kLong, false}, Case{QString(), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        label->setText(c.text);
        row->activate();
        EXPECT_EQ(window.width(), width);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(shownToolTip(*label), c.text);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), label->contentsRect().width());
        if (c.whole) {
            EXPECT_EQ(label->shownText(), c.text);
        } else {
            EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
            EXPECT_TRUE(c.text.startsWith(label->shownText().chopped(1)));
        }
    }
    // Widened until the whole text fits, it is shown whole.
    label->setText(kLong);
    window.resize(label->fontMetrics().horizontalAdvance(kLong) + 400, 40);
    row->activate();
    EXPECT_EQ(label->shownText(), kLong);
}

// An address beside its terms, as a window lays them in a row: the terms
// get the width they ask for, whole, and the address the rest of the row, more
// of it in a wider window.
TEST(ElidedLabel, TermsWholeBesideTheAddress)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* address = new ElidedLabel(&window);
    auto* terms = new ElidedLabel(&window);
    row->addWidget(address, 1);
    row->addWidget(terms);
    address->setText(kLong);
    terms->setText(kShort);
    window.resize(300, 40);
    window.show();
    row->activate();
    EXPECT_EQ(terms->shownText(), kShort);
    EXPECT_NE(address->shownText(), kLong);
    const int cut = address->shownText().size();
    window.resize(500, 40);
    row->activate();
    EXPECT_EQ(terms->shownText(), kShort);
    EXPECT_GT(address->shownText().size(), cut);
}

// Stored text is shown as it is, never read as markup: in the label and in
// its tool tip, spaces and all; an empty text has no tool tip.
TEST(ElidedLabel, ShowsMarkupAsText)
{
    ElidedLabel label;
    label.resize(600, 20);
    for (const QString& text : {QStringLiteral("<b>Smith</b> & Sons"), QStringLiteral("Terms: 2% 10   Net 30"),
                                QStringLiteral("Unit &lt;4&gt;, <i>Quay</i> Road"), QStringLiteral("A & B")}) {
        SCOPED_TRACE(text.toStdString());
        label.setText(text);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
        EXPECT_EQ(label.shownText(), text);
        EXPECT_EQ(shownToolTip(label).toStdString(), text.toStdString());
    }
    label.setText(QString());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

} // namespace
