// The vendor's and customer's address and terms as the document windows show
// them beside the party: the AP invoice and AP cheque for vendors, the AR
// invoice and AR payment for customers, each worded as the lookups word them.
#include "ReceivablesFixture.h"
#include "support/LookupChoice.h"
#include "support/SampleCompanyFixture.h"

#include "parties/PartyNumberEdit.h"
#include "payables/APChequeForm.h"
#include "payables/APInvoiceForm.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/CustomerNumberEdit.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Placement.h"
#include "shell/LookUpsData.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace kt7::test {
namespace {

// The AR invoice's own terms: C.O.D. first, else the discount and net days
// (no delay); empty days read as 0.
TEST(ARInvoiceTermsText, WordedAsTheInvoiceWordsThem)
{
    struct Case {
        const char* what;
        bool cod;
        double discPC;
        std::optional<int> discDays, netDays;
        QString expected;
    };
    const Case cases[] = {
        {"discount and net", false, 2, 10, 30, "Terms: 2% 10   Net 30"},
        {"nothing", false, 0, std::nullopt, std::nullopt, "Terms: Net 0"},
        {"no discount: its days do not show", false, 0, 10, 45, "Terms: Net 45"},
        {"a discount with empty days", false, 1.5, std::nullopt, 30, "Terms: 1.5% 0   Net 30"},
        {"C.O.D. whatever the discount and days", true, 2, 10, 30, "Terms: C.O.D."},
        {"C.O.D. without terms", true, 0, std::nullopt, std::nullopt, "Terms: C.O.D."},
        {"cut to 60", false, 1.0 / 3, -2147483647, -2147483647,
         QString("Terms: 0.3333333333333333% -2147483647   Net -2147483647").left(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(receivables::termsText(c.cod, c.discPC, c.discDays, c.netDays).toStdString(), c.expected.toStdString());
    }
}

struct VendorCase {
    const char* what;
    int vendorId;
    QString address, terms;
};

struct CustomerCase {
    const char* what;
    int customerId;
    QString address, shipToAddress, terms;
};

// The generic sample company (its vendor 1006 among the parties) with a few
// parties of its own, on each engine; each party has an AP or AR invoice and a
// cheque or payment to open.
class PartyTextsWindows : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        sample_ = std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Germany"), GetParam());
        bank_ = firstValue(db(), R"(SELECT MIN("BankID") FROM "Bank")").toInt();
        currency_ = firstValue(db(), R"(SELECT MIN("CurrencyID") FROM "Currency")").toInt();
        warehouse_ = firstValue(db(), R"(SELECT MIN("WarehouseID") FROM "Warehse")").toInt();

        // No terms and no first line: only a city.
        insertRow(
            db(), "Vendor",
            {{"VendorID", 30001}, {"VendorNo", "T1"}, {"VendorName", "Town Only"}, {"City", "Springfield"}, {"CurrencyID", currency_}});
        // An address past 100 characters whose 100th character is the first
        // half of a letter written with its accent.
        insertRow(db(), "Vendor",
                  {{"VendorID", 30002},
                   {"VendorNo", "T2"},
                   {"VendorName", "Long Address"},
                   {"AddressLine1", QString(35, 'a')},
                   {"AddressLine2", QString(35, 'b')},
                   {"City", QString(QString(25, 'c') + QStringLiteral("e\u0301ville"))},
                   {"StateProv", "ZN"},
                   {"DiscPC", 1.5},
                   {"DiscDays", 15},
                   {"NetDays", 45},
                   {"DelayDays", 3},
                   {"CurrencyID", currency_}});
        // An empty first line, discount terms with empty discount days, a
        // ship-to address without its first line.
        insertRow(db(), "Customer",
                  {{"CustomerID", 30001},
                   {"CustomerNo", "T1"},
                   {"CustomerName", "No First Line"},
                   {"AddressLine2", "Unit 4"},
                   {"City", "Springfield"},
                   {"StateProv", "IL"},
                   {"ZipCode", "62701"},
                   {"Country", "USA"},
                   {"ShipToName", "Dock"},
                   {"ShipToCity", "Shelbyville"},
                   {"DiscPC", 1.5},
                   {"NetDays", 30},
                   {"CurrencyID", currency_}});
        // An address past 100 characters, cash on delivery.
        insertRow(db(), "Customer",
                  {{"CustomerID", 30002},
                   {"CustomerNo", "T2"},
                   {"CustomerName", "Long Address"},
                   {"AddressLine1", "Attn: Accounts Payable Department"},
                   {"AddressLine2", "Riverside Commerce Park, Building 7"},
                   {"City", "Saint-Jean-sur-Richelieu"},
                   {"StateProv", "QC"},
                   {"ZipCode", "J3B 7B5"},
                   {"Country", "Canada"},
                   {"ShipToAddressLine1", "Receiving, Door 14"},
                   {"ShipToAddressLine2", "Riverside Commerce Park, Building 9"},
                   {"ShipToCity", "Saint-Jean-sur-Richelieu"},
                   {"ShipToStateProv", "QC"},
                   {"ShipToZipCode", "J3B 7B6"},
                   {"ShipToCountry", "Canada"},
                   {"DiscPC", 2.0},
                   {"DiscDays", 10},
                   {"NetDays", 30},
                   {"COD", true},
                   {"CurrencyID", currency_}});
    }
    void TearDown() override
    {
        deleteOpenWindows();
        shell::dmLookUps().closeAll();
        sample_.reset();
    }
    db::Database& db() { return sample_->db(); }

    // An AP invoice and an AP cheque of the vendor; their IDs.
    std::pair<int, int> vendorDocuments(int vendorId)
    {
        const int invoice = nextId(db(), "APInv", "APInvoiceID");
        insertRow(db(), "APInv",
                  {{"APInvoiceID", invoice},
                   {"VendorID", vendorId},
                   {"InvoiceNo", QStringLiteral("PT%1").arg(invoice)},
                   {"InvoiceDate", sample_->today()},
                   {"CurrencyID", currency_}});
        const int cheque = nextId(db(), "APCheq", "ChequeID");
        insertRow(db(), "APCheq", {{"ChequeID", cheque}, {"VendorID", vendorId}, {"BankID", bank_}, {"ChequeDate", sample_->today()}});
        return {invoice, cheque};
    }
    // An AR invoice of the customer, with the customer's terms as choosing it
    // copies them, and an AR payment; their IDs.
    std::pair<int, int> customerDocuments(int customerId)
    {
        db::Query c(db());
        c.lines() << R"(SELECT "DiscPC", "DiscDays", "NetDays", "COD" FROM "Customer" WHERE "CustomerID" = :id)";
        c.bind("id", customerId);
        c.open();
        EXPECT_TRUE(c.next());
        const int invoice = nextId(db(), "ARInv", "ARInvoiceID");
        insertRow(db(), "ARInv",
                  {{"ARInvoiceID", invoice},
                   {"CustomerID", customerId},
                   {"InvoiceNo", QStringLiteral("PT%1").arg(invoice)},
                   {"InvoiceDate", sample_->today()},
                   {"WarehouseID", warehouse_},
                   {"CurrencyID", currency_},
                   {"DiscPC", c.value("DiscPC")},
                   {"DiscDays", c.value("DiscDays")},
                   {"NetDays", c.value("NetDays")},
                   {"COD", c.value("COD")}});
        const int payment = nextId(db(), "ARPmt", "PaymentID");
        insertRow(db(), "ARPmt",
                  {{"PaymentID", payment},
                   {"CustomerID", customerId},
                   {"BankID", bank_},
                   {"ChequeNo", QStringLiteral("PT%1").arg(payment)},
                   {"PaymentDate", sample_->today()}});
        return {invoice, payment};
    }
    // The text of a label of the window, which must be shown.
    static std::string label(QWidget* window, const char* name)
    {
        auto* l = window->findChild<QLabel*>(name);
        EXPECT_TRUE(l) << name;
        if (!l) return "<missing>";
        EXPECT_TRUE(l->isVisible()) << name;
        return l->text().toStdString();
    }

    std::unique_ptr<SampleCompanyFixture> sample_;
    int bank_ = 0, currency_ = 0, warehouse_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Engines, PartyTextsWindows, bothEngines(), engineName);

TEST_P(PartyTextsWindows, VendorsBesideTheAPInvoiceAndTheAPCheque)
{
    const QString longAddress = QString(35, 'a') + ", " + QString(35, 'b') + ", " + QString(25, 'c'); // cut before the "é"
    const VendorCase cases[] = {
        {"sample vendor 1006", 10005, "Hafenstrasse 12, Velden, ZN, 40512, Znadroland", "Terms: 2% 10   Net 30   Delay 7"},
        {"no terms and no first line", 30001, ", Springfield", "Terms: Net 0   Delay 0"},
        {"an address past 100 characters", 30002, longAddress, "Terms: 1.5% 15   Net 45   Delay 3"},
    };
    ScriptedPrompt prompt;
    for (const VendorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [invoiceId, chequeId] = vendorDocuments(c.vendorId);

        auto* invoice = new payables::TfrmAPInvoice(db());
        ASSERT_TRUE(invoice->openInvoice(invoiceId));
        invoice->show();
        EXPECT_EQ(label(invoice, "lblAddress"), c.address.toStdString());
        EXPECT_EQ(label(invoice, "lblTerms"), c.terms.toStdString());
        invoice->btnCancelClick();

        auto* cheque = new payables::TfrmAPCheque;
        ASSERT_TRUE(cheque->locateCheque(chequeId));
        cheque->show();
        EXPECT_EQ(label(cheque, "lblAddress"), c.address.toStdString());
        EXPECT_EQ(label(cheque, "lblTerms"), c.terms.toStdString());
        cheque->btnCancelClick();

        // The lookups' calculated fields say the same.
        db::Table& vendors = shell::dmLookUps().tblVendor();
        ASSERT_TRUE(vendors.locate({"VendorID"}, {c.vendorId}));
        EXPECT_EQ(vendors.asString("Address").toStdString(), c.address.toStdString());
        EXPECT_EQ(vendors.asString("Terms").toStdString(), c.terms.toStdString());
    }
}

TEST_P(PartyTextsWindows, CustomersBesideTheARInvoiceAndTheARPayment)
{
    const QString longAddress =
        QString("Attn: Accounts Payable Department, Riverside Commerce Park, Building 7, Saint-Jean-sur-Richelieu, QC, J3B 7B5, Canada")
            .left(100);
    const QString longShipTo =
        QString("Receiving, Door 14, Riverside Commerce Park, Building 9, Saint-Jean-sur-Richelieu, QC, J3B 7B6, Canada").left(100);
    const CustomerCase cases[] = {
        {"an empty first line", 30001, ", Unit 4, Springfield, IL, 62701, USA", ", Shelbyville", "Terms: 1.5% 0   Net 30"},
        {"an address past 100 characters", 30002, longAddress, longShipTo, "Terms: C.O.D."},
    };
    ASSERT_EQ(longAddress.size(), 100);
    ASSERT_EQ(longShipTo.size(), 100);
    ScriptedPrompt prompt;
    for (const CustomerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [invoiceId, paymentId] = customerDocuments(c.customerId);

        auto* invoice = new receivables::TfrmARInvoice(db());
        ASSERT_TRUE(invoice->openInvoice(invoiceId));
        invoice->show();
        EXPECT_EQ(label(invoice, "lblAddress"), c.address.toStdString());
        EXPECT_EQ(label(invoice, "lblShipToAddress"), c.shipToAddress.toStdString());
        EXPECT_EQ(label(invoice, "lblTerms"), c.terms.toStdString());
        invoice->btnCancelClick();

        auto* payment = new receivables::TfrmARPayment;
        ASSERT_TRUE(payment->locatePayment(paymentId));
        payment->show();
        EXPECT_EQ(label(payment, "txtAddress"), c.address.toStdString());
        payment->btnCancelClick();

        db::Table& customers = shell::dmLookUps().tblCustomer();
        ASSERT_TRUE(customers.locate({"CustomerID"}, {c.customerId}));
        EXPECT_EQ(customers.asString("Address").toStdString(), c.address.toStdString());
        EXPECT_EQ(customers.asString("ShipToAddress").toStdString(), c.shipToAddress.toStdString());
    }
}

// The window laid out again after a change, as the event loop would.
void settle(QWidget* window)
{
    QApplication::processEvents();
    window->layout()->activate();
}

// Cancel: the window closes, its document as stored.
void cancel(QWidget* window)
{
    auto* button = window->findChild<QPushButton*>("btnCancel");
    ASSERT_NE(button, nullptr);
    button->click();
}

// The text a tool tip shows: read as markup when it looks like markup, as a
// tool tip reads it.
QString shownToolTip(const QWidget* w)
{
    QTextDocument shown;
    if (Qt::mightBeRichText(w->toolTip())) shown.setHtml(w->toolTip());
    else shown.setPlainText(w->toolTip());
    return shown.toPlainText();
}

ui::ElidedLabel* elidedLabel(QWidget* window, const char* name)
{
    auto* label = qobject_cast<ui::ElidedLabel*>(window->findChild<QLabel*>(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
}

// A label of the window after a party with a long address was chosen: its
// whole text readable, what it shows no wider than the room the window gives it.
void expectFitted(QWidget* window, const char* name, const QString& text)
{
    SCOPED_TRACE(name);
    auto* label = elidedLabel(window, name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), text.toStdString());
    EXPECT_EQ(shownToolTip(label).toStdString(), text.toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), label->contentsRect().width());
    if (label->shownText() != text) {
        EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
        EXPECT_TRUE(text.startsWith(label->shownText().chopped(1)));
    }
}

// Each document window opened on a party with a short address keeps its
// width when a party with a 100-character address is chosen in it; the
// address, terms and ship-to labels fit the window, their whole texts kept.
// Widened, the window shows each of them whole.
TEST_P(PartyTextsWindows, ALongAddressChosenKeepsTheWindowsWidthAndAWiderOneShowsItWhole)
{
    const QString vendorAddress = QString(35, 'a') + ", " + QString(35, 'b') + ", " + QString(25, 'c');
    const QString customerAddress =
        QString("Attn: Accounts Payable Department, Riverside Commerce Park, Building 7, Saint-Jean-sur-Richelieu, QC, J3B 7B5, Canada")
            .left(100);
    const QString customerShipTo =
        QString("Receiving, Door 14, Riverside Commerce Park, Building 9, Saint-Jean-sur-Richelieu, QC, J3B 7B6, Canada").left(100);
    ASSERT_EQ(customerAddress.size(), 100);
    const auto [apInvoiceId, chequeId] = vendorDocuments(30001);
    const auto [arInvoiceId, paymentId] = customerDocuments(30001);

    struct Case {
        const char* window;
        std::function<QWidget*()> open; // on the document of the party with a short address
        std::vector<std::pair<const char*, QString>> labels;
    };
    const Case cases[] = {
        {"AP invoice",
         [&, id = apInvoiceId]() -> QWidget* {
             auto* w = new payables::TfrmAPInvoice(db());
             return w->openInvoice(id) ? w : nullptr;
         },
         {{"lblAddress", vendorAddress}, {"lblTerms", "Terms: 1.5% 15   Net 45   Delay 3"}}},
        {"AP cheque",
         [&, id = chequeId]() -> QWidget* {
             auto* w = new payables::TfrmAPCheque;
             return w->locateCheque(id) ? w : nullptr;
         },
         {{"lblAddress", vendorAddress}, {"lblTerms", "Terms: 1.5% 15   Net 45   Delay 3"}}},
        {"AR invoice",
         [&, id = arInvoiceId]() -> QWidget* {
             auto* w = new receivables::TfrmARInvoice(db());
             return w->openInvoice(id) ? w : nullptr;
         },
         {{"lblAddress", customerAddress}, {"lblShipToAddress", customerShipTo}, {"lblTerms", "Terms: C.O.D."}}},
        {"AR payment",
         [&, id = paymentId]() -> QWidget* {
             auto* w = new receivables::TfrmARPayment;
             return w->locatePayment(id) ? w : nullptr;
         },
         {{"txtAddress", customerAddress}}},
    };
    ScriptedPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        window->show();
        settle(window);
        const int width = window->width();
        auto* party = window->findChild<parties::PartyNumberEdit*>();
        ASSERT_NE(party, nullptr);
        ASSERT_TRUE(test::takeKey(party->combo, 30002));
        settle(window);
        EXPECT_EQ(window->width(), width);
        for (const auto& [name, text] : c.labels) expectFitted(window, name, text);
        window->resize(width + 900, window->height());
        settle(window);
        for (const auto& [name, text] : c.labels) {
            SCOPED_TRACE(name);
            auto* label = elidedLabel(window, name);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->shownText().toStdString(), text.toStdString());
        }
        cancel(window);
    }
    // The AP cheque at its width shows the address cut.
    auto* cheque = new payables::TfrmAPCheque;
    ASSERT_TRUE(cheque->locateCheque(chequeId));
    cheque->show();
    auto* address = cheque->findChild<ui::ElidedLabel*>("lblAddress");
    ASSERT_NE(address, nullptr);
    auto* vendor = cheque->findChild<parties::PartyNumberEdit*>();
    ASSERT_TRUE(test::takeKey(vendor->combo, 30002));
    settle(cheque);
    EXPECT_TRUE(address->shownText().endsWith(QChar(0x2026))) << address->shownText().toStdString();
    cancel(cheque);
}

// A customer typed into the AR invoice's customer combo, then the next one
// taken: the window keeps its width past one with a long address too.
TEST_P(PartyTextsWindows, TypingPastALongAddressKeepsTheARInvoicesWidth)
{
    const int invoiceId = customerDocuments(30001).first;
    ScriptedPrompt prompt;
    auto* invoice = new receivables::TfrmARInvoice(db());
    ASSERT_TRUE(invoice->openInvoice(invoiceId));
    invoice->show();
    settle(invoice);
    const int width = invoice->width();
    ui::LookupCombo* combo = invoice->customer->combo;
    combo->setFocus();
    QTest::keyClicks(combo, "Long");
    // Tab tells the row the name took.
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(invoice->entry().header().customerId, 30002);
    settle(invoice);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_NE(invoice->entry().header().customerId, 30002);
    settle(invoice);
    EXPECT_EQ(invoice->width(), width);
    cancel(invoice);
}

// The sample company (Canadian) on each engine: its documents' addresses and
// ship-tos in the windows as they first show.
class SampleTextsWindows : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        sample_ = std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    }
    void TearDown() override
    {
        deleteOpenWindows();
        shell::dmLookUps().closeAll();
        sample_.reset();
    }
    // The sample's AP or AR invoice, shown at the size it takes itself.
    QWidget* apInvoice(int id)
    {
        auto* w = new payables::TfrmAPInvoice(sample_->db());
        EXPECT_TRUE(w->openInvoice(id));
        w->show();
        settle(w);
        return w;
    }
    QWidget* arInvoice(int id)
    {
        auto* w = new receivables::TfrmARInvoice(sample_->db());
        EXPECT_TRUE(w->openInvoice(id));
        w->show();
        settle(w);
        return w;
    }
    // A label of the window: holding the text that contains `part`, shown whole.
    static void expectWhole(QWidget* window, const char* name, const QString& part)
    {
        SCOPED_TRACE(name);
        auto* label = elidedLabel(window, name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains(part)) << label->text().toStdString();
        EXPECT_EQ(label->shownText().toStdString(), label->text().toStdString()) << "window " << window->width() << " px";
    }

    std::unique_ptr<SampleCompanyFixture> sample_;
    ScriptedPrompt prompt_;
};

INSTANTIATE_TEST_SUITE_P(Engines, SampleTextsWindows, bothEngines(), engineName);

// An AR invoice of the sample with a ship-to shows it whole, and its address,
// and the AP invoice its address, at the width the window takes as it first
// shows (within the offscreen screen, 800 px wide).
TEST_P(SampleTextsWindows, ShipToAndAddressWholeAtTheWindowsOwnSize)
{
    QWidget* apInvoice5 = apInvoice(5);
    expectWhole(apInvoice5, "lblAddress", "Victoria, BC");
    EXPECT_LE(apInvoice5->frameGeometry().width(), ui::workArea(apInvoice5).width());
    cancel(apInvoice5);

    struct Case {
        int invoiceId;
        QString address, shipTo;
    };
    const Case cases[] = {
        {2, "Leeds, LS1 4AP", "Hull, HU1 2BQ"},
        {3, "Edmonton, AB", "Leduc, AB"},
        {8, "Edmonton, AB", "Leduc, AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoiceId);
        QWidget* invoice = arInvoice(c.invoiceId);
        expectWhole(invoice, "lblShipToAddress", c.shipTo);
        expectWhole(invoice, "lblAddress", c.address);
        cancel(invoice);
    }
}

// Widened, the AR invoice shows its whole ship-to, and the AP invoice made as
// wide as the screen its whole address.
TEST_P(SampleTextsWindows, AWiderWindowShowsTheWholeText)
{
    QWidget* arInvoice2 = arInvoice(2);
    arInvoice2->resize(1500, arInvoice2->height());
    settle(arInvoice2);
    expectWhole(arInvoice2, "lblShipToAddress", "Hull, HU1 2BQ");
    expectWhole(arInvoice2, "lblAddress", "Leeds, LS1 4AP");
    cancel(arInvoice2);

    QWidget* apInvoice5 = apInvoice(5);
    apInvoice5->resize(ui::workArea(apInvoice5).width(), apInvoice5->height());
    settle(apInvoice5);
    expectWhole(apInvoice5, "lblAddress", "Victoria, BC");
    cancel(apInvoice5);
}

} // namespace
} // namespace kt7::test
