/*
 * Tests the import window's progress bar width: importProgressWidth is checked against a table of
 * scale factors, then a shown form's bar must equal the width computed for the screen's factor.
 */
#include "shell/ImportForm.h"
#include "shell/KT7Form.h"

#include <QProgressBar>
#include <gtest/gtest.h>

using namespace kt7;

TEST(ImportWindowGeometry, ProgressBarIsTheFirstStatusPanelWidenedByTheScaleFactor)
{
    struct Case {
        double scale;
        int width;
    };
    const Case cases[] = {
        {1.0, 165},  {0.5, 82}, // 82.5 rounds to the even 82
        {1.25, 206},            // 206.25
        {1.5, 248},             // 247.5 rounds to the even 248
        {2.0, 330},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::importProgressWidth(c.scale), c.width) << c.scale;
}

TEST(ImportWindowGeometry, TheWindowsProgressBarUsesTheScreenFactor)
{
    auto* form = new shell::TfrmImport;
    // The form is shown so that it applies its geometry before the bar's width is read.
    form->show();
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), shell::importProgressWidth(shell::ScaleFactor()));
    delete form;
}
