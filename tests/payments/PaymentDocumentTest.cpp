// What the AP cheque and AR payment documents share, checked on both from
// one table: the windows' frame (the lines grid, the button panel, the period
// and year edits, the bank and year shown from the stored document, the
// question on closing a new document typed into), the invoice column's pick
// list, and the record lock a change of a stored document takes.
#include "support/MasterRows.h"
#include "support/LookupChoice.h"

#include "payables/APChequeEntry.h"
#include "payables/APChequeForm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "payments/PaymentDocumentWindow.h"
#include "receivables/ARPaymentEntry.h"
#include "receivables/ARPaymentForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QPushButton>

namespace kt7::test {
namespace {

TEST(PaymentDocumentYear, FourDigitsShownAndTheLastTwoWhileEdited)
{
    struct Case {
        std::optional<int> year;
        bool editing;
        QString text;
    };
    for (const Case& c : {Case{std::nullopt, false, ""}, Case{std::nullopt, true, ""}, Case{2008, false, "2008"}, Case{2008, true, "08"},
                          Case{2010, true, "10"}, Case{2100, true, "00"}}) {
        SCOPED_TRACE(c.year ? *c.year : -1);
        EXPECT_EQ(payments::documentYearText(c.year, c.editing), c.text) << "editing " << c.editing;
        QLineEdit edit;
        payments::showDocumentYear(&edit, c.year, c.editing);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.maxLength(), c.editing ? 2 : 4);
    }
}

TEST(PaymentDocumentBank, TheDocumentsBankOrTheEmptyItem)
{
    ui::LookupCombo combo;
    ui::fillLookup(
        &combo, [] { return ui::LookupRows{{1, {"First Bank"}}, {2, {"Second Bank"}}}; }, ui::EmptyFirst{});
    struct Case {
        std::optional<int> bank;
        int index;
    };
    // A bank no longer listed shows as none.
    for (const Case& c : {Case{std::nullopt, 0}, Case{1, 1}, Case{2, 2}, Case{99, 0}}) {
        combo.chooseKey(1);
        payments::showDocumentBank(&combo, c.bank);
        EXPECT_EQ(test::chosenRow(&combo), c.index) << (c.bank ? *c.bank : -1);
        EXPECT_EQ(payments::chosenDocumentBank(&combo), c.index == 0 ? std::nullopt : c.bank);
    }
}

// One of the two windows as the table drives it.
struct PaymentWindow {
    const char* name;
    QString table, idField, partyField;
    std::function<QDialog*(int id)> open; // on a stored document; null when it is gone
    std::function<QDialog*()> startNew;
    QString panel;
    QStringList buttons, titles;
};

QList<PaymentWindow> paymentWindows()
{
    return {
        {"APCheque",
         "APCheq",
         "ChequeID",
         "VendorID",
         [](int id) -> QDialog* {
             auto* w = new payables::TfrmAPCheque;
             return w->locateCheque(id) ? w : nullptr;
         },
         [] {
             auto* w = new payables::TfrmAPCheque;
             w->startNew();
             return w;
         },
         "Panel2",
         {"btnOK", "btnCancel"},
         {"Invoice no.", "Date", "Due", "Amount", "Owing", "Discount", "Payment"}},
        {"ARPayment",
         "ARPmt",
         "PaymentID",
         "CustomerID",
         [](int id) -> QDialog* {
             auto* w = new receivables::TfrmARPayment;
             return w->locatePayment(id) ? w : nullptr;
         },
         [] {
             auto* w = new receivables::TfrmARPayment;
             w->startNew();
             return w;
         },
         "pnlBottom",
         {"btnOK", "btnCancel", "btnHelp"},
         {"Invoice no.", "Date", "Owing", "Payment", "Discount", "Write-Off", "W/O GL Acct.", "Sub1", "Sub2", "Sub3", "Name"}},
    };
}

class PaymentDocumentWindowTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped()) return;
        writeRow(db(), "Currency", {{"CurrencyID", 1}, {"CurrencyName", "Home dollars"}});
        writeRow(db(), "Bank", {{"BankID", 1}, {"BankName", "First Bank"}, {"CurrencyID", 1}});
        writeRow(db(), "Bank", {{"BankID", 2}, {"BankName", "Second Bank"}, {"CurrencyID", 1}});
        writeRow(db(), "Vendor", {{"VendorID", 10}, {"VendorNo", "ACME"}, {"VendorName", "Acme Supplies"}, {"CurrencyID", 1}});
        writeRow(db(), "Customer", {{"CustomerID", 10}, {"CustomerNo", "BETA"}, {"CustomerName", "Beta Co"}, {"CurrencyID", 1}});
    }
};

TEST_P(PaymentDocumentWindowTest, TheSharedFrameOnBothWindows)
{
    for (const PaymentWindow& pw : paymentWindows()) {
        SCOPED_TRACE(pw.name);
        // Document 5 pays from the second bank; document 6 names a bank since removed.
        for (const auto& [id, bank] : {std::pair{5, 2}, std::pair{6, 99}})
            writeRow(db(), pw.table,
                     {{pw.idField, id}, {pw.partyField, 10}, {"BankID", bank}, {"GLYear", 2008}, {"GLPeriod", 3}, {"Posted", false}});

        QDialog* w = pw.open(5);
        ASSERT_NE(w, nullptr);
        w->show();
        auto* grid = w->findChild<QTableWidget*>("DBGrid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->accessibleName(), "Invoices paid");
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c) titles << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(titles, pw.titles);
        EXPECT_FALSE(grid->verticalHeader()->isVisible());
        EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);

        // The buttons stand at the right of the bottom panel, in order, below the grid.
        auto* panel = w->findChild<QWidget*>(pw.panel);
        ASSERT_NE(panel, nullptr);
        QStringList buttons;
        for (int i = 0; i < panel->layout()->count(); ++i)
            if (QWidget* b = panel->layout()->itemAt(i)->widget()) buttons << b->objectName();
        EXPECT_EQ(buttons, pw.buttons);
        EXPECT_GT(panel->y(), grid->y());

        EXPECT_EQ(w->findChild<ui::LookupCombo*>("cboBank")->currentText(), "Second Bank");
        EXPECT_EQ(w->findChild<QLineEdit*>("editGLPeriod")->text(), "3");
        EXPECT_EQ(w->findChild<QLineEdit*>("editGLPeriod")->maxLength(), 2);
        EXPECT_EQ(w->findChild<QLineEdit*>("editGLYear")->text(), "2008");
        EXPECT_EQ(w->findChild<QLineEdit*>("editGLYear")->accessibleName(), "Year");
        EXPECT_TRUE(w->findChild<QLabel*>("lblPosted")->isHidden());
        EXPECT_TRUE(w->findChild<QLabel*>("lblReconciled")->isHidden());
        w->close();

        QDialog* gone = pw.open(6);
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(test::chosenRow(gone->findChild<ui::LookupCombo*>("cboBank")), 0);
        gone->close();

        // A new document typed into asks on closing; No leaves nothing written.
        ScriptedPrompt prompt;
        QDialog* fresh = pw.startNew();
        fresh->show();
        auto* period = fresh->findChild<QLineEdit*>("editGLPeriod");
        period->selectAll();
        QTest::keyClicks(period, "11");
        prompt.expect("Do you want to save changes?", ui::No);
        EXPECT_TRUE(fresh->close());
        EXPECT_TRUE(prompt.allUsed());
        EXPECT_EQ(rowCount(db(), pw.table), 2);
    }
}

// A payment still in the open cell editor of a stored document is part of
// what the close box asks about, also when nothing else changed: Cancel keeps
// the window with the payment shown as typed, No gives it up and leaves the
// stored line as it was. A payment the window refuses stops the close as OK
// does, on a document changed or not: the refusal alone, nothing asked, the
// window open with the user on the cell and the text as typed, nothing saved.
TEST_P(PaymentDocumentWindowTest, ClosingWithAPaymentStillInItsCellAsks)
{
    struct Window {
        const char* window;
        QString invoiceTable, invoiceId, lineTable;
        int paymentColumn;
    };
    const QList<PaymentWindow> windows = paymentWindows();
    const Window documents[] = {{"APCheque", "APInv", "APInvoiceID", "APInvChq", 6}, {"ARPayment", "ARInv", "ARInvoiceID", "ARInvPmt", 3}};
    const struct {
        const char* what;
        QString typed;
        bool changed; // the cheque number typed as well
        QString refusal;
    } cases[] = {
        {"a payment, the document unchanged", "7", false, {}},
        {"a refused payment, the document unchanged", "abc", false, "Payment: 'abc' is not an amount"},
        {"a refused payment, the document changed", "abc", true, "Payment: 'abc' is not an amount"},
    };
    for (int i = 0; i < 2; ++i) {
        const PaymentWindow& pw = windows.at(i);
        const Window& d = documents[i];
        writeRow(db(), d.invoiceTable,
                 {{d.invoiceId, 1},
                  {pw.partyField, 10},
                  {"InvoiceNo", "A-1"},
                  {"Posted", true},
                  {"InvoiceAmount", QVariant::fromValue(Money::fromCents(5000))},
                  {"Owing", QVariant::fromValue(Money::fromCents(5000))}});
        int id = 5;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(d.window) + ": " + c.what);
            writeRow(db(), pw.table,
                     {{pw.idField, id}, {pw.partyField, 10}, {"BankID", 1}, {"GLYear", 2008}, {"GLPeriod", 3}, {"Posted", false}});
            writeRow(db(), d.lineTable,
                     {{d.invoiceId, 1}, {pw.idField, id}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(Money::fromCents(1000))}});
            const auto stored = [&] {
                db::Query q(db());
                q.lines() << QStringLiteral(R"(SELECT l."PaymentAmount", h."ChequeNo" FROM "%1" l JOIN "%2" h ON h."%3" = l."%3")")
                                 .arg(d.lineTable, pw.table, pw.idField)
                          << QStringLiteral(R"(WHERE l."%1" = :id)").arg(pw.idField);
                q.bind("id", id);
                q.open();
                if (!q.next()) return std::pair(Money(), QString("-"));
                return std::pair(q.asMoney(QStringLiteral("PaymentAmount")), q.value(1).isNull() ? QString() : q.value(1).toString());
            };
            const auto asStored = std::pair(Money::fromCents(1000), QString());
            ASSERT_EQ(stored(), asStored);

            QDialog* w = pw.open(id);
            ASSERT_NE(w, nullptr);
            QPointer<QDialog> alive(w);
            w->show();
            QApplication::setActiveWindow(w);
            auto* grid = w->findChild<QTableWidget*>("DBGrid1");
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, d.paymentColumn)->text(), "10.00");
            if (c.changed) {
                auto* number = w->findChild<QLineEdit*>("editChequeNo");
                number->setFocus();
                QTest::keyClicks(number, "77");
            }
            grid->setFocus();
            grid->setCurrentCell(0, d.paymentColumn);
            grid->edit(grid->currentIndex());
            const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "the payment's cell editor";
            editor->selectAll();
            QTest::keyClicks(editor, c.typed);

            if (c.refusal.isEmpty()) {
                ScriptedPrompt prompt;
                prompt.expect("Do you want to save changes?", ui::Cancel);
                EXPECT_FALSE(w->close()) << "Cancel keeps the window";
                EXPECT_EQ(grid->item(0, d.paymentColumn)->text(), "7.00");
            } else {
                ScriptedPrompt prompt;
                prompt.answerAnyWith(ui::Yes); // a question answered Yes would save
                EXPECT_FALSE(w->close()) << "the window stays";
                EXPECT_EQ(prompt.seenTexts(), QStringList{c.refusal}) << "the refusal alone";
                ASSERT_TRUE(alive && w->isVisible());
                EXPECT_EQ(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(0, d.paymentColumn)) << "the user on the cell";
                ASSERT_TRUE(editor);
                EXPECT_EQ(QApplication::focusWidget(), editor.data());
                EXPECT_EQ(editor->text(), c.typed) << "the text as typed";
                EXPECT_EQ(stored(), asStored) << "nothing saved";
                QTest::keyClick(editor, Qt::Key_Escape); // the typing given up
            }
            {
                // No gives the change up; with the typing given up, a document unchanged asks nothing.
                ScriptedPrompt prompt;
                if (c.changed || c.refusal.isEmpty()) prompt.expect("Do you want to save changes?", ui::No);
                EXPECT_TRUE(w->close());
                EXPECT_TRUE(prompt.allUsed());
            }
            EXPECT_EQ(stored(), asStored);
            ++id;
        }
    }
}

// A header box typed into and not yet left is part of what the close box
// asks about, on a stored document nothing else changed: Cancel keeps the
// window with the text as typed, No gives it up.
TEST_P(PaymentDocumentWindowTest, ClosingWithAHeaderBoxStillTypedAsks)
{
    int id = 5;
    for (const PaymentWindow& pw : paymentWindows()) {
        for (const char* box : {"editGLPeriod", "editGLYear", "editChequeNo"}) {
            SCOPED_TRACE(std::string(pw.name) + ": " + box);
            writeRow(db(), pw.table,
                     {{pw.idField, id}, {pw.partyField, 10}, {"BankID", 1}, {"GLYear", 2008}, {"GLPeriod", 3}, {"Posted", false}});
            QDialog* w = pw.open(id);
            ASSERT_NE(w, nullptr);
            w->show();
            QApplication::setActiveWindow(w);
            auto* edit = w->findChild<QLineEdit*>(box);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "4");
            {
                ScriptedPrompt prompt;
                prompt.expect("Do you want to save changes?", ui::Cancel);
                EXPECT_FALSE(w->close()) << "Cancel keeps the window";
                EXPECT_TRUE(prompt.allUsed());
                EXPECT_EQ(edit->text(), "4") << "the text as typed";
            }
            ScriptedPrompt prompt;
            prompt.expect("Do you want to save changes?", ui::No);
            EXPECT_TRUE(w->close());
            EXPECT_TRUE(prompt.allUsed());
            db::Query q(db());
            q.lines() << QStringLiteral(R"(SELECT "GLPeriod", "GLYear" FROM "%1" WHERE "%2" = :id)").arg(pw.table, pw.idField);
            q.bind("id", id);
            q.open();
            ASSERT_TRUE(q.next());
            EXPECT_EQ(std::pair(q.value(0).toInt(), q.value(1).toInt()), std::pair(3, 2008)) << "nothing saved";
            ++id;
        }
    }
}

// OK takes what a header box of a stored payment still shows typed, never
// left, also when nothing else was changed: it is saved, not dropped.
TEST_P(PaymentDocumentWindowTest, OKSavesAHeaderBoxStillTypedOfAnUnchangedPayment)
{
    {
        db::Table c(db(), "Company.DAT");
        c.open();
        c.edit();
        c.setValue("FiscalYear", 2008);
        c.post();
    }
    writeRow(db(), "ARInv",
             {{"ARInvoiceID", 1},
              {"CustomerID", 10},
              {"InvoiceNo", "A-1"},
              {"Posted", true},
              {"InvoiceAmount", QVariant::fromValue(Money::fromCents(5000))},
              {"Owing", QVariant::fromValue(Money::fromCents(5000))}});
    const struct {
        const char* box;
        QString typed;
        QString field, stored;
    } cases[] = {
        {"editGLPeriod", "4", "GLPeriod", "4"},
        {"editChequeNo", "77", "ChequeNo", "77"},
    };
    int id = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        writeRow(db(), "ARPmt",
                 {{"PaymentID", id},
                  {"CustomerID", 10},
                  {"BankID", 1},
                  {"PaymentDate", QDate(2008, 3, 14)},
                  {"ChequeAmount", QVariant::fromValue(Money::fromCents(1000))},
                  {"ChequeNo", "12"},
                  {"GLYear", 2008},
                  {"GLPeriod", 3},
                  {"Posted", false}});
        writeRow(db(), "ARInvPmt",
                 {{"ARInvoiceID", 1}, {"PaymentID", id}, {"Seq", 1}, {"PaymentAmount", QVariant::fromValue(Money::fromCents(1000))}});
        auto* w = new receivables::TfrmARPayment;
        ASSERT_TRUE(w->locatePayment(id));
        const QPointer<QDialog> alive(w);
        w->show();
        QApplication::setActiveWindow(w);
        auto* edit = w->findChild<QLineEdit*>(c.box);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        ScriptedPrompt prompt;
        QTest::mouseClick(w->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_TRUE(prompt.allUsed());
        EXPECT_FALSE(alive && alive->isVisible()) << "saved and closed";
        db::Query q(db());
        q.lines() << QStringLiteral(R"(SELECT "%1" FROM "ARPmt" WHERE "PaymentID" = :id)").arg(c.field);
        q.bind("id", id);
        q.open();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.stored);
        if (alive) alive->close();
        ++id;
    }
}

// The invoice column's pick list of either ledger: the party's invoices by
// number; outstanding only, those owing and the line's own.
TEST_P(PaymentDocumentWindowTest, InvoiceChoicesOfEitherLedger)
{
    using Choices = QList<std::pair<QString, int>>;
    for (const payments::PayableInvoices& table :
         {payments::PayableInvoices{"APInv", "APInvoiceID", "VendorID"}, payments::PayableInvoices{"ARInv", "ARInvoiceID", "CustomerID"}}) {
        SCOPED_TRACE(table.table.toStdString());
        struct Invoice {
            int id, party;
            const char* no;
            qint64 owing;
        };
        for (const Invoice& i :
             {Invoice{1, 10, "B-2", 0}, Invoice{2, 10, "A-1", 5000}, Invoice{3, 11, "C-9", 500}, Invoice{4, 10, "A-0", 0}})
            writeRow(db(), table.table,
                     {{table.idField, i.id},
                      {table.partyField, i.party},
                      {"InvoiceNo", i.no},
                      {"Owing", QVariant::fromValue(Money::fromCents(i.owing))}});
        struct Case {
            bool outstandingOnly;
            std::optional<int> own;
            Choices choices;
        };
        for (const Case& c :
             {Case{false, std::nullopt, {{"A-0", 4}, {"A-1", 2}, {"B-2", 1}}}, Case{false, 1, {{"A-0", 4}, {"A-1", 2}, {"B-2", 1}}},
              Case{true, std::nullopt, {{"A-1", 2}}}, Case{true, 1, {{"A-1", 2}, {"B-2", 1}}}, Case{true, 3, {{"A-1", 2}}}}) {
            const Choices got = payments::invoiceChoices(db(), table, 10, c.outstandingOnly, c.own);
            EXPECT_EQ(got, c.choices) << "outstanding only " << c.outstandingOnly << ", own " << c.own.value_or(-1);
        }
    }
}

// Either entry model over a stored document, as the lock test drives it.
struct EntryModel {
    std::function<bool(int id)> open;
    std::function<Decision()> beginChange;
    std::function<void()> cancel;
    std::function<bool()> changing;
};
template <class Entry>
EntryModel entryModel(db::Database& db)
{
    auto entry = std::make_shared<Entry>(db);
    return {[entry](int id) { return entry->open(id); }, [entry] { return entry->beginChange(); }, [entry] { entry->cancel(); },
            [entry] { return entry->changing(); }};
}

// A change of a stored document holds its record: a second editor is refused
// as locked until the first gives up, and a document deleted meanwhile is
// "changed by another user" with nothing left in a change.
TEST_P(PaymentDocumentWindowTest, AChangeHoldsTheDocumentsRecord)
{
    using Make = EntryModel (*)(db::Database&);
    struct Case {
        const char* name;
        QString table, idField, partyField;
        Make make;
    };
    for (const Case& c : {Case{"APCheque", "APCheq", "ChequeID", "VendorID", &entryModel<payables::APChequeEntry>},
                          Case{"ARPayment", "ARPmt", "PaymentID", "CustomerID", &entryModel<receivables::ARPaymentEntry>}}) {
        SCOPED_TRACE(c.name);
        writeRow(db(), c.table, {{c.idField, 5}, {c.partyField, 10}, {"BankID", 1}, {"GLYear", 2008}, {"GLPeriod", 3}, {"Posted", false}});
        EntryModel first = c.make(db()), second = c.make(db());
        ASSERT_TRUE(first.open(5));
        ASSERT_TRUE(second.open(5));
        EXPECT_FALSE(first.open(6)) << "no such document";
        ASSERT_TRUE(first.open(5));

        EXPECT_TRUE(first.beginChange().allowed());
        try {
            second.beginChange();
            ADD_FAILURE() << "a second editor was let in";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordLocked);
        }
        EXPECT_FALSE(second.changing());
        first.cancel();
        EXPECT_TRUE(second.beginChange().allowed()) << "the record is free once the first editor gives up";
        second.cancel();

        db::Query d(db());
        d.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "%2" = 5)").arg(c.table, c.idField);
        d.exec();
        try {
            first.beginChange();
            ADD_FAILURE() << "a deleted document went into a change";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrRecordChanged);
            EXPECT_EQ(e.message(), "Record has been changed or deleted by another user");
        }
        EXPECT_FALSE(first.changing());
    }
}

KT7_BOTH_ENGINES(PaymentDocumentWindowTest);

} // namespace
} // namespace kt7::test
