// The real message box: a short message under a long caption still makes a
// box wide enough for the whole caption and the title bar's buttons.
#include "platform/ui/Prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace kt7::test {
namespace {

TEST(PromptTest, ShortMessageKeepsItsCaptionWhole)
{
    ui::setPrompt(nullptr); // the real boxes
    for (const QString& caption : QStringList{ui::appTitle(), ui::appTitle() + QStringLiteral(" Security")}) {
        SCOPED_TRACE(caption.toStdString());
        int width = 0;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = true;
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        ui::messageBox(QStringLiteral("Help is not installed."), caption, ui::OK, ui::Icon::None);
        ASSERT_TRUE(shown);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int buttons = QFontMetrics(QApplication::font()).height() * 6; // icon, close, maximise at least
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + buttons);
    }
}

} // namespace
} // namespace kt7::test
