// AR invoice entry without its window: numbering and defaults, the customer's
// taxes and terms, the save's checks and its one transaction, the posted
// invoice gate and Cancel, on both engines.
#include "support/MasterRows.h"
#include "support/LookupChoice.h"

#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "ledger/JVForm.h"
#include "inventory/ItemSearchForm.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/CustomerNumberEdit.h"
#include "receivables/ReceivablesWindows.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using receivables::ARInvoiceEntry;

// Dereferences the parse result without a check, so every literal passed in must be a valid
// amount.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The fixture has two taxes, GST 5% (code G) and PST 7% (code P), both posting to one account.
// Customer 1 has both taxes and terms 2% 10 net 30. Customer 2 is exempt from the second tax and
// pays C.O.D. Customer 3 is suspended. The widget (100.00, codes GP) carries both taxes. The
// service (13.50) has code H, which matches neither tax. The last item is suspended.
class ARInvoiceEntryTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        // The entry code reads today's date from this fixed clock (2008-05-15). TearDown clears
        // it, because the clock is a member that dies with the fixture.
        setClock(&clock_);
        // Fiscal year 2008 with default period 5 gives a new invoice its GL year and period, and
        // makes any 2007 period count as prior.
        writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        const int taxAccount = writeAccount(db(), "2300", "Tax payable", 2);
        writeRow(
            db(), "Tax",
            {{"TaxID", 1}, {"TaxName", "GST"}, {"Rate", 5.0}, {"TaxCode", "G"}, {"TaxDescription", "GST"}, {"TaxGLAccountID", taxAccount}});
        writeRow(
            db(), "Tax",
            {{"TaxID", 2}, {"TaxName", "PST"}, {"Rate", 7.0}, {"TaxCode", "P"}, {"TaxDescription", "PST"}, {"TaxGLAccountID", taxAccount}});
        // Ids run opposite to name order (Zeta 3, Main 7), so a default of 7 shows the first
        // warehouse is picked by name, not by id.
        writeRow(db(), "Warehse", {{"WarehouseID", 7}, {"WarehouseName", "Main"}});
        writeRow(db(), "Warehse", {{"WarehouseID", 3}, {"WarehouseName", "Zeta"}});
        writeRow(db(), "Customer",
                 {{"CustomerID", 1},
                  {"CustomerNo", "C1"},
                  {"CustomerName", "Able"},
                  {"Tax1ID", 1},
                  {"Tax2ID", 2},
                  {"DiscPC", 2.0},
                  {"DiscDays", 10},
                  {"NetDays", 30}});
        writeRow(db(), "Customer",
                 {{"CustomerID", 2},
                  {"CustomerNo", "C2"},
                  {"CustomerName", "Baker"},
                  {"Tax1ID", 1},
                  {"Tax2ID", 2},
                  {"Tax2ExemptionNo", "EX-1"},
                  {"COD", true}});
        writeRow(db(), "Customer", {{"CustomerID", 3}, {"CustomerNo", "C3"}, {"CustomerName", "Suspended Co"}, {"Suspended", true}});
        const int sales = writeAccount(db(), "4000", "Sales", 3);
        writeRow(db(), "Item",
                 {{"ItemID", 11},
                  {"ItemNo", "W-1"},
                  {"ItemDescription", "Widget"},
                  {"SalesGLAccountID", sales},
                  {"UnitPrice", QVariant::fromValue(m("100.00"))},
                  {"TaxCodes", "GP"}});
        writeRow(db(), "Item",
                 {{"ItemID", 12},
                  {"ItemNo", "S-1"},
                  {"ItemDescription", "Service"},
                  {"SalesGLAccountID", sales},
                  {"UnitPrice", QVariant::fromValue(m("13.50"))},
                  {"TaxCodes", "H"}});
        writeRow(db(), "Item",
                 {{"ItemID", 13}, {"ItemNo", "X-1"}, {"ItemDescription", "Old"}, {"SalesGLAccountID", sales}, {"Suspended", true}});
    }
    void TearDown() override
    {
        // Clears the fixed clock before the fixture, and the clock with it, is destroyed.
        setClock(nullptr);
        MasterEngineTest::TearDown();
    }
    // A new invoice for customer 1 with one widget; not saved.
    void newWidgetInvoice(ARInvoiceEntry& e)
    {
        e.startNew();
        ASSERT_TRUE(e.setCustomer(1));
        ASSERT_TRUE(e.appendLine());
        ASSERT_TRUE(e.setItem(0, 11));
        ASSERT_TRUE(e.setQuantity(0, 2));
    }
    FixedClock clock_{QDate(2008, 5, 15)};
};

TEST_P(ARInvoiceEntryTest, NewInvoiceTakesNumberDefaultsAndCustomerTerms)
{
    ARInvoiceEntry e(db());
    e.startNew();
    EXPECT_EQ(e.header().arInvoiceId, 0);
    // With no invoices stored, the first number is 10001, and each later invoice takes the next
    // one.
    EXPECT_EQ(e.header().invoiceNo, "10001");
    EXPECT_EQ(e.header().invoiceDate, QDate(2008, 5, 15));
    EXPECT_EQ(e.header().glYear, 2008);
    EXPECT_EQ(e.header().glPeriod, 5);
    EXPECT_EQ(e.header().warehouseId, 7) << "the first warehouse by name";
    EXPECT_EQ(e.caption(), "New Invoice");

    // A refused customer, whether suspended or unknown, returns a message and leaves the header
    // with no customer.
    EXPECT_EQ(e.setCustomer(3).message, "Customer 'C3: Suspended Co' has been suspended");
    EXPECT_EQ(e.setCustomer(99).message, "Customer not found");
    EXPECT_FALSE(e.header().customerId.has_value());

    ASSERT_TRUE(e.setCustomer(1));
    EXPECT_EQ(e.caption(), "Invoice 10001");
    EXPECT_EQ(e.header().tax1.code, "G");
    EXPECT_EQ(e.header().tax2.code, "P");
    EXPECT_EQ(receivables::termsText(e.header().cod, e.header().discPC, e.header().discDays, e.header().netDays), "Terms: 2% 10   Net 30");
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setItem(0, 11));
    ASSERT_TRUE(e.setQuantity(0, 1));
    // One widget: 100.00 plus GST 5.00 plus PST 7.00 gives 112.00.
    EXPECT_EQ(e.header().invoiceAmount, m("112.00"));

    // Customer 2 is exempt from the second tax: the amount moves by the taxes only.
    ASSERT_TRUE(e.setCustomer(2));
    EXPECT_FALSE(e.header().tax2.taxId.has_value());
    // For customer 2, tax2 is cleared by the exemption, so only GST applies: 100.00 + 5.00 =
    // 105.00.
    EXPECT_EQ(e.header().invoiceAmount, m("105.00"));
    EXPECT_EQ(receivables::termsText(e.header().cod, e.header().discPC, e.header().discDays, e.header().netDays), "Terms: C.O.D.");
    ASSERT_TRUE(e.setCustomer(std::nullopt));
    // Clearing the customer drops both taxes, leaving the bare 100.00.
    EXPECT_EQ(e.header().invoiceAmount, m("100.00"));
    // With no C.O.D. and no days set, the terms read "Net 0".
    EXPECT_EQ(receivables::termsText(false, 0, std::nullopt, std::nullopt), "Terms: Net 0");
}

TEST_P(ARInvoiceEntryTest, ItemChoicesAndTheFourthCodeRefusal)
{
    ARInvoiceEntry e(db());
    newWidgetInvoice(e);
    ASSERT_TRUE(e.appendLine());
    EXPECT_EQ(e.setItem(1, 99).message, "Item not found...\nPress Esc or enter a different item no");
    EXPECT_EQ(e.setItem(1, 13).message, "Item has been suspended");
    ASSERT_TRUE(e.setItem(1, 12));
    ASSERT_TRUE(e.setQuantity(1, 1));
    // Two widgets give 200.00 and GST 10.00 plus PST 14.00. The service adds 13.50 with no tax,
    // since its code H matches neither customer tax.
    EXPECT_EQ(e.header().invoiceAmount, m("200.00") + m("13.50") + m("10.00") + m("14.00"));

    // The line's own code is taken off before its new one goes on: H gives way to Q.
    ASSERT_TRUE(e.setTaxCodes(1, "Q"));
    // Q matches no tax either, so the amount is unchanged. With H gone, the codes in use are G, P
    // and Q, three in all, and the change is allowed.
    EXPECT_EQ(e.header().invoiceAmount, m("200.00") + m("13.50") + m("10.00") + m("14.00"));
}

TEST_P(ARInvoiceEntryTest, AFourthCodeLeavesTheInvoiceUnchanged)
{
    ARInvoiceEntry e(db());
    newWidgetInvoice(e); // G, P
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setItem(1, 12)); // H
    ASSERT_TRUE(e.setQuantity(1, 1));
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setItem(2, 12));
    ASSERT_TRUE(e.setQuantity(2, 1));
    const receivables::ARInvoice before = e.invoice();
    const Decision d = e.setTaxCodes(2, "Q");
    ASSERT_TRUE(d.refused());
    EXPECT_TRUE(d.message.startsWith("Too many taxes..."));
    // A refused change must leave the lines, the tax buckets and the amount exactly as the
    // snapshot taken before it.
    EXPECT_EQ(e.invoice().lines, before.lines);
    EXPECT_EQ(e.invoice().header.buckets, before.header.buckets);
    EXPECT_EQ(e.invoice().header.invoiceAmount, before.header.invoiceAmount);
}

TEST_P(ARInvoiceEntryTest, PriceConversionAsksOnlyForARealRate)
{
    // "Near" differs from 1 only in the seventh decimal, and the test expects no conversion
    // question for it. "Far" at 1.35 does get asked.
    writeRow(db(), "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Near"}, {"ExchangeRate", 1.0000005}});
    writeRow(db(), "Currency", {{"CurrencyID", 2}, {"CurrencyName", "Far"}, {"ExchangeRate", 1.35}});
    db::Query q(db());
    q.lines() << R"(UPDATE "Customer" SET "CurrencyID" = :c WHERE "CustomerID" = 1)";
    q.bind("c", 1);
    // The query is re-bound and re-run below to move customer 1 between currencies. setCustomer(1)
    // is called again each time so the entry reads the new currency.
    q.exec();
    ARInvoiceEntry e(db());
    e.startNew();
    ASSERT_TRUE(e.setCustomer(1));
    EXPECT_EQ(e.priceConversionQuestion(12), "");
    q.bind("c", 2);
    q.exec();
    ASSERT_TRUE(e.setCustomer(1));
    EXPECT_EQ(e.priceConversionQuestion(12), "Convert 'Service' default unit price to customer currency?\n(Exchange rate is 1.35)");
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setItem(0, 12, true));
    // Converting divides the default price by the rate: 13.50 / 1.35 = 10.00. Declining keeps
    // 13.50.
    EXPECT_EQ(e.lines()[0].unitPrice, m("10.00"));
    ASSERT_TRUE(e.setItem(0, 12, false));
    EXPECT_EQ(e.lines()[0].unitPrice, m("13.50"));

    // A rate below zero (old imported data) converts no price: nothing is
    // asked, and choosing an item is refused, naming the currency, as the
    // posting run refuses the invoice; the line stays as it was.
    writeRow(db(), "Currency", {{"CurrencyID", 3}, {"CurrencyName", "Peso"}, {"ExchangeRate", -2.0}});
    q.bind("c", 3);
    q.exec();
    ASSERT_TRUE(e.setCustomer(1));
    EXPECT_EQ(e.priceConversionQuestion(12), "");
    // Neither answer to the conversion question gets past a negative rate. The refusal names the
    // currency and points at the lines field.
    for (const bool convert : {true, false}) {
        const Decision d = e.setItem(0, 11, convert);
        EXPECT_TRUE(d.refused());
        EXPECT_EQ(d.message, "Currency 'Peso' has an Exchange Rate less than zero");
        EXPECT_EQ(d.field, receivables::ARInvLinesField);
    }
    EXPECT_EQ(e.lines()[0].itemId, std::optional<int>(12));
    EXPECT_EQ(e.lines()[0].unitPrice, m("13.50"));
}

// Each save below is refused by the first rule still broken, in this order: customer, empty
// period, period before the fiscal year, no lines, line without an item, missing warehouse.
TEST_P(ARInvoiceEntryTest, SaveChecksInOrderAndWritesHeaderAndLinesTogether)
{
    ARInvoiceEntry e(db());
    e.startNew();
    EXPECT_EQ(e.save().message, "Field 'Customer' must have a value");
    ASSERT_TRUE(e.setCustomer(1));
    ASSERT_TRUE(e.setPeriod(2008, std::nullopt));
    EXPECT_EQ(e.save().message, "Field 'Period' must have a value") << "an empty period is refused before the period rule";
    ASSERT_TRUE(e.setPeriod(2007, 5));
    EXPECT_EQ(e.save().message, "GL Period is prior to current fiscal year \nas defined by \"Your Company\"");
    ASSERT_TRUE(e.setPeriod(2008, 5));
    EXPECT_EQ(e.save().message, "Items have not been entered");
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setQuantity(0, 1));
    EXPECT_EQ(e.save().message, "Field 'Item no.' must have a value...\nMake changes or press Esc to undo");
    EXPECT_EQ(e.checkLine(0).message, "Field 'Item no.' must have a value...\nMake changes or press Esc to undo")
        << "leaving the line runs the same check";
    ASSERT_TRUE(e.setItem(0, 11));
    EXPECT_TRUE(e.checkLine(0).allowed());
    // An unknown warehouse id is accepted when set; only the save checks that it exists.
    ASSERT_TRUE(e.setWarehouse(999));
    EXPECT_EQ(e.save().message, "Warehouse no longer exists");
    ASSERT_TRUE(e.setWarehouse(3));
    // Every refused save above wrote neither a header nor a line.
    EXPECT_EQ(rowCount(db(), "ARInv"), 0) << "nothing written by a refused save";
    EXPECT_EQ(rowCount(db(), "ARInvDet"), 0);

    ASSERT_TRUE(e.appendLine()); // left blank: dropped
    ASSERT_TRUE(e.save());
    EXPECT_EQ(rowCount(db(), "ARInvDet"), 1);
    // Id 0 is the first invoice stored in this fixture; the drill-down test opens the same id.
    const auto stored = receivables::readARInvoice(db(), 0);
    ASSERT_TRUE(stored);
    // One widget with both taxes gives 112.00, and owing starts equal to the amount.
    EXPECT_EQ(stored->header.invoiceAmount, m("112.00"));
    EXPECT_EQ(stored->header.owing, m("112.00"));
    EXPECT_EQ(stored->header.warehouseId, 3);
    // Stored line sequence numbers start at 1.
    EXPECT_EQ(stored->lines[0].seq, 1);
    EXPECT_TRUE(stored->amountsAgree());

    // A second invoice with the same number is refused.
    ARInvoiceEntry e2(db());
    newWidgetInvoice(e2);
    // e2 was given a new number of its own; forcing it to the stored 10001 makes the save fail on
    // the uniqueness rule.
    ASSERT_TRUE(e2.setInvoiceNo("10001"));
    EXPECT_EQ(e2.save().message, "Invoice no. must be unique");
    EXPECT_EQ(rowCount(db(), "ARInv"), 1);
}

TEST_P(ARInvoiceEntryTest, CancelRestoresTheStoredInvoiceAndPostedOnesRefuseChanges)
{
    ARInvoiceEntry e(db());
    newWidgetInvoice(e);
    ASSERT_TRUE(e.appendLine());
    ASSERT_TRUE(e.setItem(1, 12));
    // The stored invoice has two lines: two widgets and three services.
    ASSERT_TRUE(e.setQuantity(1, 3));
    ASSERT_TRUE(e.save());
    const int id = e.header().arInvoiceId;

    ARInvoiceEntry edit(db());
    ASSERT_TRUE(edit.open(id));
    ASSERT_TRUE(edit.deleteLine(0));
    ASSERT_TRUE(edit.deleteLine(0));
    EXPECT_TRUE(edit.lines().isEmpty());
    // Cancel rereads the stored invoice, bringing back both deleted lines and the stored amount.
    edit.cancel();
    EXPECT_EQ(edit.lines().size(), 2);
    EXPECT_EQ(edit.header().invoiceAmount, receivables::readARInvoice(db(), id)->header.invoiceAmount);

    db::Query q(db());
    q.lines() << R"(UPDATE "ARInv" SET "Posted" = :p WHERE "ARInvoiceID" = :id)";
    q.bind("p", true);
    q.bind("id", id);
    // Marks the invoice posted directly in the table; an entry opened after this sees it as
    // posted.
    q.exec();
    ARInvoiceEntry posted(db());
    ASSERT_TRUE(posted.open(id));
    const Decision d = posted.setDescription("changed");
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, receivables::PostedInvoiceMessage);
    // Both header edits and line edits are refused on a posted invoice, with the same message.
    EXPECT_EQ(posted.appendLine().message, receivables::PostedInvoiceMessage);
}

TEST_P(ARInvoiceEntryTest, CopyTakesLinesAndCustomerWithANewNumber)
{
    ARInvoiceEntry e(db());
    newWidgetInvoice(e);
    ASSERT_TRUE(e.setDescription("Spring order"));
    ASSERT_TRUE(e.save());

    ARInvoiceEntry copy(db());
    ASSERT_TRUE(copy.startCopy(e.header().arInvoiceId));
    // The copy takes the next number, 10002, and keeps the source's description and lines. Two
    // widgets give 200 + 10 + 14 = 224.00.
    EXPECT_EQ(copy.header().invoiceNo, "10002");
    EXPECT_EQ(copy.header().description, "Spring order");
    EXPECT_EQ(copy.header().invoiceAmount, m("224.00"));
    ASSERT_TRUE(copy.save());
    EXPECT_EQ(rowCount(db(), "ARInv"), 2);
    // One header and one line for each of the two invoices.
    EXPECT_EQ(rowCount(db(), "ARInvDet"), 2);

    // The item's price changed since: each line asks whether to use the new default.
    db::Query price(db());
    price.lines() << R"(UPDATE "Item" SET "UnitPrice" = :p WHERE "ItemID" = 11)";
    price.bind("p", QVariant::fromValue(m("120.00")));
    price.exec();
    for (bool useDefault : {true, false}) {
        QStringList asked;
        ARInvoiceEntry again(db());
        // The callback is asked once for each line whose item's default price now differs. Only
        // the widget line applies here, and its answer picks 120.00 over the original 100.00.
        ASSERT_TRUE(again.startCopy(e.header().arInvoiceId, [&](const QString& q) {
            asked << q;
            return useDefault;
        }));
        EXPECT_EQ(asked, QStringList{"'Widget' default price is not same as original invoice price.\nUse default price?"});
        EXPECT_EQ(again.lines()[0].unitPrice, useDefault ? m("120.00") : m("100.00"));
        // Whichever price is chosen, the header amounts must still agree with the lines.
        EXPECT_TRUE(again.invoice().amountsAgree());
    }
}

// A copy passes the checks choosing its customer and items makes, before a
// number is taken (a currency whose rate is below zero included); a new
// invoice's save refuses a customer suspended after it was chosen.
TEST_P(ARInvoiceEntryTest, CopyAndNewInvoiceRefuseWhatHasBeenSuspended)
{
    ARInvoiceEntry e(db());
    newWidgetInvoice(e);
    ASSERT_TRUE(e.save());
    const int source = e.header().arInvoiceId;
    auto suspend = [&](const QString& table, const QString& key, int id, bool suspended) {
        db::Query q(db());
        // The table and key names are put into the SQL text, while the flag and the id are bound.
        q.lines() << QStringLiteral(R"(UPDATE "%1" SET "Suspended" = :s WHERE "%2" = :id)").arg(table, key);
        q.bind("s", suspended);
        q.bind("id", id);
        q.exec();
    };
    // The customer in a currency whose rate is below zero (old imported data), or back in its own.
    writeRow(db(), "Currency", {{"CurrencyID", 3}, {"CurrencyName", "Peso"}, {"ExchangeRate", -2.0}});
    // Saved so that inPesos(false) can put customer 1 back in its own currency.
    const QVariant ownCurrency = valueOf(db(), "Customer", "CustomerID", 1, "CurrencyID");
    auto inPesos = [&](bool on) {
        db::Query q(db());
        q.lines() << R"(UPDATE "Customer" SET "CurrencyID" = :c WHERE "CustomerID" = 1)";
        q.bind("c", on ? QVariant(3) : ownCurrency);
        q.exec();
    };
    struct Case {
        const char* message;
        QString field;
        std::function<void(bool)> spoil; // true: the copy is refused; false: put right
    };
    const Case cases[] = {
        {"Customer 'C1: Able' has been suspended", receivables::ARInvCustomerField,
         [&](bool on) { suspend("Customer", "CustomerID", 1, on); }},
        {"Item has been suspended", receivables::ARInvLinesField, [&](bool on) { suspend("Item", "ItemID", 11, on); }},
        {"Currency 'Peso' has an Exchange Rate less than zero", receivables::ARInvLinesField, inPesos},
    };
    // Each accepted copy below takes the next number even though it is cancelled, so the expected
    // number rises by one per case. A refused copy takes none.
    int nextNo = 10002;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Breaks one thing the copy depends on, checks the refusal's message and field, then puts
        // it right and checks that a copy now starts.
        c.spoil(true);
        ARInvoiceEntry copy(db());
        const Decision d = copy.startCopy(source);
        EXPECT_TRUE(d.refused());
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.field, c.field);
        c.spoil(false);
        ARInvoiceEntry next(db());
        ASSERT_TRUE(next.startCopy(source));
        EXPECT_EQ(next.header().invoiceNo, QString::number(nextNo++)) << "the refused copy took no number";
        next.cancel();
    }
    // Only the source invoice is stored: no copy was ever saved.
    EXPECT_EQ(rowCount(db(), "ARInv"), 1);

    ARInvoiceEntry late(db());
    newWidgetInvoice(late);
    // The customer is suspended after it was chosen, so the refusal comes from save's own check,
    // not from setCustomer.
    suspend("Customer", "CustomerID", 1, true);
    const Decision d = late.save();
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, "Customer 'C1: Able' has been suspended");
    EXPECT_EQ(d.field, receivables::ARInvCustomerField);
    EXPECT_EQ(rowCount(db(), "ARInv"), 1);
    // Customer 1 is still suspended here, yet the stored invoice saves a change.
    ARInvoiceEntry stored(db());
    ASSERT_TRUE(stored.open(source));
    ASSERT_TRUE(stored.setDescription("changed"));
    EXPECT_TRUE(stored.save().allowed()) << "a stored invoice keeps its customer";
}

// The window over the entry: a customer chosen, a line filled in the grid,
// the taxes label and the amounts, OK writing the invoice.
TEST_P(ARInvoiceEntryTest, WindowEntersAndSavesAnInvoice)
{
    // No expectations are scripted, so any message during this test fails it instead of waiting
    // for an answer.
    ScriptedPrompt p;
    // The QPointer turns null when the window is deleted, which is how the test sees that OK
    // closed it.
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Invoice");
    EXPECT_EQ(form->cboWarehouse->currentText(), "Main");
    // Row 0 is Able; choosing it sets the number in the title, the terms and the ship-to name.
    test::chooseRow(form->customer->combo, 0, true); // Able
    EXPECT_EQ(form->windowTitle(), "Invoice 10001");
    EXPECT_EQ(form->lblTerms->text(), "Terms: 2% 10   Net 30");
    EXPECT_EQ(form->editShipToName->text(), "Same");

    form->appendLine();
    ASSERT_EQ(form->DBGrid1->rowCount(), 1);
    // The item is set on the entry directly, and fillGrid copies the entry's lines into the grid.
    ASSERT_TRUE(form->entry().setItem(0, 11));
    form->fillGrid();
    form->DBGrid1->item(0, 0)->setText("3");
    // Lets the edited quantity cell reach the entry before the amounts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DBGrid1->item(0, 4)->text(), "300.00");
    EXPECT_EQ(form->lblTaxes->text(), "GST: 15.00     PST: 21.00");
    // Three widgets: 300.00 plus GST 15.00 plus PST 21.00 gives 336.00.
    EXPECT_EQ(form->editInvoiceAmount->text(), "336.00");

    form->btnOKClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull()) << "OK closes the window";
    const auto stored = receivables::readARInvoice(db(), 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->header.invoiceAmount, m("336.00"));
    EXPECT_EQ(stored->lines.size(), 1);
}

// Ledger history's drill-down opens the invoice through the window registry;
// a posted invoice shows POSTED and refuses a change with the message.
TEST_P(ARInvoiceEntryTest, DrillDownOpensAnInvoiceAndPostedOnesStayUnchanged)
{
    // Registers the receivables windows so openDocumentWindow can create frmARInvoice by name.
    receivables::registerReceivablesWindows();
    {
        ARInvoiceEntry e(db());
        newWidgetInvoice(e);
        ASSERT_TRUE(e.save());
    }
    // No invoice has id 5, so opening it reports NotFound.
    EXPECT_EQ(shell::openDocumentWindow("frmARInvoice", 5), shell::DocumentOpen::NotFound);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window of the missing invoice is freed
    ASSERT_EQ(shell::openDocumentWindow("frmARInvoice", 0), shell::DocumentOpen::Shown) << "ID 0 is an invoice";
    EXPECT_TRUE(receivables::arInvoiceEntryWindowOpen());
    QPointer<receivables::TfrmARInvoice> form = ui::findWindow<receivables::TfrmARInvoice>("frmARInvoice");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Invoice 10001");
    EXPECT_FALSE(form->lblPosted->isVisible());
    // The stored invoice has two widgets: GST 10.00 and PST 14.00.
    EXPECT_EQ(form->lblTaxes->text(), "GST: 10.00     PST: 14.00");
    form->close();
    // Flushes the deferred delete so the window is gone before checking that no entry window is
    // open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(receivables::arInvoiceEntryWindowOpen());

    db::Query q(db());
    // The UPDATE has no WHERE clause, so it marks every invoice posted; only one exists here.
    q.lines() << R"(UPDATE "ARInv" SET "Posted" = :p)";
    q.bind("p", true);
    q.exec();
    ASSERT_EQ(shell::openDocumentWindow("frmARInvoice", 0), shell::DocumentOpen::Shown);
    form = ui::findWindow<receivables::TfrmARInvoice>("frmARInvoice");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->lblPosted->isVisible());
    {
        ScriptedPrompt p;
        p.expect(receivables::PostedInvoiceMessage);
        QTest::keyClicks(form->editDescription, "x");
    }
    // The typed character never reached the stored invoice.
    EXPECT_EQ(receivables::readARInvoice(db(), 0)->header.description, "");
    {
        ScriptedPrompt p; // nothing changed: closes without a question
        form->close();
    }
}

TEST_P(ARInvoiceEntryTest, ClosingAChangedInvoiceAsksAndNoDiscards)
{
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    {
        ScriptedPrompt p; // untouched: closes silently
        form->close();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull());

    // A line appended and taken back untouched changes nothing either.
    form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    // Made active so that focus changes inside the window fire their focus handlers.
    QApplication::setActiveWindow(form);
    form->appendLine();
    form->editDescription->setFocus();
    QCoreApplication::processEvents();
    // Moving focus from the grid to the description dropped the untouched appended line.
    ASSERT_TRUE(form->entry().lines().isEmpty());
    {
        ScriptedPrompt p;
        form->close();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull());

    form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    QTest::keyClicks(form->editDescription, "Spring");
    {
        ScriptedPrompt p;
        // Answering No to the save question closes the window without writing, so no invoice row
        // exists.
        p.expect("Do you want to save changes?", ui::No);
        form->close();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(rowCount(db(), "ARInv"), 0);
}

// The lines grid's Enter, Tab, Shift+Tab and Page Down, with the window
// maximised and not; the item columns open the item lookup.
TEST_P(ARInvoiceEntryTest, GridKeysFollowTheWindowsTable)
{
    ScriptedPrompt p;
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    QApplication::setActiveWindow(form);
    test::chooseRow(form->customer->combo, 0, true);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(form->entry().appendLine());
        ASSERT_TRUE(form->entry().setItem(i, 11));
        ASSERT_TRUE(form->entry().setQuantity(i, 1));
    }
    form->fillGrid();
    documents::LineGrid* grid = form->DBGrid1;
    using C = receivables::ARInvColumn;
    // Grid column indices taken from the column enum, so the cases below name cells as (row,
    // column).
    const int qty = int(C::Quantity), item = int(C::Item), desc = int(C::Description), price = int(C::UnitPrice), amount = int(C::Amount),
              ovDesc = int(C::OvDesc);
    auto cell = [grid] { return std::make_pair(grid->currentRow(), grid->currentColumn()); };
    auto press = [](int key) {
        // Backtab is sent with Shift held, as a real Shift+Tab would be. The key goes to whatever
        // widget has focus, which may be a cell editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
    };
    // Each case sets the window state, puts the cursor on one cell, presses a key and expects
    // another cell. Maximised, the override description column is part of the Enter and Shift+Tab
    // path. Enter on the unit price or amount moves to it rather than to the next line.
    const struct {
        const char* action;
        bool maximised;
        std::pair<int, int> from;
        int key;
        std::pair<int, int> to;
    } cases[] = {
        {"Enter from the quantity", false, {0, qty}, Qt::Key_Return, {0, item}},
        {"Enter from the item", false, {0, item}, Qt::Key_Return, {0, desc}},
        {"Enter from the description", false, {0, desc}, Qt::Key_Return, {0, price}},
        {"Enter from the unit price", false, {0, price}, Qt::Key_Return, {1, qty}},
        {"Enter from the amount", false, {0, amount}, Qt::Key_Return, {1, qty}},
        {"Tab from the unit price", false, {0, price}, Qt::Key_Tab, {1, qty}},
        {"Tab from the quantity", false, {0, qty}, Qt::Key_Tab, {0, item}},
        {"Shift+Tab from the first column", false, {1, qty}, Qt::Key_Backtab, {0, price}},
        {"maximised, Enter from the unit price", true, {0, price}, Qt::Key_Return, {0, ovDesc}},
        {"maximised, Enter from the override", true, {0, ovDesc}, Qt::Key_Return, {1, qty}},
        {"maximised, Enter from the amount", true, {0, amount}, Qt::Key_Return, {0, ovDesc}},
        {"maximised, Tab from the unit price", true, {0, price}, Qt::Key_Tab, {0, amount}},
        {"maximised, Shift+Tab from the first column", true, {1, qty}, Qt::Key_Backtab, {0, ovDesc}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        form->setWindowState(c.maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        grid->setFocus();
        grid->setCurrentCell(c.from.first, c.from.second);
        press(c.key);
        EXPECT_EQ(cell(), c.to);
        // None of these moves may append or drop a line: all start on row 0, or on row 1's first
        // column going back.
        EXPECT_EQ(form->entry().lines().size(), 2);
    }
    form->setWindowState(Qt::WindowNoState);

    // Enter from the unit price of the last line appends one; Shift+Tab from
    // its first column takes the untouched line back instead.
    grid->setFocus();
    // Enter on the unit price of the last line appends a third line and lands on its quantity.
    // Shift+Tab from that untouched line removes it again.
    grid->setCurrentCell(1, price);
    press(Qt::Key_Return);
    EXPECT_EQ(form->entry().lines().size(), 3);
    EXPECT_EQ(cell(), std::make_pair(2, qty));
    press(Qt::Key_Backtab);
    EXPECT_EQ(form->entry().lines().size(), 2);
    EXPECT_EQ(cell(), std::make_pair(1, qty));

    // Shift+Tab in the first cell goes to the warehouse; Page Down there
    // (not the combo's own) comes back to the first line, and in the grid
    // appends.
    grid->setCurrentCell(0, qty);
    // Shift+Tab in the grid's first cell leaves the grid for the warehouse combo. The combo must
    // not take Page Down as a change of selection, hence the check that it still shows Main.
    press(Qt::Key_Backtab);
    EXPECT_TRUE(form->cboWarehouse->hasFocus());
    press(Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(form->cboWarehouse->currentText(), "Main");
    EXPECT_EQ(cell(), std::make_pair(0, qty));
    // Page Down inside the grid appends a line and moves to its quantity.
    press(Qt::Key_PageDown);
    EXPECT_EQ(form->entry().lines().size(), 3);
    EXPECT_EQ(cell(), std::make_pair(2, qty));

    // A digit typed on the unit price starts the price, not a lookup.
    form->editDescription->setFocus(); // the grid at rest: no cell editor open
    grid->setFocus();
    grid->setCurrentCell(0, price);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // A digit typed on the unit price opens the cell editor, which then holds the digit.
    press(Qt::Key_7);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->text().endsWith("7")) << editor->text().toStdString();
    // Escape leaves the cell editor.
    press(Qt::Key_Escape);

    // A click on an item cell opens the item lookup under it.
    QString lookup;
    // A zero-delay timer runs inside the lookup's modal loop; it records the modal's title and
    // closes it, so the click below returns.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            lookup = modal->windowTitle();
            modal->close();
        }
    });
    grid->setCurrentCell(0, desc);
    emit grid->cellClicked(0, desc);
    EXPECT_EQ(lookup, "Item");
    EXPECT_EQ(form->entry().lines().at(0).itemId, 11) << "closing the lookup keeps the item";
    // Discards the entry's changes first, so closing raises no save question that the prompt would
    // reject.
    form->entry().cancel();
    form->close();
}

// A suspended item picked in the lookup is refused and the line keeps its
// item; picked by its description, the message names it and the grid goes
// to the item column.
TEST_P(ARInvoiceEntryTest, ASuspendedItemPickedInTheLookupIsRefused)
{
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    test::chooseRow(form->customer->combo, 0, true);
    ASSERT_TRUE(form->entry().appendLine());
    ASSERT_TRUE(form->entry().setItem(0, 11));
    form->fillGrid();
    using C = receivables::ARInvColumn;
    // Queued to run once the lookup dialog's modal loop starts; it picks suspended item 13 and
    // presses OK.
    auto pickSuspended = [] {
        QTimer::singleShot(0, [] {
            inventory::TfrmItemSearch* dlg = inventory::TfrmItemSearch::instance();
            dlg->LocateItemID(13);
            dlg->btnOK->click();
        });
    };
    const struct {
        C column;
        const char* message;
        C after;
    } cases[] = {
        {C::Item, "Item has been suspended", C::Item},
        {C::Description, "Item 'X-1: Old' has been suspended", C::Item},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The cursor starts on quantity so the last check can tell whether the refusal moved it.
        form->DBGrid1->setCurrentCell(0, int(C::Quantity));
        ScriptedPrompt p;
        p.expect(c.message);
        pickSuspended();
        form->lookup(0, int(c.column));
        EXPECT_EQ(form->entry().lines().at(0).itemId, 11);
        EXPECT_EQ(form->DBGrid1->item(0, int(C::Item))->text(), "W-1");
        // A pick from the item column leaves the cursor where it was. A pick from the description
        // names the item in the message and moves the cursor to the item column.
        EXPECT_EQ(form->DBGrid1->currentColumn(), c.column == C::Description ? int(c.after) : int(C::Quantity));
    }
    form->entry().cancel();
    form->close();
}

// Leaving the grid for another control takes back a new line left
// untouched, also when it is the first line; a filled line stays.
TEST_P(ARInvoiceEntryTest, LeavingTheGridDropsAnUntouchedNewLine)
{
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    QApplication::setActiveWindow(form);
    test::chooseRow(form->customer->combo, 0, true);
    // Appending through the window focuses the grid, as the next assertion requires.
    form->appendLine();
    ASSERT_EQ(form->entry().lines().size(), 1);
    ASSERT_EQ(QApplication::focusWidget(), form->DBGrid1);
    form->editDescription->setFocus();
    QCoreApplication::processEvents();
    // Leaving the grid dropped the only line, untouched, from both the entry and the grid.
    EXPECT_TRUE(form->entry().lines().isEmpty());
    EXPECT_EQ(form->DBGrid1->rowCount(), 0);

    form->appendLine();
    ASSERT_TRUE(form->entry().setItem(0, 11));
    form->fillGrid();
    form->appendLine();
    ASSERT_EQ(form->entry().lines().size(), 2);
    // The second line is untouched and is dropped when focus leaves; the first holds an item and
    // stays.
    form->editDescription->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->entry().lines().size(), 1);
    EXPECT_EQ(form->entry().lines().at(0).itemId, 11);
    EXPECT_EQ(form->DBGrid1->rowCount(), 1);
    form->entry().cancel();
    form->close();
}

// On its first show the window holds exactly five lines in view, above the
// horizontal scroll bar; choosing the customer (which shows its address and
// terms) takes none of that room.
TEST_P(ARInvoiceEntryTest, FirstShowHoldsFiveLines)
{
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    QCoreApplication::processEvents();
    auto rowsInView = [&] {
        QCoreApplication::processEvents();
        // Rows in view are the viewport height divided by the default row height. Exactly 5.0
        // means the viewport holds five whole rows.
        return double(form->DBGrid1->viewport()->height()) / form->DBGrid1->verticalHeader()->defaultSectionSize();
    };
    EXPECT_DOUBLE_EQ(rowsInView(), 5.0);
    EXPECT_TRUE(form->DBGrid1->horizontalScrollBar()->isVisible()) << "the override description lies beyond the normal width";
    test::chooseRow(form->customer->combo, 0, true);
    EXPECT_TRUE(form->lblTerms->isVisible());
    // The terms label is now shown, yet the grid still holds five rows.
    EXPECT_DOUBLE_EQ(rowsInView(), 5.0);
    form->entry().cancel();
    form->close();
}

// The window shows the customer's currency and its current rate; without a
// customer neither shows.
TEST_P(ARInvoiceEntryTest, WindowShowsTheCustomersCurrencyAndRate)
{
    writeRow(db(), "Currency", {{"CurrencyID", 2}, {"CurrencyName", "Far"}, {"ExchangeRate", 1.35}});
    db::Query q(db());
    q.lines() << R"(UPDATE "Customer" SET "CurrencyID" = :c WHERE "CustomerID" = 1)";
    q.bind("c", 2);
    q.exec();
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    EXPECT_FALSE(form->lblCurrency->isVisible());
    EXPECT_FALSE(form->lblExchangeRate->isVisible());
    test::chooseRow(form->customer->combo, 0, true); // Able, in Far
    EXPECT_TRUE(form->lblCurrency->isVisible());
    EXPECT_EQ(form->lblCurrency->text(), "Currency: Far");
    EXPECT_EQ(form->lblExchangeRate->text(), "Exchange Rate: 1.35");
    // Clearing the customer hides both the currency and the rate labels.
    form->customer->clearCustomer();
    EXPECT_FALSE(form->lblCurrency->isVisible());
    EXPECT_FALSE(form->lblExchangeRate->isVisible());
    // A currency without a stored rate (the home currency) shows no rate.
    writeRow(db(), "Currency", {{"CurrencyID", 3}, {"CurrencyName", "Home"}});
    q.bind("c", 3);
    q.exec();
    // The customer is chosen again so the window reads its new currency, which has no rate.
    test::chooseRow(form->customer->combo, 0, true);
    EXPECT_EQ(form->lblCurrency->text(), "Currency: Home");
    EXPECT_FALSE(form->lblExchangeRate->isVisible());
    form->entry().cancel();
    form->close();
}

// Delete in the warehouse combo empties the warehouse, so OK stops on it; on a
// posted invoice it shows the posted-invoice message and changes nothing.
TEST_P(ARInvoiceEntryTest, DeleteInTheWarehouseComboEmptiesIt)
{
    ScriptedPrompt quiet; // a question not scripted below fails the test, never waits on a box
    QPointer<receivables::TfrmARInvoice> form = new receivables::TfrmARInvoice(db());
    form->newInvoice();
    form->show();
    test::chooseRow(form->customer->combo, 0, true);
    ASSERT_TRUE(form->entry().appendLine());
    ASSERT_TRUE(form->entry().setItem(0, 11));
    ASSERT_TRUE(form->entry().setQuantity(0, 1));
    form->fillGrid();
    ASSERT_EQ(form->cboWarehouse->currentText(), "Main");
    // Delete in the combo clears the header's warehouse and leaves no row chosen.
    QTest::keyClick(form->cboWarehouse, Qt::Key_Delete);
    EXPECT_FALSE(form->entry().header().warehouseId.has_value());
    EXPECT_EQ(test::chosenRow(form->cboWarehouse), -1);
    {
        ScriptedPrompt p;
        p.expect("Warehouse no longer exists");
        // OK with no warehouse shows the scripted message; the window stays open and nothing is
        // saved.
        form->btnOKClick();
    }
    ASSERT_FALSE(form.isNull()) << "the window stays open on the refusal";
    EXPECT_EQ(rowCount(db(), "ARInv"), 0);
    // Row 1 is Zeta (id 3), since the combo lists warehouses by name.
    test::chooseRow(form->cboWarehouse, 1, true);
    EXPECT_EQ(form->entry().header().warehouseId, 3);
    form->btnOKClick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isNull()) << "OK saved the invoice and closed the window";
    const std::optional<receivables::ARInvoice> saved = receivables::readARInvoice(db(), 0);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->header.warehouseId, 3);

    db::Query q(db());
    q.lines() << R"(UPDATE "ARInv" SET "Posted" = :p)";
    q.bind("p", true);
    q.exec();
    form = new receivables::TfrmARInvoice(db());
    // Opens invoice 0 after it was marked posted, so the combo's Delete must be refused.
    ASSERT_TRUE(form->openInvoice(0));
    form->show();
    {
        ScriptedPrompt p;
        p.expect(receivables::PostedInvoiceMessage);
        QTest::keyClick(form->cboWarehouse, Qt::Key_Delete);
    }
    // The refused Delete left both the header's warehouse and the combo's text unchanged.
    EXPECT_EQ(form->entry().header().warehouseId, 3);
    EXPECT_EQ(form->cboWarehouse->currentText(), "Zeta");
    {
        ScriptedPrompt p; // nothing changed: closes without a question
        form->close();
    }
}

// Instantiates every TEST_P above once for each of the two engines.
KT7_BOTH_ENGINES(ARInvoiceEntryTest);

} // namespace
} // namespace kt7::test
