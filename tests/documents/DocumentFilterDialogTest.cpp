// The documents filter as a user meets it from a documents list: its party
// combo, opened by a click, offers the empty choice and each party once,
// however often the filter is shown; both engines.
#include "support/LookupChoice.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ModalSteps.h"
#include "support/ScriptedPrompt.h"

#include "receivables/ARInvoicesForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace kt7::test {
namespace {

class DocumentFilterDialogTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        if (IsSkipped()) return;
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        insertRow(db(), "Customer", {{"CustomerID", 1}, {"CustomerNo", "C1"}, {"CustomerName", "Anchor Ltd"}});
    }
    void TearDown() override
    {
        deleteOpenWindows();
        EngineCompanyTest::TearDown();
    }
};

std::vector<std::string> items(const ui::LookupCombo* combo)
{
    std::vector<std::string> texts;
    for (const QString& t : shownRows(combo)) texts.push_back(t.toStdString());
    return texts;
}

TEST_P(DocumentFilterDialogTest, PartyComboOffersEachPartyOnceOnEveryVisit)
{
    ScriptedPrompt quiet; // nothing to say
    auto* list = new receivables::TfrmARInvoices;
    list->show();
    auto* filter = list->findChild<QPushButton*>("btnFilter");
    ASSERT_NE(filter, nullptr);
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        std::vector<std::string> offered;
        whenModal([&](QWidget* dialog) {
            auto* customer = dialog->findChild<ui::LookupCombo*>("cboCustomer");
            ASSERT_NE(customer, nullptr);
            QTest::mouseClick(customer, Qt::LeftButton);
            offered = items(customer);
            customer->hidePopup();
            dialog->findChild<QPushButton*>("btnCancel")->click();
        });
        filter->click();
        EXPECT_EQ(offered, (std::vector<std::string>{"", "Anchor Ltd  (C1)"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFilterDialogTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
