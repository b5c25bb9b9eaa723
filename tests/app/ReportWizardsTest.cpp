// The reports wizards of payables, receivables, inventory and sales, opened
// by their menu commands on the sample company: each is centred on the screen
// and shows its picture beside "Choose a report."; Delete in a combo of the
// payables and receivables wizards' options clears it; every reports wizard's
// year edit shows two digits while it is typed into.
#include "support/LookupChoice.h"
#include "support/SampleCompanyFixture.h"
#include "support/PgSupport.h"

#include "inventory/InventoryWindows.h"
#include "ledger/LedgerWindows.h"
#include "payables/PayablesWindows.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesWindows.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kt7::test {
namespace {

class ReportWizardsTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(ReportWizardsTest, OpenCentredWithTheirPicture)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    auto main = std::make_unique<shell::TfrmKT7>();
    ledger::registerLedgerWindows();
    payables::registerPayablesWindows();
    inventory::registerInventoryWindows();
    receivables::registerReceivablesWindows();
    sales::registerSalesWindows();
    for (const char* name : {"frmAPReports", "frmARReports", "frmInvReports", "frmSalesReports"}) {
        SCOPED_TRACE(name);
        shell::openModuleWindow({}, {}, QString::fromLatin1(name));
        QCoreApplication::processEvents();
        QWidget* w = ui::findWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        const QRect screen = ui::workArea(w);
        EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 4);
        EXPECT_LE(std::abs(w->frameGeometry().center().y() - screen.center().y()), 4);
        QWidget* page = w->findChild<QWidget*>(QStringLiteral("PanelReports"));
        ASSERT_NE(page, nullptr);
        auto* picture = page->findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_TRUE(picture->isVisibleTo(w));
        // Delete in a combo of the options clears it, back to every currency, vendor or customer.
        for (const char* combo : {"cboCurrency", "cboVendor", "cboCustomer"}) {
            auto* box = w->findChild<ui::LookupCombo*>(QString::fromLatin1(combo));
            if (!box || QByteArray(name) == "frmInvReports" || QByteArray(name) == "frmSalesReports") continue;
            SCOPED_TRACE(combo);
            ASSERT_GT(test::shownRows(box).size(), 1);
            test::chooseRow(box, 1);
            QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_TRUE(box->noneChosen());
            EXPECT_FALSE(box->chosenKey().isValid());
        }
        w->close();
    }
    // Entering the year edit shows the last two digits of the year it shows.
    for (const char* name : {"frmGLReports", "frmAPReports", "frmARReports", "frmInvReports", "frmSalesReports"}) {
        SCOPED_TRACE(name);
        shell::openModuleWindow({}, {}, QString::fromLatin1(name));
        QWidget* w = ui::findWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        auto* year = w->findChild<QLineEdit*>(QStringLiteral("editGLYear"));
        ASSERT_NE(year, nullptr);
        // The receivables wizard starts with no year (its history takes any): one shown in full.
        if (year->text().isEmpty()) year->setText(QStringLiteral("2008"));
        const QString shown = year->text();
        ASSERT_EQ(shown.size(), 4);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(year, &in);
        EXPECT_EQ(year->text(), shown.right(2));
        w->close();
    }
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main.get()) delete w;
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportWizardsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
