// Sales taxes: the edit form's save rules and messages, IDs, the delete
// refusals, the list print and the main-menu command, on both engines.
#include "support/LookupChoice.h"
#include "support/MasterRows.h"

#include "ledger/AccountNumberEdit.h"
#include "ledger/GLAccountRules.h"
#include "platform/report/PrinterService.h"
#include "platform/system/Error.h"
#include "receivables/ReceivablesWindows.h"
#include "receivables/TaxForm.h"
#include "receivables/TaxRules.h"
#include "receivables/TaxesForm.h"
#include "receivables/TaxesReport.h"
#include "shell/ModuleWindows.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

namespace kt7::test {
namespace {

using receivables::TfrmTax;
using receivables::TfrmTaxes;

// Runs on both engines through KT7_BOTH_ENGINES. SetUp writes GL account "2300", and every tax
// added or typed here points at that account.
class TaxTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. When it marks the test skipped, the account is not written,
        // so nothing is written to a database the test will not use.
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        account = writeAccount(db(), "2300", "Sales tax payable", 2);
    }
    int addTax(const QString& name, const QString& code = "G")
    {
        // Writes a Tax row straight to the table, bypassing the form. The rate is always 7.0, the
        // description repeats the name and the account is the fixture's. The ID the database picks
        // is narrowed to int.
        return int(db().insertWithNextId(
            "Tax", "TaxID", {{"TaxName", name}, {"Rate", 7.0}, {"TaxCode", code}, {"TaxDescription", name}, {"TaxGLAccountID", account}}));
    }
    // A new tax typed into the form; fields not wanted are left empty.
    QPointer<TfrmTax> typeTax(const QString& name, const QString& rate, const QString& code, const QString& description,
                              const QString& accountNo)
    {
        // A QPointer goes null if the form deletes itself. Callers use that to tell a form that
        // stayed open from one that closed after OK or Cancel.
        QPointer<TfrmTax> form = new TfrmTax;
        // newTax comes before any typing, so the keys land in a record in Insert state, which the
        // refusal test checks.
        form->newTax();
        form->show();
        // keyClicks types key by key, so the form's change handlers run as they would from a
        // keyboard. An empty string types nothing and leaves the field empty.
        QTest::keyClicks(form->editTaxName, name);
        QTest::keyClicks(form->editRate, rate);
        QTest::keyClicks(form->editTaxCode, code);
        QTest::keyClicks(form->editTaxDescription, description);
        // The account number is set directly and editExit is called as leaving the field would.
        // The account test relies on the account counting as chosen at this point.
        form->accTaxGLAccount->edit->setText(accountNo);
        form->accTaxGLAccount->editExit();
        return form;
    }
    // Returns the refusal message OK showed, or "" when the save went through.
    static QString okRefusal(TfrmTax& form)
    {
        return shownRefusal([&] { return form.btnOKClick(); });
    }
    // The ID of the fixture's GL account, 0 until SetUp writes it.
    int account = 0;
};

// Each missing or wrong value refuses OK with its message, focuses its control and keeps the form.
TEST_P(TaxTest, SaveRefusalsFocusTheirControl)
{
    // Each case names one field left empty or wrong, with every other field valid. `message` is
    // the expected refusal text and `focus` is the object name of the control expected to hold
    // focus.
    struct Case {
        const char* what;
        QString name, rate, code, description, accountNo;
        QString message, focus;
    };
    // A rate of "0" counts as missing. "7,5" is refused as not a number, so only a point is taken
    // as the decimal separator.
    const QList<Case> cases = {
        {"no name", "", "7", "g", "GST", "2300", "Field 'Tax Name' must have a value", "editTaxName"},
        {"no code", "GST", "7", "", "GST", "2300", "Field 'Code' must have a value", "editTaxCode"},
        {"no description", "GST", "7", "G", "", "2300", "Field 'Description' must have a value", "editTaxDescription"},
        {"rate 0", "GST", "0", "G", "GST", "2300", "Field 'Rate' must have a value", "editRate"},
        {"no rate", "GST", "", "G", "GST", "2300", "Field 'Rate' must have a value", "editRate"},
        {"rate not a number", "GST", "-", "G", "GST", "2300", "Rate %: '-' is not a number", "editRate"},
        {"rate with a decimal comma", "GST", "7,5", "G", "GST", "2300", "Rate %: '7,5' is not a number", "editRate"},
        {"no account", "GST", "7", "G", "GST", "", "Field 'GL Account' must have a value", "editTaxGLAccount"},
    };
    ScriptedPrompt p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmTax> form = typeTax(c.name, c.rate, c.code, c.description, c.accountNo);
        EXPECT_EQ(okRefusal(*form), c.message);
        // ASSERT rather than EXPECT, since the lines below dereference `form`, which would be null
        // had OK closed it.
        ASSERT_TRUE(form) << "the form stays open";
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        ASSERT_TRUE(form->focusWidget());
        EXPECT_EQ(test::focusedName(form), c.focus);
        // Cancel drops the pending insert. The check after the loop proves that no case saved a
        // row.
        form->btnCancelClick();
    }
    EXPECT_TRUE(db().tableEmpty("Tax"));
}

TEST_P(TaxTest, AccountDeletedAfterItWasChosenIsRefused)
{
    ScriptedPrompt p;
    QPointer<TfrmTax> form = typeTax("GST", "7", "g", "GST", "2300");
    // The account is emptied only after it was chosen. OK must look it up again at save time to
    // refuse.
    db().emptyTable("GLAccnt");
    EXPECT_EQ(okRefusal(*form), "GL Account no longer exists");
    EXPECT_EQ(test::focusedName(form), "editTaxGLAccount");
    form->btnCancelClick();
}

// IDs run max+1 (1 for the first, reused after the highest is deleted);
// codes may repeat, names may not in any letter case; a negative rate is accepted.
TEST_P(TaxTest, IdsCodesNamesAndRates)
{
    ScriptedPrompt p;
    // The list window is open during the save so the test can see it move onto the new tax.
    auto list = std::make_unique<TfrmTaxes>();
    list->show();
    QPointer<TfrmTax> form = typeTax("GST", "7", "g", "Goods tax", "2300");
    EXPECT_EQ(form->windowTitle(), "GST");
    EXPECT_EQ(form->editTaxCode->text(), "G") << "the code is kept in capitals";
    // The first tax gets ID 1, since max+1 over an empty table is 1.
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "Tax", "TaxID", 1, "TaxCode"), QVariant("G"));
    EXPECT_EQ(list->tblTax().asInteger("TaxID"), 1) << "the list stands on the saved tax";

    // The code "G" repeats the first tax's code and is accepted. The rate -2.5 is stored as typed.
    form = typeTax("Refund", "-2.5", "G", "Refund", "2300");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "Tax", "TaxID", 2, "Rate").toDouble(), -2.5);

    // "gst" differs from "GST" only in letter case and is still refused.
    form = typeTax("gst", "5", "P", "Dup", "2300");
    EXPECT_EQ(okRefusal(*form), "Tax Name must be unique");
    EXPECT_EQ(test::focusedName(form), "editTaxName");
    form->btnCancelClick();

    // ID 2 is removed straight through a table, leaving 1 as the highest ID. The next save
    // therefore takes max+1 = 2 again.
    db::Table t(db(), "Tax");
    t.open();
    ASSERT_TRUE(t.locate({"TaxID"}, {2}));
    t.remove();
    form = typeTax("PST", "8", "P", "PST", "2300");
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "Tax", "TaxID", 2, "TaxName"), QVariant("PST")) << "the highest ID is reused";
}

// A rate that does not read stays as typed while the other fields change and
// leaves the record's rate alone; once the text reads it is taken, and the
// edit shows the record's rate again when another field changes.
TEST_P(TaxTest, ARateIsKeptAsTypedUntilItReads)
{
    ScriptedPrompt p;
    QPointer<TfrmTax> form = typeTax("GST", "-", "G", "Goods tax", "2300");
    EXPECT_EQ(form->editRate->text(), "-") << "the refused text is not rewritten by the later changes";
    EXPECT_TRUE(form->table().isNull("Rate"));
    EXPECT_EQ(okRefusal(*form), "Rate %: '-' is not a number");

    // Backspace removes the "-", leaving the edit empty before "7.50" is typed.
    QTest::keyClick(form->editRate, Qt::Key_Backspace);
    QTest::keyClicks(form->editRate, "7.50");
    EXPECT_EQ(form->editRate->text(), "7.50") << "not rewritten while it is typed";
    // Text that reads as a number goes to the record on each keystroke, so "7.50" is already
    // stored as 7.5.
    EXPECT_EQ(form->table().asFloat("Rate"), 7.5);
    // Any change to another field redisplays the rate from the record, which drops the trailing
    // zero.
    QTest::keyClicks(form->editTaxDescription, "s");
    EXPECT_EQ(form->editRate->text(), "7.5") << "shown from the record after another change";
    EXPECT_EQ(okRefusal(*form), "");
    EXPECT_EQ(valueOf(db(), "Tax", "TaxID", 1, "Rate").toDouble(), 7.5);
}

TEST_P(TaxTest, EditKeepsTheIdAndClosingWithChangesAsks)
{
    const int id = addTax("GST");
    ScriptedPrompt p;
    QPointer<TfrmTax> form = new TfrmTax;
    ASSERT_TRUE(form->openTax(id));
    form->show();
    // The stored 7.0 shows as "7".
    EXPECT_EQ(form->editRate->text(), "7");
    EXPECT_EQ(form->accTaxGLAccount->edit->text(), "2300");
    // Selecting everything first makes the typed "5" replace the rate instead of adding to it.
    form->editRate->selectAll();
    QTest::keyClicks(form->editRate, "5");
    // The expectation must be in place before close() raises the prompt. Answering Yes saves the
    // change.
    p.expect("Do you want to save changes?", ui::Yes);
    form->close();
    EXPECT_EQ(valueOf(db(), "Tax", "TaxID", id, "Rate").toDouble(), 5.0);
    // Still one row, so saving an opened tax updated it in place instead of inserting.
    EXPECT_EQ(rowCount(db(), "Tax"), 1);
}

TEST_P(TaxTest, DeleteRefusals)
{
    struct Case {
        const char* what;
        QString table, field; // the row naming the tax ("" for none)
        QString reason;       // "" deletes
    };
    const QList<Case> cases = {
        {"free", "", "", ""},
        {"an item with its letter", "Item", "TaxCodes", ""},
        {"customer's first tax", "Customer", "Tax1ID", "Customer(s) exist for this tax"},
        {"customer's second tax", "Customer", "Tax2ID", "Customer(s) exist for this tax"},
        {"invoice's first tax", "ARInv", "Tax1ID", "Invoice(s) exist for this tax"},
        {"invoice's second tax", "ARInv", "Tax2ID", "Invoice(s) exist for this tax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four tables are emptied on each pass, so an earlier case's row cannot block this
        // delete. The new tax gets ID 1 again.
        for (const char* t : {"Tax", "Customer", "ARInv", "Item"}) db().emptyTable(t);
        const int id = addTax("GST");
        // Items name taxes by code letter, not by ID, so the item row holds "G". The other cases
        // store the tax's ID in the named field.
        if (!c.table.isEmpty()) writeRow(db(), c.table, {{c.field, c.field == "TaxCodes" ? QVariant("G") : QVariant(id)}});
        // A new list stands on the only tax, which is the one Delete targets.
        TfrmTaxes list;
        ScriptedPrompt p;
        p.expect("Delete 'GST'?", ui::OK);
        // A refusal arrives as a thrown UserError, not as a return value. The "deleted" check runs
        // only when no exception was thrown.
        try {
            list.btnDeleteClick();
            EXPECT_TRUE(c.reason.isEmpty()) << "deleted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), "Unable to delete tax 'GST'...\n" + c.reason);
        }
        EXPECT_EQ(db().tableEmpty("Tax"), c.reason.isEmpty());
    }
    // Anything but OK keeps the tax without a word.
    TfrmTaxes list;
    // The last case was refused, so its tax is still there and this list stands on it.
    ScriptedPrompt p;
    p.expect("Delete 'GST'?", ui::Cancel);
    list.btnDeleteClick();
    EXPECT_FALSE(db().tableEmpty("Tax"));
}

TEST_P(TaxTest, ListPrintAndMenuCommand)
{
    // PST is added before GST. The printed list still has GST first, so it is ordered by name, not
    // by ID.
    addTax("PST", "P");
    addTax("GST", "G");
    receivables::TrptTaxes report(db());
    const report::PageModel pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    QStringList names;
    for (const report::PageText* t : pages.pages[0].allByName("TaxName")) names << t->text;
    EXPECT_EQ(names, QStringList({"GST", "PST"}));
    ASSERT_TRUE(pages.pages[0].byName("lblTitle"));
    EXPECT_EQ(pages.pages[0].byName("lblTitle")->text, "Taxes");

    // Registering the receivables windows is what gives the shell a factory named "frmTaxes".
    receivables::registerReceivablesWindows();
    EXPECT_TRUE(shell::hasWindowFactory("frmTaxes")) << "the Taxes command is enabled";
}

KT7_BOTH_ENGINES(TaxTest);

} // namespace
} // namespace kt7::test
