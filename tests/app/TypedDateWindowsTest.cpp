// Every window with a date edit reads a typed date through the one date edit:
// a date that does not exist is refused with its message on leaving the edit
// and again by the command that takes it, the focus stays on the edit and the
// window keeps the date it had; a real date (the leap day of 2028) is taken
// as typed; an empty date is refused where the edit requires one, and taken
// as no date (never as the earlier one) where the window's own rules decide.
#include "support/MasterRows.h"

#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "ledger/JVForm.h"
#include "payables/APChequeForm.h"
#include "payables/APChequeNewForm.h"
#include "payables/APInvoiceForm.h"
#include "payables/APReportsForm.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARReportsForm.h"
#include "sales/SalesHistoryFilterForm.h"
#include "shell/MainServices.h"

#include <QApplication>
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
            {"cheque run due date", "editDueDate", [] { return new payables::TfrmAPChequeNew; }, ok, {}},
            {"cheque run cheque date", "editChequeDate", [] { return new payables::TfrmAPChequeNew; }, ok, {}},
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

// What each of the typed texts does in every window.
TEST_P(TypedDateWindowsTest, EveryDateEditReadsTypedTextThroughTheDateService)
{
    const QString impossible = QStringLiteral("'31 Feb 26' is not a valid date");
    for (const DateWindow& c : windows()) {
        SCOPED_TRACE(c.name);
        const bool required = QByteArray(c.name).startsWith("cheque run") || QByteArray(c.name).contains("as-of");

        // An impossible date: refused on Tab, the focus kept, and refused again by
        // the command; the window keeps what it had.
        {
            QWidget* w = nullptr;
            ui::DateEdit* edit = openAt(c, w);
            ASSERT_NE(edit, nullptr);
            QPointer<QWidget> alive(w);
            taken_.reset();
            const std::optional<QDate> before = c.held ? c.held(w) : std::nullopt;
            typeOver(edit, QStringLiteral("31 Feb 26"));
            {
                ScriptedPrompt prompt;
                prompt.expect(impossible);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            EXPECT_TRUE(edit->hasFocus()) << "the focus stays on the date";
            EXPECT_EQ(edit->text(), QStringLiteral("31 Feb 26"));
            {
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::OK);
                c.take(w);
                ASSERT_FALSE(prompt.seenTexts().isEmpty());
                EXPECT_EQ(prompt.seenTexts().first(), impossible);
            }
            ASSERT_TRUE(alive) << "the window stays open";
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(edit->hasFocus());
            if (c.held) {
                EXPECT_EQ(c.held(w), before) << "no other date stands in";
            }
            delete alive.data();
        }

        // The leap day of 2028: taken as typed, on Tab and by the command.
        {
            QWidget* w = nullptr;
            ui::DateEdit* edit = openAt(c, w);
            ASSERT_NE(edit, nullptr);
            QPointer<QWidget> alive(w);
            taken_.reset();
            typeOver(edit, QStringLiteral("29 Feb 28"));
            {
                ScriptedPrompt prompt; // nothing to say
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            EXPECT_FALSE(edit->hasFocus());
            EXPECT_EQ(edit->text(), QLocale().toString(QDate(2028, 2, 29), "dd MMM yy"));
            {
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::OK); // a document may still lack other fields
                c.take(w);
                for (const QString& t : prompt.seenTexts()) EXPECT_FALSE(t.contains("not a valid date")) << t.toStdString();
            }
            if (c.held && alive) {
                EXPECT_EQ(c.held(w), QDate(2028, 2, 29));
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
            const std::optional<QDate> before = c.held ? c.held(w) : std::nullopt;
            taken_ = Today;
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

} // namespace
} // namespace kt7::test
