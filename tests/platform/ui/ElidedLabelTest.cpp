// A label of stored text fits the room its window gives it: the text is cut
// with "…" when it is wider, kept whole in text() and the tool tip, and the
// label asks for no more room with a long text than with none.
#include "platform/ui/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using kt7::ui::ElidedLabel;

namespace {

const QString kShort = QStringLiteral("Terms: Net 30");
const QString kLong = QStringLiteral("Attn: Accounts Payable Department, Riverside Commerce Park, Building 7, Saint-Jean-sur-Richelieu, QC");

TEST(ElidedLabel, AsksForNoMoreRoomWithALongText)
{
    ElidedLabel label;
    const QSize empty = label.sizeHint();
    const QSize emptyMinimum = label.minimumSizeHint();
    for (const QString& text : {kShort, kLong, QString(kLong + kLong)}) {
        SCOPED_TRACE(text.toStdString());
        label.setText(text);
        EXPECT_EQ(label.sizeHint(), empty);
        EXPECT_EQ(label.minimumSizeHint(), emptyMinimum);
    }
    // One line high.
    EXPECT_GE(empty.height(), label.fontMetrics().height());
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
        EXPECT_EQ(label->toolTip(), c.text);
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

// Stored text is shown as it is, never read as markup.
TEST(ElidedLabel, ShowsMarkupAsText)
{
    ElidedLabel label;
    label.resize(600, 20);
    label.setText(QStringLiteral("<b>Smith</b> & Sons"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.shownText(), QStringLiteral("<b>Smith</b> & Sons"));
}

} // namespace
