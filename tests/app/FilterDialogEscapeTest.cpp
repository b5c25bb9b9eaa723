// The filter dialogs of the ledger's, the inventory's and the sales' browse
// windows on the sample company: Esc and the close box run the Cancel step,
// so the choices abandoned there are put back and the dialog shows the
// remembered ones the next time, as Cancel does; both engines.
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"

#include "inventory/InvHistoryFilterForm.h"
#include "inventory/InvTotalsFilterForm.h"
#include "ledger/GLBrowse.h"
#include "ledger/GLBalancesFilterForm.h"
#include "ledger/GLBalancesForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesHistoryFilterForm.h"
#include "shell/KT7Form.h"
#include "support/LookupChoice.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace kt7::test {
namespace {

// Parameterised by database engine, so each dialog is checked once on SQLite and once on
// PostgreSQL.
class FilterDialogEscapeTest : public ::testing::TestWithParam<db::Engine> {};

// The combo box a user sees: a lookup combo's own, or a plain one.
QComboBox* boxOf(QWidget* combo)
{
    // A lookup combo wraps its own box, reached through the support helper of the same name.
    if (auto* lookup = qobject_cast<ui::LookupCombo*>(combo)) return test::boxOf(lookup);
    return qobject_cast<QComboBox*>(combo);
}

// The choices of combo boxes (a lookup's key, a plain list's index) and the
// texts of edits, as one text.
std::string shown(std::initializer_list<QWidget*> combos, std::initializer_list<const QLineEdit*> edits = {})
{
    // Each part becomes one field of a '|'-joined text, so two states compare equal only if every
    // combo and edit agrees.
    QStringList parts;
    for (QWidget* c : combos) {
        // A lookup is read by its chosen key, not its text, so a refill that renames the row still
        // reads as unchanged.
        if (auto* lookup = qobject_cast<ui::LookupCombo*>(c)) parts << QStringLiteral("key ") + lookup->chosenKey().toString();
        else parts << QString::number(boxOf(c)->currentIndex());
    }
    for (const QLineEdit* e : edits) parts << e->text();
    return parts.join(QLatin1Char('|')).toStdString();
}

// Another item than the one chosen.
void chooseOther(QWidget* combo)
{
    // At least two items are needed, or no other item exists to choose.
    QComboBox* box = boxOf(combo);
    ASSERT_GT(box->count(), 1);
    // From index 1 it goes to 2 % count (count 2 gives 0, count 3 gives 2); from any other index
    // it goes to 1, so the index always differs.
    box->setCurrentIndex(box->currentIndex() == 1 ? 2 % box->count() : 1);
}

TEST_P(FilterDialogEscapeTest, EscapeAndTheCloseBoxPutBackTheChoicesAsCancelDoes)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    // The main window outlives the loop below and is spared by the final clean-up.
    auto main = std::make_unique<shell::TfrmKT7>();
    auto* totals = new ledger::TfrmGLBalances;

    struct Dialog {
        const char* name;
        // Showing also makes the dialog remember its current choices, which Esc and the close box
        // must restore.
        std::function<QDialog*()> show;               // shown as its command shows it, remembering its choices
        // The returned control receives the Esc key, as the user's focus would be there.
        std::function<QWidget*(QDialog*)> change;     // changes its choices; the control left with the focus
        std::function<std::string(QDialog*)> choices; // its choices as they stand
    };
    const QList<Dialog> dialogs = {
        {"GL Totals",
         [&] {
             ledger::TfrmGLBalancesFilter* f = ledger::filterDialogFor(totals);
             f->prepareFor(totals);
             f->show();
             return f;
         },
         [](QDialog* d) {
             auto* f = static_cast<ledger::TfrmGLBalancesFilter*>(d);
             chooseOther(f->cboAccountType);
             // Flipping the "all" state guarantees a change whatever it was before.
             f->yearBox->setAll(!f->yearBox->all());
             return f->cboAccountType;
         },
         [](QDialog* d) {
             auto* f = static_cast<ledger::TfrmGLBalancesFilter*>(d);
             return shown({f->cboAccountType}, {f->yearBox->edit});
         }},
        {"GL History",
         [] {
             ledger::TfrmGLHistoryFilter* f = ledger::TfrmGLHistoryFilter::instance();
             // Prepared with no browse window, unlike GL Totals, which is tied to its totals form.
             f->prepareFor(nullptr);
             f->show();
             return f;
         },
         [](QDialog* d) {
             auto* f = static_cast<ledger::TfrmGLHistoryFilter*>(d);
             chooseOther(f->cboSource);
             chooseOther(f->cboAccountType);
             f->periodBox->setAll(!f->periodBox->all());
             return f->cboSource;
         },
         [](QDialog* d) {
             auto* f = static_cast<ledger::TfrmGLHistoryFilter*>(d);
             return shown({f->cboSource, f->cboAccountType}, {f->periodBox->edit});
         }},
        {"Inventory Totals",
         [] {
             inventory::TfrmInvTotalsFilter* f = inventory::TfrmInvTotalsFilter::instance();
             f->show();
             return f;
         },
         [](QDialog* d) {
             auto* f = static_cast<inventory::TfrmInvTotalsFilter*>(d);
             chooseOther(f->cboWarehouse);
             chooseOther(f->cboItem);
             return f->cboItem;
         },
         [](QDialog* d) {
             auto* f = static_cast<inventory::TfrmInvTotalsFilter*>(d);
             // The item number edit is compared too, so it must come back along with the two
             // combos.
             return shown({f->cboWarehouse, f->cboItem}, {f->editItem});
         }},
        {"Inventory History",
         [] {
             inventory::TfrmInvHistoryFilter* f = inventory::TfrmInvHistoryFilter::instance();
             f->prepareFor(nullptr);
             f->show();
             return f;
         },
         [](QDialog* d) {
             auto* f = static_cast<inventory::TfrmInvHistoryFilter*>(d);
             chooseOther(f->cboTransType);
             chooseOther(f->cboWarehouse);
             return f->cboTransType;
         },
         [](QDialog* d) {
             auto* f = static_cast<inventory::TfrmInvHistoryFilter*>(d);
             return shown({f->cboTransType, f->cboWarehouse});
         }},
        {"Sales History",
         [] {
             sales::TfrmSalesHistoryFilter* f = sales::TfrmSalesHistoryFilter::instance();
             f->show();
             return f;
         },
         [](QDialog* d) {
             auto* f = static_cast<sales::TfrmSalesHistoryFilter*>(d);
             chooseOther(f->cboSalesman);
             // A fixed invoice number; the edit is returned so Esc is pressed while typing there.
             f->editInvoiceNo->setText(QStringLiteral("99999"));
             return f->editInvoiceNo;
         },
         [](QDialog* d) {
             auto* f = static_cast<sales::TfrmSalesHistoryFilter*>(d);
             // The customer combo is left untouched but read, so it must also stay as remembered.
             return shown({f->cboSalesman, f->cboCustomer}, {f->editInvoiceNo});
         }},
    };
    enum class Leave { Escape, CloseBox };
    for (const Dialog& d : dialogs)
        for (const Leave leave : {Leave::Escape, Leave::CloseBox}) {
            SCOPED_TRACE(
                QStringLiteral("%1 by %2").arg(QLatin1String(d.name), leave == Leave::Escape ? "Esc" : "the close box").toStdString());
            QDialog* f = d.show();
            // Taken right after showing, this is what Cancel would put back.
            const std::string remembered = d.choices(f);
            QWidget* at = d.change(f);
            // Without a real change the restore check below would prove nothing, so a failure here
            // ends the test.
            ASSERT_NE(d.choices(f), remembered) << "the choices changed";
            if (leave == Leave::Escape) QTest::keyClick(at, Qt::Key_Escape);
            else f->close();
            EXPECT_FALSE(f->isVisible());
            // Rejected is the result Cancel gives, so both ways of leaving must match it.
            EXPECT_EQ(f->result(), QDialog::Rejected);
            EXPECT_EQ(d.choices(f), remembered) << "put back, as Cancel puts them back";
            // Shown again, it shows the remembered choices, not the abandoned ones.
            EXPECT_EQ(d.choices(d.show()), remembered);
            // The show just above left it visible; hiding it lets the next round show it afresh.
            f->hide();
        }
    // Every window the registry lists is deleted, the main window excepted because the unique_ptr
    // owns it.
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w != main.get()) delete w;
}

// The lambda names each run by its engine, giving the suffixes SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, FilterDialogEscapeTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
