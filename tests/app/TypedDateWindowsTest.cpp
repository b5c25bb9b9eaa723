// Every window with a date edit reads a typed date through the one date edit:
// a date that does not exist, or a year typed in full outside 1950 to 2050
// (and not below 1900), is refused with its message on leaving the edit and
// again by the command that takes it, the focus stays on the edit and the
// window keeps the date it had; a real date (the leap day of 2028, a full year
// from 1950 to 2050 or below 1900, a two-digit year windowed) is taken as
// typed, never as its two-digit display read again; an empty date is refused
// where the edit requires one, and taken as no date (never as the earlier one)
// where the window's own rules decide. A document stored with a date outside
// the window of two-digit years keeps it when saved after another change.
#include "support/FixtureRows.h"
#include "support/MasterRows.h"
#include "support/SampleCompanyFixture.h"

#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "ledger/JVForm.h"
#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APInvoiceForm.h"
#include "payables/APReportsForm.h"
#include "database/FiscalPeriod.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARReportsForm.h"
#include "sales/SalesHistoryFilterForm.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

const QDate Today(2026, 12, 13);

// A window with a date edit: how to open it, the command that takes the
// date, and the date the window then holds.
struct DateWindow {
    const char* name;
    const char* edit; // the date edit's objectName
    std::function<QWidget*()> open;
    // Runs the window's command that takes the date (OK, Preview, the
    // filter's choice), showing a refusal as the window does.
    std::function<void(QWidget*)> take;
    // The date the window holds (for a document, the one OK saves); nothing
    // where the command keeps no date to look at.
    std::function<std::optional<QDate>(QWidget*)> held;
};

template <class W>
W* as(QWidget* w)
{
    return qobject_cast<W*>(w);
}

void clickOK(QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("btnOK"), Qt::LeftButton); }

// A command of a wizard or filter: its refusal is shown in the usual box.
template <class F>
void command(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

class TypedDateWindowsTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        setClock(&clock_);
        setLocaleInfo(&locale_);
        ui::setDefaultDateParser([](const QString& text) { return shell::strToDateWindowed(text); });
        writeRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2026}});
    }
    void TearDown() override
    {
        MasterEngineTest::TearDown();
        ui::setDefaultDateParser({});
        setLocaleInfo(nullptr);
        setClock(nullptr);
    }

    QList<DateWindow> windows()
    {
        auto document = [](auto make) { return std::function<QWidget*()>(make); };
        auto ok = [](QWidget* w) { clickOK(w); };
        return {
            {"voucher", "editDate", document([this] {
                 auto* w = new ledger::TfrmJV(db());
                 w->newVoucher();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<ledger::TfrmJV>(w)->entry().header().transDate; }},
            {"AP invoice date", "editInvoiceDate", document([this] {
                 auto* w = new payables::TfrmAPInvoice(db());
                 w->newInvoice();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<payables::TfrmAPInvoice>(w)->entry().header().invoiceDate; }},
            {"AP invoice due date", "editDueDate", document([this] {
                 auto* w = new payables::TfrmAPInvoice(db());
                 w->newInvoice();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<payables::TfrmAPInvoice>(w)->entry().header().dueDate; }},
            {"AP cheque", "editChequeDate", document([] {
                 auto* w = new payables::TfrmAPCheque;
                 w->startNew();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<payables::TfrmAPCheque>(w)->entry().header().chequeDate; }},
            {"AR invoice", "editInvoiceDate", document([this] {
                 auto* w = new receivables::TfrmARInvoice(db());
                 w->newInvoice();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<receivables::TfrmARInvoice>(w)->entry().header().invoiceDate; }},
            {"AR payment", "editPaymentDate", document([] {
                 auto* w = new receivables::TfrmARPayment;
                 w->startNew();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<receivables::TfrmARPayment>(w)->entry().header().paymentDate; }},
            {"inventory receipt", "editReceiptDate", document([this] {
                 auto* w = new inventory::TfrmInvReceipt(db());
                 w->newDocument();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<inventory::TfrmInvReceipt>(w)->entry().header().date; }},
            {"inventory adjustment", "editAdjDate", document([this] {
                 auto* w = new inventory::TfrmInvAdjustment(db());
                 w->newDocument();
                 return w;
             }),
             ok, [](QWidget* w) -> std::optional<QDate> { return as<inventory::TfrmInvAdjustment>(w)->entry().header().date; }},
            {"cheque run due date", "editDueDate", [] { return new payables::TfrmAPChequeNew; },
             [this](QWidget* w) {
                 if (const auto o = as<payables::TfrmAPChequeNew>(w)->options()) taken_ = o->dueDate;
             },
             [this](QWidget*) { return taken_; }},
            {"cheque run cheque date", "editChequeDate", [] { return new payables::TfrmAPChequeNew; },
             [this](QWidget* w) {
                 if (const auto o = as<payables::TfrmAPChequeNew>(w)->options()) taken_ = o->chequeDate;
             },
             [this](QWidget*) { return taken_; }},
            {"AP reports as-of", "editAsOfDate",
             [] {
                 auto* w = new payables::TfrmAPReports;
                 w->show();
                 w->lboReports->setCurrentRow(1); // Aged Payables
                 w->btnNextClick();
                 return w;
             },
             [](QWidget* w) { command([w] { as<payables::TfrmAPReports>(w)->options(); }); },
             [](QWidget* w) -> std::optional<QDate> { return as<payables::TfrmAPReports>(w)->GetAsOfDate(); }},
            {"AR reports as-of", "editAsOfDate",
             [] {
                 auto* w = new receivables::TfrmARReports;
                 w->show();
                 w->lboReports->setCurrentRow(0); // Aged Receivables
                 w->btnNextClick();
                 return w;
             },
             [](QWidget* w) { command([w] { as<receivables::TfrmARReports>(w)->options(); }); },
             [](QWidget* w) -> std::optional<QDate> { return as<receivables::TfrmARReports>(w)->GetAsOfDate(); }},
            {"AR history from", "editDateFrom", arHistory(),
             [this](QWidget* w) { command([&] { taken_ = as<receivables::TfrmARReports>(w)->historyOptions().dateFrom; }); },
             [this](QWidget*) { return taken_; }},
            {"AR history to", "editDateTo", arHistory(),
             [this](QWidget* w) { command([&] { taken_ = as<receivables::TfrmARReports>(w)->historyOptions().dateTo; }); },
             [this](QWidget*) { return taken_; }},
            {"sales history filter from", "editDateFrom", salesFilter(),
             [this](QWidget* w) { command([&] { taken_ = as<sales::TfrmSalesHistoryFilter>(w)->choice().dateFrom; }); },
             [this](QWidget*) { return taken_; }},
            {"sales history filter to", "editDateTo", salesFilter(),
             [this](QWidget* w) { command([&] { taken_ = as<sales::TfrmSalesHistoryFilter>(w)->choice().dateTo; }); },
             [this](QWidget*) { return taken_; }},
        };
    }

    static std::function<QWidget*()> arHistory()
    {
        return [] {
            auto* w = new receivables::TfrmARReports;
            w->show();
            w->lboReports->setCurrentRow(2); // AR History
            w->btnNextClick();
            // A date range from the first of the month up to today.
            w->editDateFrom->setDate(QDate(2026, 12, 1));
            w->editDateTo->setDate(Today);
            return w;
        };
    }
    static std::function<QWidget*()> salesFilter()
    {
        return [] {
            auto* w = sales::TfrmSalesHistoryFilter::instance();
            w->btnResetClick();
            w->editDateFrom->setDate(QDate(2026, 12, 1));
            w->editDateTo->setDate(Today);
            return w;
        };
    }

    // Opens the window shown and active, its date edit focused with its text selected.
    ui::DateEdit* openAt(const DateWindow& c, QWidget*& w)
    {
        w = c.open();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        auto* edit = w->findChild<ui::DateEdit*>(QString::fromLatin1(c.edit));
        EXPECT_NE(edit, nullptr);
        if (!edit) return nullptr;
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        return edit;
    }

    // Types `text` over the edit's text, as a user does.
    static void typeOver(ui::DateEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    FixedClock clock_{Today};
    FixedLocale locale_{QStringLiteral("US"), QStringLiteral("M/d/yyyy"), QLatin1Char('/')};
    std::optional<QDate> taken_;
};

QString yearRefusal(const char* text)
{
    return QStringLiteral("'%1' is not a valid date: enter a year from 1950 to 2050").arg(QString::fromLatin1(text));
}

// What each of the typed texts does in every window.
TEST_P(TypedDateWindowsTest, EveryDateEditReadsTypedTextThroughTheDateService)
{
    // Typed as the program's locale types dates (month first), or in the
    // shown form. A date refused on Tab is refused again by the command.
    struct Typed {
        const char* text;
        QDate date;      // taken as typed
        QString refusal; // or refused with this
    };
    const Typed typedCases[] = {
        {"31 Feb 26", {}, QStringLiteral("'31 Feb 26' is not a valid date")},
        {"1/1/2060", {}, yearRefusal("1/1/2060")},
        {"1/1/1930", {}, yearRefusal("1/1/1930")},
        {"29 Feb 28", QDate(2028, 2, 29), {}}, // the leap day of 2028
        {"1/1/2050", QDate(2050, 1, 1), {}},
        {"1/1/1950", QDate(1950, 1, 1), {}},
        {"12/31/1899", QDate(1899, 12, 31), {}},
        {"1/1/60", QDate(1960, 1, 1), {}},
        {"1/1/49", QDate(2049, 1, 1), {}},
    };
    for (const DateWindow& c : windows()) {
        SCOPED_TRACE(c.name);
        const bool required = QByteArray(c.name).startsWith("cheque run") || QByteArray(c.name).contains("as-of");

        for (const Typed& t : typedCases) {
            SCOPED_TRACE(t.text);
            const QString text = QString::fromLatin1(t.text);
            QWidget* w = nullptr;
            ui::DateEdit* edit = openAt(c, w);
            ASSERT_NE(edit, nullptr);
            QPointer<QWidget> alive(w);
            taken_.reset();
            const std::optional<QDate> before = c.held ? c.held(w) : std::nullopt;
            typeOver(edit, text);
            if (!t.refusal.isEmpty()) {
                // Refused on Tab, the focus kept, and refused again by the
                // command; the window keeps what it had.
                {
                    ScriptedPrompt prompt;
                    prompt.expect(t.refusal);
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
                EXPECT_TRUE(edit->hasFocus()) << "the focus stays on the date";
                EXPECT_EQ(edit->text(), text);
                {
                    ScriptedPrompt prompt;
                    prompt.answerAnyWith(ui::OK);
                    c.take(w);
                    ASSERT_FALSE(prompt.seenTexts().isEmpty());
                    EXPECT_EQ(prompt.seenTexts().first(), t.refusal);
                }
                ASSERT_TRUE(alive) << "the window stays open";
                EXPECT_TRUE(w->isVisible());
                EXPECT_TRUE(edit->hasFocus());
                EXPECT_EQ(edit->text(), text) << "the field keeps what was typed";
                if (c.held) {
                    EXPECT_EQ(c.held(w), before) << "no other date stands in";
                }
            } else {
                // Taken as typed on Tab, shown with a two-digit year, and the
                // command takes that date, never the shown text read again.
                {
                    ScriptedPrompt prompt; // nothing to say
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
                EXPECT_FALSE(edit->hasFocus());
                EXPECT_EQ(edit->text(), QLocale().toString(t.date, "dd MMM yy"));
                {
                    ScriptedPrompt prompt;
                    prompt.answerAnyWith(ui::OK); // a document may still lack other fields
                    c.take(w);
                    for (const QString& m : prompt.seenTexts()) EXPECT_FALSE(m.contains("not a valid date")) << m.toStdString();
                }
                if (c.held && alive) {
                    EXPECT_EQ(c.held(w), t.date);
                }
            }
            delete alive.data();
        }

        // An empty date: refused where the edit requires one; elsewhere taken as
        // no date, for the window's own rules, never as the date shown before.
        {
            QWidget* w = nullptr;
            ui::DateEdit* edit = openAt(c, w);
            ASSERT_NE(edit, nullptr);
            QPointer<QWidget> alive(w);
            taken_ = Today;
            const std::optional<QDate> before = c.held ? c.held(w) : std::nullopt;
            typeOver(edit, QString());
            {
                ScriptedPrompt prompt;
                if (required) prompt.expect(QStringLiteral("'' is not a valid date"));
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            EXPECT_EQ(edit->hasFocus(), required);
            {
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::OK);
                c.take(w);
                if (required) {
                    ASSERT_FALSE(prompt.seenTexts().isEmpty());
                    EXPECT_EQ(prompt.seenTexts().first(), QStringLiteral("'' is not a valid date"));
                }
            }
            if (c.held && alive) {
                if (required) EXPECT_EQ(c.held(w), before);
                else EXPECT_EQ(c.held(w), QDate()) << "the empty date, for the window's rules";
            }
            delete alive.data();
        }
    }
}

KT7_BOTH_ENGINES(TypedDateWindowsTest);

// A document stored with a date outside the years a two-digit year stands for
// (an imported 2060 or 1899) keeps it when the user changes something else
// in its window and saves: the date edit gives back the date it holds, never
// its shown text read again.
class StoredDateWindowsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // A kind of document: its header table, key and date column; how to store
    // one dated `date` (its ID); its window; and a text field of its header to
    // change: its control, its column, and what is typed at its end (`enter`:
    // the typing goes in with Enter).
    struct Kind {
        const char* name;
        QString header, idField, dateField;
        std::function<int(db::Database&, QDate)> write;
        std::function<QWidget*(db::Database&, int id)> open;
        QString control, column, typed;
        bool enter = false;
    };

    // An invoice still owed, of the lowest party owing one: the party and the invoice.
    static std::pair<int, int> owed(db::Database& db, const QString& table, const QString& idField, const QString& partyField)
    {
        const QString id = db::sql::quoteId(idField), party = db::sql::quoteId(partyField), from = db::sql::quoteId(table);
        const int p = firstValue(db, QStringLiteral(R"(SELECT MIN(%1) FROM %2 WHERE "Owing" > 0)").arg(party, from)).toInt();
        const int i =
            firstValue(db, QStringLiteral(R"(SELECT MIN(%1) FROM %2 WHERE "Owing" > 0 AND %3 = %4)").arg(id, from, party).arg(p)).toInt();
        return {p, i};
    }

    QList<Kind> kinds(db::Database& db)
    {
        const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db), clock().today());
        const auto dated = [=](QVariantMap m, const QString& field, QDate date) {
            m.insert(field, date);
            m.insert(QStringLiteral("GLYear"), p.year);
            m.insert(QStringLiteral("GLPeriod"), p.period);
            m.insert(QStringLiteral("Posted"), false);
            return m;
        };
        const int account = firstValue(db, R"(SELECT MIN("GLAccountID") FROM "GLAccnt")").toInt();
        const int vendor = firstValue(db, R"(SELECT MIN("VendorID") FROM "Vendor")").toInt();
        const int customer = firstValue(db, R"(SELECT MIN("CustomerID") FROM "Customer")").toInt();
        const int warehouse = firstValue(db, R"(SELECT MIN("WarehouseID") FROM "Warehse")").toInt();
        const int item = firstValue(db, R"(SELECT MIN("ItemID") FROM "Item")").toInt();
        const int bank = firstValue(db, R"(SELECT MIN("BankID") FROM "Bank")").toInt();
        const auto money = [](qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); };
        const auto shown = [](QWidget* w) {
            w->show();
            QApplication::setActiveWindow(w);
            return w;
        };
        return {
            {"journal voucher", "JV", "JVID", "TransDate",
             [=](db::Database& d, QDate date) {
                 const int id = nextId(d, "JV", "JVID");
                 insertRow(
                     d, "JV",
                     dated({{"JVID", id}, {"JVNumber", 90000 + id}, {"Source", "GL"}, {"TransType", "JV"}, {"TransDescription", "Rent"}},
                           "TransDate", date));
                 for (int seq = 1; seq <= 2; ++seq)
                     insertRow(d, "JVDet",
                               {{"JVID", id}, {"Seq", seq}, {"GLAccountID", account}, {"GLAmount", money(seq == 1 ? 5000 : -5000)}});
                 return id;
             },
             [=](db::Database& d, int id) {
                 auto* w = new ledger::TfrmJV(d);
                 EXPECT_TRUE(w->openVoucher(id));
                 return shown(w);
             },
             "editDescription", "TransDescription", " for May"},
            {"AP invoice", "APInv", "APInvoiceID", "InvoiceDate",
             [=](db::Database& d, QDate date) {
                 const int id = nextId(d, "APInv", "APInvoiceID");
                 insertRow(d, "APInv",
                           dated({{"APInvoiceID", id},
                                  {"VendorID", vendor},
                                  {"InvoiceNo", QStringLiteral("SD-%1").arg(id)},
                                  {"Description", "Paper"},
                                  {"DueDate", date},
                                  {"InvoiceAmount", money(5000)},
                                  {"Owing", money(5000)}},
                                 "InvoiceDate", date));
                 insertRow(d, "APInvDet", {{"APInvoiceID", id}, {"Seq", 1}, {"GLAccountID", account}, {"GLAmount", money(5000)}});
                 return id;
             },
             [=](db::Database& d, int id) {
                 auto* w = new payables::TfrmAPInvoice(d);
                 EXPECT_TRUE(w->openInvoice(id));
                 return shown(w);
             },
             "editDescription", "Description", " and toner"},
            {"AP cheque", "APCheq", "ChequeID", "ChequeDate",
             [=](db::Database& d, QDate date) {
                 const auto [party, invoice] = owed(d, "APInv", "APInvoiceID", "VendorID");
                 const int id = nextId(d, "APCheq", "ChequeID");
                 insertRow(
                     d, "APCheq",
                     dated({{"ChequeID", id}, {"ChequeNo", 7000 + id}, {"VendorID", party}, {"BankID", bank}, {"ChequeAmount", money(100)}},
                           "ChequeDate", date));
                 insertRow(d, "APInvChq", {{"ChequeID", id}, {"Seq", 1}, {"APInvoiceID", invoice}, {"PaymentAmount", money(100)}});
                 return id;
             },
             [=](db::Database&, int id) {
                 auto* w = new payables::TfrmAPCheque;
                 EXPECT_TRUE(w->locateCheque(id));
                 return shown(w);
             },
             "editChequeNo", "ChequeNo", "4", true},
            {"AR invoice", "ARInv", "ARInvoiceID", "InvoiceDate",
             [=](db::Database& d, QDate date) {
                 const int id = nextId(d, "ARInv", "ARInvoiceID");
                 insertRow(d, "ARInv",
                           dated({{"ARInvoiceID", id},
                                  {"CustomerID", customer},
                                  {"WarehouseID", warehouse},
                                  {"InvoiceNo", QStringLiteral("SD-%1").arg(id)},
                                  {"Description", "Widgets"},
                                  {"InvoiceAmount", money(1000)},
                                  {"Owing", money(1000)}},
                                 "InvoiceDate", date));
                 insertRow(d, "ARInvDet",
                           {{"ARInvoiceID", id}, {"Seq", 1}, {"ItemID", item}, {"Quantity", 1.0}, {"UnitPrice", money(1000)}});
                 return id;
             },
             [=](db::Database& d, int id) {
                 auto* w = new receivables::TfrmARInvoice(d);
                 EXPECT_TRUE(w->openInvoice(id));
                 return shown(w);
             },
             "editDescription", "Description", ", boxed"},
            {"AR payment", "ARPmt", "PaymentID", "PaymentDate",
             [=](db::Database& d, QDate date) {
                 const auto [party, invoice] = owed(d, "ARInv", "ARInvoiceID", "CustomerID");
                 const int id = nextId(d, "ARPmt", "PaymentID");
                 insertRow(d, "ARPmt",
                           dated({{"PaymentID", id},
                                  {"ChequeNo", QStringLiteral("P%1").arg(id)},
                                  {"CustomerID", party},
                                  {"BankID", bank},
                                  {"ChequeAmount", money(100)}},
                                 "PaymentDate", date));
                 insertRow(d, "ARInvPmt", {{"PaymentID", id}, {"Seq", 1}, {"ARInvoiceID", invoice}, {"PaymentAmount", money(100)}});
                 return id;
             },
             [=](db::Database&, int id) {
                 auto* w = new receivables::TfrmARPayment;
                 EXPECT_TRUE(w->locatePayment(id));
                 return shown(w);
             },
             "editChequeNo", "ChequeNo", "x", true},
            {"receipt", "IReceipt", "ReceiptID", "ReceiptDate",
             [=](db::Database& d, QDate date) {
                 const int id = nextId(d, "IReceipt", "ReceiptID");
                 insertRow(d, "IReceipt",
                           dated({{"ReceiptID", id},
                                  {"ReceiptNo", QStringLiteral("R-%1").arg(id)},
                                  {"VendorID", vendor},
                                  {"WarehouseID", warehouse},
                                  {"PurchaseOrderNo", "PO-1"}},
                                 "ReceiptDate", date));
                 insertRow(d, "IRecDet", {{"ReceiptID", id}, {"Seq", 1}, {"ItemID", item}, {"QtyReceived", 1.0}, {"UnitCost", money(300)}});
                 return id;
             },
             [=](db::Database& d, int id) {
                 auto* w = new inventory::TfrmInvReceipt(d);
                 EXPECT_TRUE(w->openDocument(id));
                 return shown(w);
             },
             "editPurchaseOrderNo", "PurchaseOrderNo", "2"},
            {"adjustment", "IAdjust", "AdjustmentID", "AdjDate",
             [=](db::Database& d, QDate date) {
                 const int id = nextId(d, "IAdjust", "AdjustmentID");
                 insertRow(d, "IAdjust",
                           dated({{"AdjustmentID", id}, {"AdjDescription", "Count"}, {"WarehouseID", warehouse}}, "AdjDate", date));
                 insertRow(d, "IAdjDet", {{"AdjustmentID", id}, {"Seq", 1}, {"ItemID", item}, {"Quantity", 1.0}});
                 return id;
             },
             [=](db::Database& d, int id) {
                 auto* w = new inventory::TfrmInvAdjustment(d);
                 EXPECT_TRUE(w->openDocument(id));
                 return shown(w);
             },
             "editAdjDescription", "AdjDescription", ", second shelf"},
        };
    }
};

TEST_P(StoredDateWindowsTest, AStoredDateKeepsItsCenturyWhenTheDocumentIsSavedAgain)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    db::Database& db = sample.db();
    for (const Kind& k : kinds(db)) {
        for (const QDate stored : {QDate(2060, 1, 1), QDate(1899, 12, 31)}) {
            SCOPED_TRACE(std::string(k.name) + " " + stored.toString(Qt::ISODate).toStdString());
            const int id = k.write(db, stored);
            QPointer<QWidget> w = k.open(db, id);
            ASSERT_TRUE(w);
            auto* control = w->findChild<QLineEdit*>(k.control);
            ASSERT_NE(control, nullptr);
            const QString changed = control->text() + k.typed;
            {
                ScriptedPrompt prompt; // nothing to ask or refuse
                control->setFocus();
                QTest::keyClick(control, Qt::Key_End);
                QTest::keyClicks(control, k.typed);
                if (k.enter) QTest::keyClick(control, Qt::Key_Return);
                QTest::mouseClick(w->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            }
            const QString where =
                QStringLiteral(" FROM %1 WHERE %2 = %3").arg(db::sql::quoteId(k.header), db::sql::quoteId(k.idField)).arg(id);
            EXPECT_EQ(firstValue(db, QStringLiteral("SELECT %1").arg(db::sql::quoteId(k.column)) + where).toString(), changed) << "saved";
            EXPECT_EQ(firstValue(db, QStringLiteral("SELECT %1").arg(db::sql::quoteId(k.dateField)) + where).toDate(), stored);
            delete w.data();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredDateWindowsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
