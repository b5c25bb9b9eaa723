// The row a user takes in a party or account combo is the row the window's
// field holds and its OK saves, over more rows than one window of the combo:
// a name typed past the window, End after Home, the open list's End, Home
// and scroll bar left by Esc and then Up and Down, and a letter typed after
// the chosen row was deleted at another workstation. Each case checks the
// key the field holds, the key saved, and that no message appeared; on both
// engines, in the AP invoice, AR invoice, AP cheque, AR payment and stock
// receipt, and in the item form's and the bank form's GL account.
#include "support/WindowSteps.h"
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/OwnPgCluster.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/TypedKeys.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "inventory/InvReceiptForm.h"
#include "inventory/ItemForm.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/BankForm.h"
#include "parties/PartyNumberEdit.h"
#include "payables/APChequeForm.h"
#include "payables/APInvoiceForm.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "shell/KT7Form.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace kt7::test {
namespace {

// The rows added past the sample's own: 300 in the middle of the names, and
// 27 "Zephyr" rows at the end, past the first window of every combo.
constexpr int Middle = 300;
constexpr int FirstZephyr = 11, LastZephyr = 37;

// One kind of field: the window it is in, opened on a document or record of
// its own; its combo; the key the window holds; OK; the key stored. A
// cheque's or payment's lines are its party's own invoices, which the rows
// added here have none of: OK is not asked there, the key checked is the one
// its document holds to write.
struct Field {
    const char* what;
    QString table; // the combo's table: "Vendor", "Customer" or "GLAccnt"
    std::function<QWidget*()> open;
    std::function<ui::LookupCombo*(QWidget*)> combo;
    std::function<int(QWidget*)> held;
    std::function<void(QWidget*)> ok;
    std::function<int()> saved;
};

class TakenKeysTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        setUpOn(std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam()));
    }
    void setUpOn(std::unique_ptr<SampleCompanyFixture> sample)
    {
        sample_ = std::move(sample);
        main_ = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        bank_ = firstValue(db(), R"(SELECT MIN("BankID") FROM "Bank")").toInt();
        currency_ = firstValue(db(), R"(SELECT MIN("CurrencyID") FROM "Currency")").toInt();
        warehouse_ = firstValue(db(), R"(SELECT MIN("WarehouseID") FROM "Warehse")").toInt();
    }
    void TearDown() override
    {
        main_.reset();
        deleteOpenWindows();
        sample_.reset();
    }
    db::Database& db() { return sample_->db(); }

    // The key of the row named `name` in the field's table.
    int keyOf(const QString& table, const QString& name)
    {
        const QString key = table == "GLAccnt" ? QStringLiteral("GLAccountID") : table + QStringLiteral("ID");
        const QString field = table == "GLAccnt" ? QStringLiteral("AccountName") : table + QStringLiteral("Name");
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "%3" = :name)").arg(key, table, field);
        q.bind("name", name);
        q.open();
        return q.next() ? q.value(0).toInt() : 0;
    }
    // Vendors, customers and accounts "Mid <kind> 001".. and "Zephyr <kind> 011".., in one statement each.
    void addManyRows()
    {
        for (const QString& table : {QStringLiteral("Vendor"), QStringLiteral("Customer")}) {
            QStringList values;
            const QString kind = table;
            for (int i = 1; i <= Middle; ++i)
                values << QStringLiteral("(%1, 'M%2', 'Mid %3 %4', %5)").arg(50000 + i).arg(i).arg(kind).arg(i, 3, 10, QLatin1Char('0')).arg(currency_);
            for (int i = FirstZephyr; i <= LastZephyr; ++i)
                values << QStringLiteral("(%1, 'Z%2', 'Zephyr %3 %4', %5)").arg(51000 + i).arg(i).arg(kind).arg(i, 3, 10, QLatin1Char('0')).arg(currency_);
            db::Query q(db());
            q.lines() << QStringLiteral(R"(INSERT INTO "%1" ("%1ID", "%1No", "%1Name", "CurrencyID") VALUES %2)").arg(table, values.join(", "));
            q.exec();
        }
        QStringList values;
        for (int i = 1; i <= Middle; ++i)
            values << QStringLiteral("(%1, 'A%2', 'Mid Account %3', 1)").arg(50000 + i).arg(50000 + i).arg(i, 3, 10, QLatin1Char('0'));
        for (int i = FirstZephyr; i <= LastZephyr; ++i)
            values << QStringLiteral("(%1, 'Z%2', 'Zephyr Account %3', 1)").arg(51000 + i).arg(51000 + i).arg(i, 3, 10, QLatin1Char('0'));
        db::Query q(db());
        q.lines() << QStringLiteral(R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES %1)").arg(values.join(", "));
        q.exec();
    }

    // Each field, its window opened on a document or record of its own.
    QList<Field> fields()
    {
        const QDate today = sample_->today();
        const int vendor = keyOf("Vendor", "Fast Courier"), customer = firstValue(db(), R"(SELECT MIN("CustomerID") FROM "Customer")").toInt();
        const auto storedAs = [this](const char* sql, int id) {
            return [this, sql = QString::fromLatin1(sql), id] {
                db::Query q(db());
                q.lines() << sql;
                q.bind("id", id);
                q.open();
                return q.next() ? q.value(0).toInt() : -1;
            };
        };
        const auto party = [](QWidget* w) { return w->findChild<parties::PartyNumberEdit*>()->combo; };
        const auto click = [](const char* button) {
            return [name = QString::fromLatin1(button)](QWidget* w) { w->findChild<QPushButton*>(name)->click(); };
        };

        // Each document in the period the company proposes for today.
        const database::GLPeriod period = database::defaultGLPeriod(database::CompanyPeriods::read(db()), today);
        const auto inPeriod = [&](QVariantMap row) {
            row["GLYear"] = period.year;
            row["GLPeriod"] = period.period;
            return row;
        };
        const int item = firstValue(db(), R"(SELECT MIN("ItemID") FROM "Item")").toInt();
        const int expense = firstValue(db(), R"(SELECT MIN("GLAccountID") FROM "GLAccnt")").toInt();
        const QVariant ten = QVariant::fromValue(Money::fromUnits(10));
        const int apInvoice = nextId(db(), "APInv", "APInvoiceID");
        insertRow(db(), "APInv",
                  inPeriod({{"APInvoiceID", apInvoice},
                            {"VendorID", vendor},
                            {"InvoiceNo", "TK1"},
                            {"InvoiceDate", today},
                            {"InvoiceAmount", ten},
                            {"Owing", ten},
                            {"CurrencyID", currency_}}));
        insertRow(db(), "APInvDet", {{"APInvoiceID", apInvoice}, {"Seq", 1}, {"GLAccountID", expense}, {"GLAmount", ten}});
        const int arInvoice = nextId(db(), "ARInv", "ARInvoiceID");
        insertRow(db(), "ARInv",
                  inPeriod({{"ARInvoiceID", arInvoice},
                            {"CustomerID", customer},
                            {"InvoiceNo", "TK1"},
                            {"InvoiceDate", today},
                            {"WarehouseID", warehouse_},
                            {"CurrencyID", currency_}}));
        insertRow(db(), "ARInvDet", {{"ARInvoiceID", arInvoice}, {"Seq", 1}, {"Quantity", 1.0}, {"ItemID", item}, {"UnitPrice", ten}});
        const int cheque = nextId(db(), "APCheq", "ChequeID");
        insertRow(db(), "APCheq", inPeriod({{"ChequeID", cheque}, {"VendorID", vendor}, {"BankID", bank_}, {"ChequeDate", today}}));
        const int payment = nextId(db(), "ARPmt", "PaymentID");
        insertRow(db(), "ARPmt",
                  inPeriod({{"PaymentID", payment}, {"CustomerID", customer}, {"BankID", bank_}, {"ChequeNo", "TK1"}, {"PaymentDate", today}}));
        const int receipt = nextId(db(), "IReceipt", "ReceiptID");
        insertRow(db(), "IReceipt",
                  inPeriod({{"ReceiptID", receipt}, {"ReceiptNo", "TK1"}, {"ReceiptDate", today}, {"VendorID", vendor}, {"WarehouseID", warehouse_}}));
        insertRow(db(), "IRecDet", {{"ReceiptID", receipt}, {"Seq", 1}, {"ItemID", item}, {"QtyReceived", 1.0}, {"UnitCost", ten}});
        const int bankId = bank_;

        return {
            {"AP invoice's vendor", "Vendor",
             [this, apInvoice] {
                 auto* w = new payables::TfrmAPInvoice(db());
                 EXPECT_TRUE(w->openInvoice(apInvoice));
                 return w;
             },
             party, [](QWidget* w) { return static_cast<payables::TfrmAPInvoice*>(w)->entry().header().vendorId.value_or(0); },
             [](QWidget* w) { static_cast<payables::TfrmAPInvoice*>(w)->btnOKClick(); },
             storedAs(R"(SELECT "VendorID" FROM "APInv" WHERE "APInvoiceID" = :id)", apInvoice)},
            {"AR invoice's customer", "Customer",
             [this, arInvoice] {
                 auto* w = new receivables::TfrmARInvoice(db());
                 EXPECT_TRUE(w->openInvoice(arInvoice));
                 return w;
             },
             party, [](QWidget* w) { return static_cast<receivables::TfrmARInvoice*>(w)->entry().header().customerId.value_or(0); },
             [](QWidget* w) { static_cast<receivables::TfrmARInvoice*>(w)->btnOKClick(); },
             storedAs(R"(SELECT "CustomerID" FROM "ARInv" WHERE "ARInvoiceID" = :id)", arInvoice)},
            {"AP cheque's vendor", "Vendor",
             [cheque] {
                 auto* w = new payables::TfrmAPCheque;
                 EXPECT_TRUE(w->locateCheque(cheque));
                 return w;
             },
             party, [](QWidget* w) { return static_cast<payables::TfrmAPCheque*>(w)->entry().header().vendorId.value_or(0); }, {}, {}},
            {"AR payment's customer", "Customer",
             [payment] {
                 auto* w = new receivables::TfrmARPayment;
                 EXPECT_TRUE(w->locatePayment(payment));
                 return w;
             },
             party, [](QWidget* w) { return static_cast<receivables::TfrmARPayment*>(w)->entry().header().customerId.value_or(0); }, {}, {}},
            {"stock receipt's vendor", "Vendor",
             [this, receipt] {
                 auto* w = new inventory::TfrmInvReceipt(db());
                 EXPECT_TRUE(w->openDocument(receipt));
                 return w;
             },
             party, [](QWidget* w) { return static_cast<inventory::TfrmInvReceipt*>(w)->entry().header().vendorId; },
             [](QWidget* w) { static_cast<inventory::TfrmInvReceipt*>(w)->btnOKClick(); },
             storedAs(R"(SELECT "VendorID" FROM "IReceipt" WHERE "ReceiptID" = :id)", receipt)},
            {"item form's Sales GL account", "GLAccnt",
             [item] {
                 auto* w = new inventory::TfrmItem;
                 EXPECT_TRUE(w->openItem(item));
                 return w;
             },
             [](QWidget* w) { return static_cast<inventory::TfrmItem*>(w)->account("Sales")->combo; },
             [](QWidget* w) { return static_cast<inventory::TfrmItem*>(w)->table().asInteger("SalesGLAccountID"); }, click("btnOK"),
             storedAs(R"(SELECT "SalesGLAccountID" FROM "Item" WHERE "ItemID" = :id)", item)},
            {"bank form's GL account", "GLAccnt",
             [bankId] {
                 auto* w = new ledger::TfrmBank;
                 EXPECT_TRUE(w->openBank(bankId));
                 return w;
             },
             [](QWidget* w) { return static_cast<ledger::TfrmBank*>(w)->accBankGLAccount->combo; },
             [](QWidget* w) { return static_cast<ledger::TfrmBank*>(w)->table().asInteger("BankGLAccountID"); }, click("btnOK"),
             storedAs(R"(SELECT "BankGLAccountID" FROM "Bank" WHERE "BankID" = :id)", bankId)},
        };
    }

    std::unique_ptr<SampleCompanyFixture> sample_;
    std::unique_ptr<shell::TfrmKT7> main_;
    int bank_ = 0, currency_ = 0, warehouse_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Engines, TakenKeysTest, bothEngines(), engineName);

// A new visit to the combo: the focus comes from elsewhere in the window.
void visit(ui::LookupCombo* combo)
{
    if (QWidget* w = combo->window()->focusWidget(); w && combo->isAncestorOf(w)) combo->window()->setFocus();
    for (QWidget* w = combo; w; w = w->parentWidget()) w->show();
    combo->setFocus(Qt::TabFocusReason);
}

// Typed quickly, as one name, then Tab.
void typeName(ui::LookupCombo* combo, const QString& name)
{
    for (const QChar c : name) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(combo, &press);
    }
    QTest::keyClick(combo, Qt::Key_Tab);
}

// The list opened by F4, then the key or the scroll bar's thumb, then Esc.
void openListThenEscape(ui::LookupCombo* combo, const std::function<void(QAbstractItemView*)>& step)
{
    QTest::keyClick(combo, Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->popupShown(); }));
    QAbstractItemView* list = boxOf(combo)->view();
    step(list);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([combo] { return !combo->popupShown(); }));
}

TEST_P(TakenKeysTest, TheRowTakenIsTheRowTheFieldHoldsAndSavesPastTheWindow)
{
    addManyRows();
    for (const Field& f : fields()) {
        const QString kind = f.table == "GLAccnt" ? QStringLiteral("Account") : f.table;
        const int first = keyOf(f.table, QStringLiteral("Zephyr %1 %2").arg(kind).arg(FirstZephyr, 3, 10, QLatin1Char('0')));
        const int last = keyOf(f.table, QStringLiteral("Zephyr %1 %2").arg(kind).arg(LastZephyr, 3, 10, QLatin1Char('0')));
        const auto mid = [&](int n) { return keyOf(f.table, QStringLiteral("Mid %1 %2").arg(kind).arg(n, 3, 10, QLatin1Char('0'))); };
        ASSERT_TRUE(first && last && mid(50) && mid(250));

        // Each case from a choice far enough from where the keys take the
        // window for the window to leave it: the table's ends hold 200 rows.
        struct Case {
            const char* what;
            int from; // the "Mid" row chosen first
            std::function<void(ui::LookupCombo*)> steps;
            std::function<int()> expected;
        };
        const Case cases[] = {
            {"Home, then a name typed past the window", 150,
             [](ui::LookupCombo* c) {
                 QTest::keyClick(c, Qt::Key_Home);
                 typeName(c, QStringLiteral("zephyr"));
             },
             [&] { return first; }},
            {"End after Home", 150,
             [](ui::LookupCombo* c) {
                 QTest::keyClick(c, Qt::Key_Home);
                 QTest::keyClick(c, Qt::Key_End);
             },
             [&] { return last; }},
            {"the open list's End, Esc, then Down", 50,
             [&](ui::LookupCombo* c) {
                 openListThenEscape(c, [](QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_End); });
                 QTest::keyClick(c, Qt::Key_Down);
             },
             [&] { return mid(51); }},
            {"the open list's Home, Esc, then Up", 250,
             [&](ui::LookupCombo* c) {
                 openListThenEscape(c, [](QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_Home); });
                 QTest::keyClick(c, Qt::Key_Up);
             },
             [&] { return mid(249); }},
            {"the thumb to the bottom, Esc, then Down and Up", 50,
             [&](ui::LookupCombo* c) {
                 openListThenEscape(c, [](QAbstractItemView* l) {
                     QScrollBar* bar = l->verticalScrollBar();
                     bar->setSliderDown(true);
                     bar->setValue(bar->maximum());
                     bar->setSliderDown(false);
                 });
                 QTest::keyClick(c, Qt::Key_Down);
                 QTest::keyClick(c, Qt::Key_Down);
                 QTest::keyClick(c, Qt::Key_Up);
             },
             [&] { return mid(51); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(f.what), QLatin1String(c.what)).toStdString());
            ScriptedPrompt prompt;
            QPointer<QWidget> window = f.open();
            ASSERT_TRUE(window);
            activate(window);
            ui::LookupCombo* combo = f.combo(window);
            // The choice in the middle of the table, as the field held it.
            ASSERT_TRUE(takeKey(combo, mid(c.from)));
            ASSERT_EQ(f.held(window), mid(c.from));
            visit(combo);
            c.steps(combo);
            const int expected = c.expected();
            EXPECT_EQ(combo->chosenKey().toInt(), expected) << "the combo shows " << combo->currentText().toStdString();
            EXPECT_EQ(f.held(window), expected) << "the field holds the row shown";
            EXPECT_EQ(prompt.seenTexts(), QStringList()) << "no message";
            if (f.ok) {
                f.ok(window);
                EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK says nothing";
                EXPECT_EQ(f.saved(), expected) << "OK saves the row shown";
            }
            delete window.data();
        }
    }
}

// Inside the window, on the sample's own rows: a letter typed after the
// chosen row was deleted at another workstation goes on from where the
// deleted row stood, to the row that starts with it there.
TEST_P(TakenKeysTest, ALetterAfterTheChosenRowWasDeletedElsewhereTakesTheRowItNames)
{
    // Two rows of each table standing together by name: the first is chosen
    // and deleted, the letter typed names the second; rows after them.
    for (const QString& table : {QStringLiteral("Vendor"), QStringLiteral("Customer")})
        insertRow(db(), table,
                  {{QString(table + "ID"), 52002}, {QString(table + "No"), "KC"}, {QString(table + "Name"), QString("Kc Next " + table)}, {"CurrencyID", currency_}});
    insertRow(db(), "GLAccnt", {{"GLAccountID", 52002}, {"GLAccount", "52002"}, {"AccountName", "Kc Next Account"}, {"AccountType", 1}});
    const auto addGone = [this](const QString& table) {
        if (table == "GLAccnt") insertRow(db(), table, {{"GLAccountID", 52001}, {"GLAccount", "52001"}, {"AccountName", "Kb Gone Account"}, {"AccountType", 1}});
        else insertRow(db(), table, {{QString(table + "ID"), 52001}, {QString(table + "No"), "KB"}, {QString(table + "Name"), QString("Kb Gone " + table)}, {"CurrencyID", currency_}});
    };
    for (const Field& f : fields()) {
        SCOPED_TRACE(f.what);
        ScriptedPrompt prompt;
        QPointer<QWidget> window = f.open();
        ASSERT_TRUE(window);
        activate(window);
        ui::LookupCombo* combo = f.combo(window);
        ASSERT_LT(shownRows(combo).size(), 150) << "a table inside one window of rows";
        addGone(f.table);
        ASSERT_TRUE(takeKey(combo, 52001));
        {
            auto other = db::Database::open(db().location(), db().schema()); // another workstation
            db::Query q(*other);
            q.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "%2" = 52001)").arg(f.table, f.table == "GLAccnt" ? QStringLiteral("GLAccountID") : QString(f.table + "ID"));
            ASSERT_EQ(q.exec(), 1);
        }
        visit(combo);
        QTest::keyClick(combo, Qt::Key_K);
        QTest::keyClick(combo, Qt::Key_Tab); // the user goes on: the window hears the row the letter took
        EXPECT_EQ(combo->chosenKey().toInt(), 52002) << "the combo shows " << combo->currentText().toStdString();
        EXPECT_EQ(f.held(window), 52002);
        EXPECT_EQ(prompt.seenTexts(), QStringList()) << "no message";
        if (f.ok) {
            f.ok(window);
            EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK says nothing";
            EXPECT_EQ(f.saved(), 52002);
        }
        delete window.data();
    }
}

// The field's number edit beside the combo: a party's number, or an account's.
QString numberShown(ui::LookupCombo* combo)
{
    if (auto* party = qobject_cast<parties::PartyNumberEdit*>(combo->parentWidget())) return party->edit->text();
    if (auto* account = qobject_cast<ledger::AccountNumberEdit*>(combo->parentWidget())) return account->edit->text();
    return {};
}

// The sample on a server of the test's own, which the test stops and starts.
class LostServerKeysTest : public TakenKeysTest {
protected:
    void SetUp() override
    {
        if (!pgAvailable()) GTEST_SKIP() << pgMissingMessage();
        cluster_.emplace();
        ASSERT_TRUE(cluster_->ok()) << cluster_->log().toStdString();
        setUpOn(std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"),
                                                       cluster_->location(uniqueDbName())));
    }
    void TearDown() override
    {
        if (cluster_) cluster_->resume();
        TakenKeysTest::TearDown();
        cluster_.reset();
    }
    // The field's window, shown, its combo on the field's own row.
    void openOnItsOwn(const Field& f, QPointer<QWidget>& window, ui::LookupCombo*& combo, int& own)
    {
        window = f.open();
        ASSERT_TRUE(window);
        activate(window);
        combo = f.combo(window);
        own = f.held(window);
        ASSERT_NE(own, 0);
        ASSERT_EQ(combo->chosenKey().toInt(), own);
    }
    // The combo's rows read while the server runs (a click and Esc, with the
    // list's End before Esc when asked), then Delete once the server is
    // stopped: one failure, one message.
    void deleteWhileStopped(ui::LookupCombo* combo, bool toTheEnd = false)
    {
        visit(combo);
        QTest::keyClick(combo, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->popupShown(); }));
        if (toTheEnd) QTest::keyClick(boxOf(combo)->view(), Qt::Key_End);
        QTest::keyClick(boxOf(combo)->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([combo] { return !combo->popupShown(); }));

        ASSERT_TRUE(cluster_->halt()) << cluster_->log().toStdString();
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QTest::keyClick(combo, Qt::Key_Delete);
        EXPECT_EQ(prompt.seen().size(), 1) << "one failure, one message: " << prompt.seenTexts().join(" | ").toStdString();
    }
    std::optional<OwnPgCluster> cluster_;
};

INSTANTIATE_TEST_SUITE_P(Server, LostServerKeysTest, ::testing::Values(db::Engine::PostgreSQL), engineName);

// Delete while the server is stopped fails once, and the field's edit and
// combo show the field's own value again; once the server is back, the row a
// user takes is the row the field holds and its OK saves: the field is not
// left deaf by the failed read.
TEST_P(LostServerKeysTest, AFieldStaysTheFieldsAndHearsAgainOnceTheServerIsBack)
{
    // Its rows read while the server runs: a click and Esc, or a click, End
    // and Esc (the rows held then lie past the field's own).
    addManyRows(); // more rows than the combo holds at a time
    const QList<Field> all = fields();
    for (const bool toTheEnd : {false, true})
    for (const Field& f : all) {
        SCOPED_TRACE(std::string(f.what) + (toTheEnd ? ", the list's End before" : ""));
        QPointer<QWidget> window;
        ui::LookupCombo* combo = nullptr;
        int own = 0;
        ASSERT_NO_FATAL_FAILURE(openOnItsOwn(f, window, combo, own));
        const QString number = numberShown(combo);
        ASSERT_FALSE(number.isEmpty());
        ASSERT_NO_FATAL_FAILURE(deleteWhileStopped(combo, toTheEnd));
        // The field's own row, where the combo still holds it; else none
        // beside the field's own number, until the rows can be read again.
        if (!toTheEnd || combo->chosenKey().isValid()) {
            EXPECT_EQ(combo->chosenKey().toInt(), own) << "the combo shows " << combo->currentText().toStdString();
        }
        EXPECT_EQ(numberShown(combo), number);
        EXPECT_EQ(f.held(window), own);
        ASSERT_TRUE(cluster_->resume()) << cluster_->log().toStdString();

        ScriptedPrompt prompt; // nothing more is said
        visit(combo);
        QTest::keyClick(combo, toTheEnd ? Qt::Key_End : Qt::Key_Down);
        const int taken = combo->chosenKey().toInt();
        EXPECT_NE(taken, own);
        EXPECT_EQ(f.held(window), taken) << "the field holds the row taken";
        if (f.ok) {
            f.ok(window);
            EXPECT_EQ(f.saved(), taken) << "OK saves the row taken";
        }
        EXPECT_EQ(prompt.seenTexts(), QStringList());
        delete window.data();
    }
}

// A name typed while the server is lost from its second key on (the server
// stopped, or the program's backend ended, as a server restart or an
// administrator does): the combo goes back to the field's own row, one message
// says the failure however many keys meet it, and the name's end (Tab, the
// server back meanwhile) tells the window nothing; OK then saves the field's own.
TEST_P(LostServerKeysTest, ANameWhoseReadsFailLeavesTheFieldsOwnRow)
{
    addManyRows();
    const QList<Field> all = fields();
    for (const bool ended : {false, true})
    for (const Field& f : all) {
        SCOPED_TRACE(std::string(f.what) + (ended ? ", its backend ended" : ", the server stopped"));
        QPointer<QWidget> window;
        ui::LookupCombo* combo = nullptr;
        int own = 0;
        ASSERT_NO_FATAL_FAILURE(openOnItsOwn(f, window, combo, own));
        visit(combo);
        QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
        Typist user(100);
        // The first key reads while the server runs: the rows past the combo's first window.
        user.type(QStringLiteral("z"));
        ASSERT_TRUE(combo->currentText().startsWith(QLatin1String("Zephyr"))) << combo->currentText().toStdString();
        {
            ScriptedPrompt prompt;
            prompt.answerAnyWith(ui::OK);
            if (ended) {
                const int pid = firstValue(db(), QStringLiteral("SELECT pg_backend_pid()")).toInt();
                auto other = database::openCompanyDatabase(sample_->company().location());
                db::Query end(*other);
                end.lines() << QStringLiteral("SELECT pg_terminate_backend(:pid, 30000)"); // waits until it has ended
                end.bind(QStringLiteral("pid"), pid);
                end.open();
                ASSERT_TRUE(end.next() && end.value(0).toBool());
            } else {
                ASSERT_TRUE(cluster_->halt()) << cluster_->log().toStdString();
            }
            const QString kind = f.table == QLatin1String("GLAccnt") ? QStringLiteral("account") : f.table.toLower();
            user.type(QStringLiteral("ephyr %1 020").arg(kind));
            if (!ended) {
                ASSERT_TRUE(cluster_->resume()) << cluster_->log().toStdString();
            }
            user.key(Qt::Key_Tab);
            EXPECT_EQ(prompt.seen().size(), 1) << "one failure, one message: " << prompt.seenTexts().join(" | ").toStdString();
        }
        EXPECT_EQ(combo->chosenKey().toInt(), own) << "the combo shows " << combo->currentText().toStdString();
        EXPECT_EQ(f.held(window), own);
        EXPECT_EQ(said.count(), 0) << "nothing told";
        if (f.ok) {
            ScriptedPrompt quiet;
            f.ok(window);
            EXPECT_EQ(f.saved(), own) << "OK saves the field's own";
            EXPECT_EQ(quiet.seenTexts(), QStringList());
        }
        delete window.data();
    }
}

// A cheque or a payment shown again while the server is stopped (a change
// refused by the failed read) leaves none of its fields deaf: once the server
// is back, a date stepped with "+" is the date the document holds.
TEST_P(LostServerKeysTest, ADocumentShownAgainWhileTheServerIsStoppedHearsItsFieldsOnceItIsBack)
{
    const QHash<QString, std::function<QDate(QWidget*)>> dates{
        {QStringLiteral("AP cheque's vendor"), [](QWidget* w) { return static_cast<payables::TfrmAPCheque*>(w)->entry().header().chequeDate; }},
        {QStringLiteral("AR payment's customer"),
         [](QWidget* w) { return static_cast<receivables::TfrmARPayment*>(w)->entry().header().paymentDate; }},
    };
    for (const Field& f : fields()) {
        if (!dates.contains(QLatin1String(f.what))) continue;
        SCOPED_TRACE(f.what);
        const auto dated = dates.value(QLatin1String(f.what));
        QPointer<QWidget> window = f.open();
        ASSERT_TRUE(window);
        activate(window);
        ASSERT_NO_FATAL_FAILURE(deleteWhileStopped(f.combo(window)));
        ASSERT_TRUE(cluster_->resume()) << cluster_->log().toStdString();

        ScriptedPrompt prompt; // nothing more is said
        auto* date = window->findChild<ui::DateEdit*>();
        ASSERT_TRUE(date);
        const QDate before = dated(window);
        ASSERT_TRUE(before.isValid());
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Plus, Qt::NoModifier);
        EXPECT_EQ(dated(window), before.addDays(1)) << "the document holds the date shown";
        EXPECT_EQ(prompt.seenTexts(), QStringList());
        delete window.data();
    }
}

} // namespace
} // namespace kt7::test
