// A party's or an account's whole name typed into its field, as the platform
// delivers a user's keys, takes the row of that name: names sharing their
// first words, spaces, digits, punctuation, emoji, joiners and characters
// composed by dead keys, past the rows the combo holds (300 others among
// them), typed fast or key by key, a typo mended with Backspace, the combo
// closed or its list open, then Enter or Tab. Each case checks the row
// shown, the number beside it, the key the window holds, that the window
// heard it once, that no list is left open and no message said, and the key
// OK stores; on both engines, in the AP invoice, the AP invoices filter, the
// item form's Sales GL account and Your Company's default Sales account. OK
// clicked at once after a name stores the row typed; a window closed at once
// asks, and stores the row typed on Yes;
// a name typed into a fixed list of the program takes its row the same way.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/LookupChoice.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/TypedKeys.h"
#include "support/WindowSteps.h"

#include "database/CompanyForm.h"
#include "database/FiscalPeriod.h"
#include "inventory/ItemForm.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/AccountNumberEdit.h"
#include "parties/PartyNumberEdit.h"
#include "payables/APInvoiceForm.h"
#include "payables/APInvoicesFilterForm.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "shell/KT7Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace kt7::test {
namespace {

constexpr int Others = 300;

// One kind of field: its window, opened on a row far from the names typed;
// its combo; the number shown beside it; the key the window holds; OK; the
// key stored.
struct Field {
    const char* what;
    bool accounts; // over the chart of accounts, else over the vendors
    std::function<QWidget*()> open;
    std::function<ui::LookupCombo*(QWidget*)> combo;
    std::function<QString(QWidget*)> number;
    std::function<int(QWidget*)> held;
    std::function<void(QWidget*)> ok;
    std::function<int()> stored;
};

class TypedNamesTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        KT7_SKIP_WITHOUT_PG(GetParam());
        // The sample whose vendors are "ZZ Tel", "Tax collector for Tax1", ...
        sample_ = std::make_unique<SampleCompanyFixture>(SampleCompanyFixture::defaultToday(), QStringLiteral("France"), GetParam());
        main_ = std::make_unique<shell::TfrmKT7>(); // the rights check asks the main window
        const int currency = firstValue(db(), R"(SELECT MIN("CurrencyID") FROM "Currency")").toInt();
        QStringList vendors, accounts;
        for (int i = 1; i <= Others; ++i) {
            vendors << QStringLiteral("(%1, 'M%2', 'Mid Vendor %3', %4)").arg(60000 + i).arg(i).arg(i, 3, 10, QLatin1Char('0')).arg(currency);
            accounts << QStringLiteral("(%1, 'A%2', 'Mid Account %3', 1)").arg(60000 + i).arg(60000 + i).arg(i, 3, 10, QLatin1Char('0'));
        }
        db::Query v(db());
        v.lines() << QStringLiteral(R"(INSERT INTO "Vendor" ("VendorID", "VendorNo", "VendorName", "CurrencyID") VALUES %1)").arg(vendors.join(", "));
        v.exec();
        insertRow(db(), "Vendor", {{"VendorID", 60999}, {"VendorNo", "E1"}, {"VendorName", QStringLiteral("Électricité Dubois")}, {"CurrencyID", currency}});
        // Names holding an emoji, a joiner, a byte order mark, and one an accent's dead key begins.
        const QStringList more = {QStringLiteral("Sushi Place"), QStringLiteral("Sushi 🍣 Bar"),    QStringLiteral("Tea Room"),
                                  QStringLiteral("Tea\u200DHouse"), QStringLiteral("Tea\uFEFFGarden"), QStringLiteral("Élan Vendor Co")};
        for (int i = 0; i < more.size(); ++i)
            insertRow(db(), "Vendor", {{"VendorID", 60990 + i}, {"VendorNo", QStringLiteral("X%1").arg(i)}, {"VendorName", more[i]}, {"CurrencyID", currency}});
        db::Query a(db());
        a.lines() << QStringLiteral(R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES %1)").arg(accounts.join(", "));
        a.exec();
    }
    void TearDown() override
    {
        main_.reset();
        deleteOpenWindows();
        sample_.reset();
    }
    db::Database& db() { return sample_->db(); }

    // The key and the number of the row named `name`.
    std::pair<int, QString> row(bool accounts, const QString& name)
    {
        db::Query q(db());
        if (accounts) q.lines() << R"(SELECT "GLAccountID", "GLAccount" FROM "GLAccnt" WHERE "AccountName" = :name)";
        else q.lines() << R"(SELECT "VendorID", "VendorNo" FROM "Vendor" WHERE "VendorName" = :name)";
        q.bind("name", name);
        q.open();
        if (!q.next()) return {0, {}};
        return {q.value(0).toInt(), q.value(1).toString()};
    }
    // Puts the row `id` of `table` back on `key` before a case opens it.
    void putBack(const QString& table, const QString& idField, int id, const QString& field, int key)
    {
        db::Query q(db());
        q.lines() << QStringLiteral(R"(UPDATE "%1" SET "%2" = :key WHERE "%3" = :id)").arg(table, field, idField);
        q.bind("key", key);
        q.bind("id", id);
        q.exec();
    }
    int storedAs(const QString& sql, int id)
    {
        db::Query q(db());
        q.lines() << sql;
        q.bind("id", id);
        q.open();
        return q.next() ? q.value(0).toInt() : -1;
    }

    QList<Field> fields()
    {
        const QDate today = sample_->today();
        const database::GLPeriod period = database::defaultGLPeriod(database::CompanyPeriods::read(db()), today);
        const int vendor = row(false, QStringLiteral("Building Management Inc.")).first;
        const int expense = firstValue(db(), R"(SELECT MIN("GLAccountID") FROM "GLAccnt")").toInt();
        const int currency = firstValue(db(), R"(SELECT MIN("CurrencyID") FROM "Currency")").toInt();
        const QVariant ten = QVariant::fromValue(Money::fromUnits(10));
        const int invoice = nextId(db(), "APInv", "APInvoiceID");
        insertRow(db(), "APInv",
                  {{"APInvoiceID", invoice},
                   {"VendorID", vendor},
                   {"InvoiceNo", "TN1"},
                   {"InvoiceDate", today},
                   {"InvoiceAmount", ten},
                   {"Owing", ten},
                   {"CurrencyID", currency},
                   {"GLYear", period.year},
                   {"GLPeriod", period.period}});
        insertRow(db(), "APInvDet", {{"APInvoiceID", invoice}, {"Seq", 1}, {"GLAccountID", expense}, {"GLAmount", ten}});
        const int item = firstValue(db(), R"(SELECT MIN("ItemID") FROM "Item")").toInt();
        const int account = expense; // the chart's first account
        const auto party = [](QWidget* w) { return w->findChild<parties::PartyNumberEdit*>(); };
        const auto sales = [](QWidget* w) { return static_cast<inventory::TfrmItem*>(w)->account("Sales"); };
        return {
            {"AP invoice's vendor", false,
             [this, invoice, vendor] {
                 putBack("APInv", "APInvoiceID", invoice, "VendorID", vendor);
                 auto* w = new payables::TfrmAPInvoice(db());
                 EXPECT_TRUE(w->openInvoice(invoice));
                 return w;
             },
             [party](QWidget* w) { return party(w)->combo; }, [party](QWidget* w) { return party(w)->edit->text(); },
             [](QWidget* w) { return static_cast<payables::TfrmAPInvoice*>(w)->entry().header().vendorId.value_or(0); },
             [](QWidget* w) { static_cast<payables::TfrmAPInvoice*>(w)->btnOKClick(); },
             [this, invoice] { return storedAs(R"(SELECT "VendorID" FROM "APInv" WHERE "APInvoiceID" = :id)", invoice); }},
            {"AP invoices filter's vendor", false,
             [vendor] {
                 auto* w = payables::TfrmAPInvoicesFilter::instance();
                 w->SetVendorID(vendor);
                 return w;
             },
             [](QWidget* w) { return static_cast<payables::TfrmAPInvoicesFilter*>(w)->cboVendor; }, {},
             [](QWidget* w) { return static_cast<payables::TfrmAPInvoicesFilter*>(w)->GetVendorID(); },
             [](QWidget* w) {
                 if (w->isVisible()) static_cast<payables::TfrmAPInvoicesFilter*>(w)->btnOKClick();
             },
             {}},
            {"item form's Sales GL account", true,
             [this, item, account] {
                 putBack("Item", "ItemID", item, "SalesGLAccountID", account);
                 auto* w = new inventory::TfrmItem;
                 EXPECT_TRUE(w->openItem(item));
                 return w;
             },
             [sales](QWidget* w) { return sales(w)->combo; }, [sales](QWidget* w) { return sales(w)->edit->text(); },
             [](QWidget* w) { return static_cast<inventory::TfrmItem*>(w)->table().asInteger("SalesGLAccountID"); },
             [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); },
             [this, item] { return storedAs(R"(SELECT "SalesGLAccountID" FROM "Item" WHERE "ItemID" = :id)", item); }},
            {"Your Company's default Sales account", true,
             [this, account] {
                 db::Query q(db());
                 q.lines() << R"(UPDATE "Company" SET "DfltSalesGLAccountID" = :key)";
                 q.bind("key", account);
                 q.exec();
                 auto* w = new database::TfrmCompany(main_->companyHost());
                 w->FormShow();
                 w->pages->setCurrentIndex(2);
                 return w;
             },
             [](QWidget* w) { return static_cast<database::TfrmCompany*>(w)->cboAccount[0]; },
             [](QWidget* w) { return static_cast<database::TfrmCompany*>(w)->editAccount[0]->text(); },
             [](QWidget* w) { return static_cast<database::TfrmCompany*>(w)->tblCompany().asInteger("DfltSalesGLAccountID"); },
             [](QWidget* w) { static_cast<database::TfrmCompany*>(w)->btnOKClick(); },
             [this] { return storedAs(R"(SELECT "DfltSalesGLAccountID" FROM "Company" WHERE :id = :id)", 0); }},
        };
    }

    std::unique_ptr<SampleCompanyFixture> sample_;
    std::unique_ptr<shell::TfrmKT7> main_;
};

INSTANTIATE_TEST_SUITE_P(Engines, TypedNamesTest, bothEngines(), engineName);

// A new visit to the combo: the focus comes from elsewhere in the window.
void visit(ui::LookupCombo* combo)
{
    bringForward(combo);
    if (QWidget* w = combo->window()->focusWidget(); w && combo->isAncestorOf(w)) combo->window()->setFocus();
    combo->setFocus(Qt::TabFocusReason);
}

TEST_P(TypedNamesTest, AWholeNameTypedTakesTheRowOfThatNameAndOKStoresIt)
{
    enum Opened { Closed, ByF4, BySpace };
    const struct {
        bool accounts;
        const char* typed;
        Opened opened;
        Qt::Key end;
        int pace;
        QString expected;
        const char* composed = nullptr; // a character the input method composes first (a dead acute, then e)
    } cases[] = {
        {false, "zz tel", Closed, Qt::Key_Return, 150, QStringLiteral("ZZ Tel")},
        {false, "zz tel", ByF4, Qt::Key_Return, 150, QStringLiteral("ZZ Tel")},
        {false, "tax collector for tax2", Closed, Qt::Key_Tab, 10, QStringLiteral("Tax collector for Tax2")},
        {false, "Tax collector for Tax1", BySpace, Qt::Key_Return, 150, QStringLiteral("Tax collector for Tax1")},
        {false, "fast courier", Closed, Qt::Key_Return, 300, QStringLiteral("Fast Courier")},
        {false, "office stuff inc.", ByF4, Qt::Key_Tab, 150, QStringLiteral("Office Stuff Inc.")},
        {false, "mid vendor 250", Closed, Qt::Key_Tab, 10, QStringLiteral("Mid Vendor 250")},
        {false, "électricité dubois", Closed, Qt::Key_Tab, 150, QStringLiteral("Électricité Dubois")},
        {false, "ÉLECTRICITÉ", ByF4, Qt::Key_Return, 150, QStringLiteral("Électricité Dubois")},
        {true, "cost of goods sold", Closed, Qt::Key_Return, 150, QStringLiteral("Cost of Goods Sold")},
        {true, "office supplies", ByF4, Qt::Key_Return, 10, QStringLiteral("Office Supplies")},
        {true, "mid account 250", Closed, Qt::Key_Tab, 150, QStringLiteral("Mid Account 250")},
        // A typo mended with Backspace ("⌫").
        {false, "fast cx⌫ourier", Closed, Qt::Key_Tab, 150, QStringLiteral("Fast Courier")},
        {false, "zz⌫⌫zz tel", ByF4, Qt::Key_Return, 150, QStringLiteral("ZZ Tel")},
        {true, "Salw⌫es", Closed, Qt::Key_Return, 150, QStringLiteral("Sales")},
        {true, "Cost of Goodz⌫s Sold", ByF4, Qt::Key_Tab, 150, QStringLiteral("Cost of Goods Sold")},
        // Key by key, a slow typist's pace and slower.
        {false, "zz tel", Closed, Qt::Key_Return, 600, QStringLiteral("ZZ Tel")},
        {false, "zz tel", ByF4, Qt::Key_Tab, 1500, QStringLiteral("ZZ Tel")},
        {true, "office supplies", Closed, Qt::Key_Tab, 1500, QStringLiteral("Office Supplies")},
        // Any character.
        {false, "sushi 🍣 bar", Closed, Qt::Key_Tab, 150, QStringLiteral("Sushi 🍣 Bar")},
        {false, "tea\u200Dhouse", ByF4, Qt::Key_Return, 150, QStringLiteral("Tea\u200DHouse")},
        {false, "tea\uFEFFgarden", Closed, Qt::Key_Return, 150, QStringLiteral("Tea\uFEFFGarden")},
        // An accent's dead key, then e.
        {false, "lan", Closed, Qt::Key_Return, 150, QStringLiteral("Élan Vendor Co"), "é"},
        {false, "lan", ByF4, Qt::Key_Tab, 150, QStringLiteral("Élan Vendor Co"), "é"},
    };
    for (const Field& f : fields()) {
        for (const auto& c : cases) {
            if (c.accounts != f.accounts) continue;
            SCOPED_TRACE(QStringLiteral("%1: \"%2\", %3, then %4, %5 ms apart")
                             .arg(QLatin1String(f.what), QString::fromUtf8(c.composed ? c.composed : "") + QString::fromUtf8(c.typed),
                                  QLatin1String(c.opened == Closed ? "closed" : c.opened == ByF4 ? "F4" : "Space"),
                                  QLatin1String(c.end == Qt::Key_Tab ? "Tab" : "Enter"))
                             .arg(c.pace)
                             .toStdString());
            const auto [key, number] = row(f.accounts, c.expected);
            ASSERT_NE(key, 0);
            ScriptedPrompt prompt;
            QPointer<QWidget> window = f.open();
            ASSERT_TRUE(window);
            activate(window);
            ui::LookupCombo* combo = f.combo(window);
            ASSERT_NE(combo->chosenKey().toInt(), key);
            visit(combo);
            QSignalSpy said(combo, &ui::LookupCombo::keyChosen);
            Typist user(c.pace);
            if (c.opened == ByF4) user.key(Qt::Key_F4);
            if (c.opened == BySpace) user.type(QStringLiteral(" "));
            ASSERT_EQ(combo->popupShown(), c.opened != Closed);
            if (c.composed) user.compose(QStringLiteral("´"), QString::fromUtf8(c.composed));
            user.type(QString::fromUtf8(c.typed));
            EXPECT_EQ(said.count(), 0) << "nothing said while the name goes on";
            user.key(c.end);
            EXPECT_FALSE(combo->popupShown()) << "no list left open";
            EXPECT_EQ(combo->currentText(), c.expected);
            if (f.number) {
                EXPECT_EQ(f.number(window), number) << "the number shown beside it";
            }
            EXPECT_EQ(f.held(window), key) << "the window holds the row shown";
            ASSERT_EQ(said.count(), 1) << "the window heard it once";
            EXPECT_EQ(said.at(0).at(0).toInt(), key);
            EXPECT_EQ(prompt.seenTexts(), QStringList()) << "no message";
            f.ok(window);
            EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK says nothing";
            EXPECT_EQ(f.stored ? f.stored() : f.held(window), key) << "OK stores the row shown";
            if (window && window->isVisible()) window->close();
            if (window && !qobject_cast<payables::TfrmAPInvoicesFilter*>(window.data())) delete window.data();
        }
    }
}

// A name typed, its row not yet told, then at once the window's OK clicked,
// or the window closed by the window manager (Alt+F4, the title bar's close):
// the window hears the row first. OK stores it; the close asks as for any
// change, and Yes stores the row typed, No stores nothing.
TEST_P(TypedNamesTest, AWindowEndedAtOnceAfterANameStoresTheRowTypedOrAsks)
{
    enum Ending { OKClicked, ClosedYes, ClosedNo };
    const QList<Field> all = fields(); // each opens its own document or record, put back on each opening
    for (const Ending ending : {OKClicked, ClosedYes, ClosedNo}) {
        for (const Field& f : all) {
            if (!f.stored) continue;
            SCOPED_TRACE(std::string(f.what) + (ending == OKClicked ? ", OK clicked" : ending == ClosedYes ? ", closed, Yes" : ", closed, No"));
            const QString name = f.accounts ? QStringLiteral("Office Supplies") : QStringLiteral("ZZ Tel");
            const int key = row(f.accounts, name).first;
            ASSERT_NE(key, 0);
            QPointer<QWidget> window = f.open();
            ASSERT_TRUE(window);
            activate(window);
            const int own = f.stored();
            ASSERT_NE(own, key);
            ui::LookupCombo* combo = f.combo(window);
            visit(combo);
            Typist user(150);
            user.type(name.toLower());
            {
                ScriptedPrompt prompt;
                if (ending == OKClicked) {
                    auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOK"));
                    ASSERT_TRUE(ok);
                    QTest::mouseClick(ok, Qt::LeftButton);
                    EXPECT_EQ(prompt.seenTexts(), QStringList()) << "OK says nothing";
                } else {
                    prompt.expect(QStringLiteral("Do you want to save changes?"), ending == ClosedYes ? ui::Yes : ui::No);
                    QCloseEvent close;
                    QCoreApplication::sendEvent(window->windowHandle(), &close);
                    EXPECT_TRUE(prompt.allUsed()) << "the window asked";
                    EXPECT_EQ(prompt.seenTexts(), QStringList(QStringLiteral("Do you want to save changes?")));
                }
            }
            EXPECT_FALSE(window && window->isVisible()) << "the window closed";
            EXPECT_EQ(f.stored(), ending == ClosedNo ? own : key);
            if (window) delete window.data();
        }
    }
}

// A name typed into a fixed list of the program (a filter's sources, the
// account types, the accounts shown) takes its row by the same rule as in a
// lookup combo, closed or in its open list; Enter or Tab leave it chosen with
// no list open, and the window hears it once.
TEST_P(TypedNamesTest, ANameTypedIntoAFixedListTakesItsRow)
{
    enum Opened { Closed, ByF4 };
    const auto historySource = [](QWidget* w) { return static_cast<ledger::TfrmGLHistoryFilter*>(w)->cboSource; };
    const auto historyType = [](QWidget* w) { return static_cast<ledger::TfrmGLHistoryFilter*>(w)->cboAccountType; };
    const auto history = [] { return static_cast<QWidget*>(ledger::TfrmGLHistoryFilter::instance()); };
    const auto accounts = [] { return static_cast<QWidget*>(new ledger::TfrmGLAccounts); };
    const auto search = [] { return static_cast<QWidget*>(ledger::TfrmGLAccountSearch::instance()); };
    const struct {
        const char* what;
        std::function<QWidget*()> open;
        std::function<QComboBox*(QWidget*)> combo;
        const char* typed;
        Opened opened;
        Qt::Key end;
        QString expected;
    } cases[] = {
        {"GL history filter's source", history, historySource, "ar payments", Closed, Qt::Key_Return, QStringLiteral("AR Payments")},
        {"GL history filter's source", history, historySource, "ap cheques", ByF4, Qt::Key_Tab, QStringLiteral("AP Cheques")},
        {"GL history filter's source", history, historySource, "ap ch⌫⌫invoices", Closed, Qt::Key_Tab, QStringLiteral("AP Invoices")},
        {"GL history filter's type", history, historyType, "equity", Closed, Qt::Key_Tab, QStringLiteral("Equity")},
        {"GL history filter's type", history, historyType, "ex", ByF4, Qt::Key_Return, QStringLiteral("Expense")},
        {"GL accounts' accounts shown", accounts, [](QWidget* w) { return static_cast<ledger::TfrmGLAccounts*>(w)->cboSubaccount; },
         "subaccount 2", Closed, Qt::Key_Return, QStringLiteral("Subaccount 2")},
        {"Find Account's type", search, [](QWidget* w) { return static_cast<ledger::TfrmGLAccountSearch*>(w)->cboAccountType; }, "liab",
         ByF4, Qt::Key_Tab, QStringLiteral("Liability")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: \"%2\", %3, then %4")
                         .arg(QLatin1String(c.what), QString::fromUtf8(c.typed), QLatin1String(c.opened == Closed ? "closed" : "F4"),
                              QLatin1String(c.end == Qt::Key_Tab ? "Tab" : "Enter"))
                         .toStdString());
        ScriptedPrompt prompt;
        prompt.answerAnyWith(ui::OK);
        QPointer<QWidget> window = c.open();
        ASSERT_TRUE(window);
        window->show();
        activate(window);
        QComboBox* combo = c.combo(window);
        combo->setCurrentIndex(0);
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasFocus());
        QSignalSpy said(combo, &QComboBox::activated);
        Typist user(150);
        if (c.opened == ByF4) user.key(Qt::Key_F4);
        ASSERT_EQ(combo->view()->isVisible(), c.opened == ByF4);
        user.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(said.count(), 0) << "nothing said while the name goes on";
        user.key(c.end);
        EXPECT_FALSE(combo->view()->isVisible()) << "no list left open";
        EXPECT_EQ(combo->currentText(), c.expected);
        ASSERT_EQ(said.count(), 1) << "the window hears the row once";
        EXPECT_EQ(said.at(0).at(0).toInt(), combo->currentIndex());
        if (c.end == Qt::Key_Tab) {
            EXPECT_FALSE(combo->hasFocus()) << "Tab goes on to the next box";
        }
        EXPECT_EQ(prompt.seenTexts(), QStringList());
        if (window) window->hide();
        if (window && !window->testAttribute(Qt::WA_DeleteOnClose) && qobject_cast<ledger::TfrmGLAccounts*>(window.data())) delete window.data();
    }
}

} // namespace
} // namespace kt7::test
