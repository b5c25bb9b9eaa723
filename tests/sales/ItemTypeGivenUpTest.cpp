// The item type of the sales windows over more types than a lookup combo
// holds at once: a type far down the names chosen and then given up, each
// way a window offers, leaves the combo on its empty row and the window with
// no type; never the first row the combo holds, which is a real type once
// its rows have moved to the type chosen.
#include "support/LookupChoice.h"
#include "SalesFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesHistoryForm.h"
#include "sales/SalesReportsForm.h"

#include <QAction>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace kt7::test {
namespace {

class ItemTypeGivenUpTest : public SalesTest {};

TEST_P(ItemTypeGivenUpTest, AFarItemTypeGivenUpLeavesNoItemType)
{
    // 250 item types between Services and Widgets by name, in one statement.
    {
        db::Query bulk(db());
        QStringList values;
        for (int i = 1; i <= 250; ++i) values << QStringLiteral("(%1, 'Type %2')").arg(1000 + i).arg(i, 3, 10, QLatin1Char('0'));
        bulk.lines() << QStringLiteral(R"(INSERT INTO "ItemType" ("ItemTypeID", "TypeName") VALUES %1)").arg(values.join(", "));
        bulk.exec();
    }
    const int far = 1240; // the 241st name
    // The far type chosen in `combo`, the combo's first row then a type.
    const auto chooseFar = [&](ui::LookupCombo* combo, const std::function<int()>& typeOfWindow) {
        if (!combo->chooseKey(far)) return ::testing::AssertionFailure() << "not chosen";
        if (combo->currentText() != QLatin1String("Type 240"))
            return ::testing::AssertionFailure() << "shows '" << combo->currentText().toStdString() << "'";
        if (typeOfWindow() != far) return ::testing::AssertionFailure() << "the window holds " << typeOfWindow();
        if (test::shownRows(combo).value(0).isEmpty()) return ::testing::AssertionFailure() << "the combo's rows did not move past the empty row";
        return ::testing::AssertionSuccess();
    };

    // Each case on its window made afresh, so that it stands on its own.
    sales::TfrmSalesHistoryFilter* filter = nullptr;
    std::unique_ptr<sales::TfrmSalesReports> wizard;
    const auto newFilter = [&] {
        delete ui::findWindow<sales::TfrmSalesHistoryFilter>("frmSalesHistoryFilter");
        filter = sales::TfrmSalesHistoryFilter::instance();
        return filter->cboItemType;
    };
    // The wizard on the options of Sales by Salesman, which offer the item type.
    const auto newWizard = [&] {
        wizard.reset();
        wizard = std::make_unique<sales::TfrmSalesReports>();
        wizard->show();
        wizard->lboReports->setCurrentRow(6);
        wizard->btnNextClick();
        return wizard->cboItemType;
    };
    const std::function<int()> filterType = [&] { return filter->GetItemTypeID(); };
    const std::function<int()> wizardType = [&] { return wizard->GetItemTypeID(); };

    struct Case {
        const char* what;
        std::function<ui::LookupCombo*()> make;      // the window; its item type combo
        std::function<int()> itemType;               // the window's item type (0: none)
        std::function<void(ui::LookupCombo*)> steps; // the far type chosen, then given up
        std::function<void()> then = {};
    };
    const Case cases[] = {
        {"history filter: Reset", newFilter, filterType,
         [&](ui::LookupCombo* type) {
             filter->show();
             ASSERT_TRUE(chooseFar(type, filterType));
             filter->btnResetClick();
         },
         [&] {
             // OK lists every line, of every type.
             filter->yearBox->setAll(true);
             filter->btnOKClick();
             auto* window = ui::findWindow<sales::TfrmSalesHistory>("frmSalesHistory");
             ASSERT_NE(window, nullptr);
             EXPECT_EQ(window->model()->rowCount(), 5);
             EXPECT_FALSE(window->mnuFilter->isChecked());
             EXPECT_EQ(window->windowTitle().toStdString(), "Sales History");
         }},
        {"history filter: Delete in the type", newFilter, filterType,
         [&](ui::LookupCombo* type) {
             filter->show();
             ASSERT_TRUE(chooseFar(type, filterType));
             type->setFocus();
             QTest::keyClick(type, Qt::Key_Delete);
         }},
        {"history filter: Cancel after choosing", newFilter, filterType,
         [&](ui::LookupCombo* type) {
             filter->show();
             ASSERT_TRUE(chooseFar(type, filterType));
             filter->btnCancelClick();
             EXPECT_FALSE(filter->isVisible());
         }},
        {"reports wizard: shown again", newWizard, wizardType,
         [&](ui::LookupCombo* type) {
             ASSERT_TRUE(type->isVisible());
             ASSERT_TRUE(chooseFar(type, wizardType));
             wizard->hide();
             wizard->show();
         }},
        {"reports wizard: Delete in the type", newWizard, wizardType,
         [&](ui::LookupCombo* type) {
             ASSERT_TRUE(type->isVisible());
             ASSERT_TRUE(chooseFar(type, wizardType));
             type->setFocus();
             QTest::keyClick(type, Qt::Key_Delete);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::LookupCombo* combo = c.make();
        ASSERT_TRUE(combo->noneChosen()) << "made with no item type";
        c.steps(combo);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(combo->noneChosen());
        EXPECT_EQ(combo->currentText().toStdString(), "");
        EXPECT_EQ(c.itemType(), 0);
        if (c.then) c.then();
    }
}

KT7_SALES_ENGINES(ItemTypeGivenUpTest);

} // namespace
} // namespace kt7::test
