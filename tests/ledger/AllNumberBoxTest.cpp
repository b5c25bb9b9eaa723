// A filter's year or period box as the filters' OK reads it.
#include "ledger/GLBrowse.h"
#include "platform/system/Error.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kt7;

// checkedValue gives nullopt while "All" applies and the number once one is set; for 13, outside 1
// to 12, it throws, focuses the edit and selects its text for retyping.
TEST(AllNumberBox, OKReadsAllTheValueOrLeavesABadOneFocusedAndSelected)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // The other edit takes the focus first, so the test can see the failed read move the focus
    // back to the box.
    auto* other = new QLineEdit;
    auto* box = new ledger::AllNumberBox(ledger::AllNumberBox::Kind::Period, QStringLiteral("editPeriod"), QStringLiteral("UpDownPeriod"),
                                         QStringLiteral("chkPeriodAll"));
    layout->addWidget(other);
    layout->addWidget(box);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    EXPECT_EQ(box->checkedValue(), std::nullopt); // "All"
    box->setValue(7);
    EXPECT_EQ(box->checkedValue(), 7);
    box->edit->setText(QStringLiteral("13"));
    other->setFocus();
    try {
        box->checkedValue();
        ADD_FAILURE() << "period 13 is taken";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "'13' is not a valid period...\nEnter a period from 1 to 12");
    }
    EXPECT_TRUE(box->edit->hasFocus());
    EXPECT_EQ(box->edit->selectedText(), "13");
}
