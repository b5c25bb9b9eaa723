// The Delete of every document list against the document's entry window: a
// document open for change in this program or on another workstation is
// refused with the lock question, and goes whole once its window is closed.
#include "support/CompanyFixture.h"
#include "support/FixtureRows.h"
#include "support/ScriptedPrompt.h"

#include "inventory/StockDocumentsForm.h"
#include "inventory/StockEntry.h"
#include "ledger/GLAccountRules.h"
#include "ledger/JVEntry.h"
#include "ledger/JVsForm.h"
#include "payables/APChequeEntry.h"
#include "payables/APChequesForm.h"
#include "payables/APInvoiceEntry.h"
#include "payables/APInvoicesForm.h"
#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/RecordDelete.h"
#include "receivables/ARInvoiceEntry.h"
#include "receivables/ARInvoicesForm.h"
#include "receivables/ARPaymentEntry.h"
#include "receivables/ARPaymentsForm.h"

#include <memory>
#include <optional>

namespace kt7::test {
namespace {

// Amounts given in cents: 10000 is 100.00.
Money money(qint64 cents) { return Money::fromCents(cents); }

// An entry model standing on document `id` in a change: it holds the
// document's record lock until it goes.
template <class Entry, class... More>
std::shared_ptr<void> editing(db::Database& db, int id, More... more)
{
    // Extra arguments go to the entry's constructor, as with the stock entries' document kind.
    auto entry = std::make_shared<Entry>(db, more...);
    EXPECT_TRUE(entry->open(id));
    // Taking the change is what locks the document. A refused change fails the test with its
    // message.
    const Decision d = entry->beginChange();
    EXPECT_TRUE(d.allowed()) << d.message.toStdString();
    EXPECT_TRUE(entry->changing());
    // Returned as shared_ptr<void>. The concrete entry is still destroyed when the last copy goes,
    // which releases its lock.
    return entry;
}

// The list window standing on document `id`, its Delete clicked.
template <class List>
void deleteFromList(int id, bool (List::*locate)(int))
{
    // A real list window, built and destroyed within this call.
    List list;
    // The member pointer picks the list's own locate method, because each list names it
    // differently.
    ASSERT_TRUE((list.*locate)(id)) << "the list does not show the document";
    // Any prompts this raises are answered by the ScriptedPrompt in scope at the caller.
    list.btnDeleteClick();
}

// One document type. Header and lines share the id field. The question and dataset text are what
// the prompts must show, write inserts one document with two lines, edit opens it for change, and
// listDelete deletes it from its list.
struct Kind {
    const char* name;
    QString header, lines, idField;
    QString question; // the list's confirmation
    QString dataset;  // named by the lock question
    std::function<void(db::Database&)> write;
    std::function<std::shared_ptr<void>(db::Database&)> edit;
    std::function<void()> listDelete;
};

class DocumentDeleteTest : public EngineCompanyTest {
protected:
    void SetUp() override
    {
        EngineCompanyTest::SetUp();
        // A skipped test writes none of the shared rows.
        if (IsSkipped()) return;
        // The default period matches the period every document is dated in below.
        insertRow(db(), "Company", {{"CompanyNo", 1}, {"FiscalYear", 2008}, {"DefaultPeriodYYYY", 2008}, {"DefaultPeriodPP", 5}});
        // Kept so the kinds and the account master case can refer to it.
        account = addAccount(db(), "1000", "Cash", 1);
        // Vendor 7, customer 8, warehouse 3 and item 4 are the ids the documents below point at.
        insertRow(db(), "Vendor", {{"VendorID", 7}, {"VendorNo", "V7"}, {"VendorName", "Acme Supplies"}});
        insertRow(db(), "Customer", {{"CustomerID", 8}, {"CustomerNo", "C8"}, {"CustomerName", "Beta Stores"}});
        insertRow(db(), "Warehse", {{"WarehouseID", 3}, {"WarehouseName", "Main"}});
        insertRow(db(), "Item", {{"ItemID", 4}, {"ItemNo", "W-4"}, {"ItemDescription", "Widget"}});
    }

    int count(const QString& table, const QString& idField, int id)
    {
        db::Query q(db());
        // Table and field are quoted names; the id is bound as a parameter.
        q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "%2" = :id)").arg(table, idField);
        q.bind("id", id);
        q.open();
        q.next();
        return q.value(0).toInt();
    }

    QList<Kind> kinds()
    {
        // Returns a writer that inserts two line rows, one after the other.
        const auto two = [](const QString& table, QVariantMap first, QVariantMap second) {
            return [=](db::Database& d) {
                insertRow(d, table, first);
                insertRow(d, table, second);
            };
        };
        // Copied into a local, so the lambdas capture the value itself and not the fixture.
        const int acc = account;
        const QVariantMap period{{"GLYear", 2008}, {"GLPeriod", 5}};
        // Adds the year and period to a header row. Those two keys replace any the row already
        // held.
        const auto with = [period](QVariantMap m) {
            for (auto it = period.cbegin(); it != period.cend(); ++it) m.insert(it.key(), it.value());
            return m;
        };
        // 100.00, used as each document's amount and in its lines.
        const QVariant owing = QVariant::fromValue(money(10000));
        return {
            {"journal voucher", "JV", "JVDet", "JVID", "Delete JV '1001'?", "tblJV",
             [=](db::Database& d) {
                 insertRow(d, "JV",
                           with({{"JVID", 1},
                                 {"JVNumber", 1001},
                                 {"Source", "GL"},
                                 {"TransType", "JV"},
                                 {"TransDate", QDate(2008, 5, 9)},
                                 {"TransDescription", "Rent"},
                                 {"Posted", false}}));
                 // The two JV lines balance: +100.00 and −100.00.
                 two("JVDet", {{"JVID", 1}, {"Seq", 1}, {"GLAccountID", acc}, {"GLAmount", owing}},
                     {{"JVID", 1}, {"Seq", 2}, {"GLAccountID", acc}, {"GLAmount", QVariant::fromValue(money(-10000))}})(d);
             },
             [](db::Database& d) { return editing<ledger::JVEntry>(d, 1); },
             [] { deleteFromList<ledger::TfrmJVs>(1, &ledger::TfrmJVs::locateJVID); }},
            {"AP invoice", "APInv", "APInvDet", "APInvoiceID", "Delete invoice 'A-1'?", "tblAPInv",
             [=](db::Database& d) {
                 insertRow(d, "APInv",
                           with({{"APInvoiceID", 1},
                                 {"VendorID", 7},
                                 {"InvoiceNo", "A-1"},
                                 {"InvoiceDate", QDate(2008, 5, 9)},
                                 {"InvoiceAmount", owing},
                                 {"Owing", owing},
                                 {"Posted", false}}));
                 two("APInvDet", {{"APInvoiceID", 1}, {"Seq", 1}, {"GLAccountID", acc}, {"GLAmount", owing}},
                     {{"APInvoiceID", 1}, {"Seq", 2}, {"GLAccountID", acc}, {"GLAmount", owing}})(d);
             },
             [](db::Database& d) { return editing<payables::APInvoiceEntry>(d, 1); },
             [] { deleteFromList<payables::TfrmAPInvoices>(1, &payables::TfrmAPInvoices::locateAPInvoiceID); }},
            {"AP cheque", "APCheq", "APInvChq", "ChequeID", "Delete cheque '77'?", "tblAPCheq",
             [=](db::Database& d) {
                 insertRow(d, "APCheq",
                           with({{"ChequeID", 1},
                                 {"ChequeNo", 77},
                                 {"VendorID", 7},
                                 {"ChequeDate", QDate(2008, 5, 9)},
                                 {"ChequeAmount", owing},
                                 {"Posted", false}}));
                 two("APInvChq", {{"ChequeID", 1}, {"Seq", 1}, {"APInvoiceID", 501}, {"PaymentAmount", owing}},
                     {{"ChequeID", 1}, {"Seq", 2}, {"APInvoiceID", 502}, {"PaymentAmount", owing}})(d);
             },
             [](db::Database& d) { return editing<payables::APChequeEntry>(d, 1); },
             [] { deleteFromList<payables::TfrmAPCheques>(1, &payables::TfrmAPCheques::locateCheque); }},
            {"AR invoice", "ARInv", "ARInvDet", "ARInvoiceID", "Delete invoice 'I-1'?", "tblARInv",
             [=](db::Database& d) {
                 insertRow(d, "ARInv",
                           with({{"ARInvoiceID", 1},
                                 {"CustomerID", 8},
                                 {"WarehouseID", 3},
                                 {"InvoiceNo", "I-1"},
                                 {"InvoiceDate", QDate(2008, 5, 9)},
                                 {"InvoiceAmount", owing},
                                 {"Owing", owing},
                                 {"Posted", false}}));
                 two("ARInvDet", {{"ARInvoiceID", 1}, {"Seq", 1}, {"ItemID", 4}, {"Quantity", 1.0}},
                     {{"ARInvoiceID", 1}, {"Seq", 2}, {"ItemID", 4}, {"Quantity", 2.0}})(d);
             },
             [](db::Database& d) { return editing<receivables::ARInvoiceEntry>(d, 1); },
             [] { deleteFromList<receivables::TfrmARInvoices>(1, &receivables::TfrmARInvoices::locateInvoice); }},
            {"AR payment", "ARPmt", "ARInvPmt", "PaymentID", "Delete cheque 'C-1'?", "tblARPmt",
             [=](db::Database& d) {
                 insertRow(d, "ARPmt",
                           with({{"PaymentID", 1},
                                 {"ChequeNo", "C-1"},
                                 {"CustomerID", 8},
                                 {"PaymentDate", QDate(2008, 5, 9)},
                                 {"ChequeAmount", owing},
                                 {"Posted", false}}));
                 two("ARInvPmt", {{"PaymentID", 1}, {"Seq", 1}, {"ARInvoiceID", 601}, {"PaymentAmount", owing}},
                     {{"PaymentID", 1}, {"Seq", 2}, {"ARInvoiceID", 602}, {"PaymentAmount", owing}})(d);
             },
             [](db::Database& d) { return editing<receivables::ARPaymentEntry>(d, 1); },
             [] { deleteFromList<receivables::TfrmARPayments>(1, &receivables::TfrmARPayments::locatePayment); }},
            {"stock receipt", "IReceipt", "IRecDet", "ReceiptID", "Delete receipt 'R-1'?", "tblIReceipt",
             [=](db::Database& d) {
                 insertRow(d, "IReceipt",
                           with({{"ReceiptID", 1},
                                 {"ReceiptNo", "R-1"},
                                 {"VendorID", 7},
                                 {"WarehouseID", 3},
                                 {"ReceiptDate", QDate(2008, 5, 9)},
                                 {"Posted", false}}));
                 two("IRecDet", {{"ReceiptID", 1}, {"Seq", 1}, {"ItemID", 4}, {"QtyReceived", 1.0}},
                     {{"ReceiptID", 1}, {"Seq", 2}, {"ItemID", 4}, {"QtyReceived", 2.0}})(d);
             },
             [](db::Database& d) { return editing<inventory::StockEntry>(d, 1, inventory::StockDocumentKind::Receipt); },
             [] { deleteFromList<inventory::TfrmInvReceipts>(1, &inventory::TfrmInvReceipts::locateDocument); }},
            {"stock adjustment", "IAdjust", "IAdjDet", "AdjustmentID", "Delete adjustment 'Count'?", "tblIAdjust",
             [=](db::Database& d) {
                 insertRow(d, "IAdjust",
                           with({{"AdjustmentID", 1},
                                 {"AdjDescription", "Count"},
                                 {"WarehouseID", 3},
                                 {"AdjDate", QDate(2008, 5, 9)},
                                 {"Posted", false}}));
                 two("IAdjDet", {{"AdjustmentID", 1}, {"Seq", 1}, {"ItemID", 4}, {"Quantity", 1.0}},
                     {{"AdjustmentID", 1}, {"Seq", 2}, {"ItemID", 4}, {"Quantity", -2.0}})(d);
             },
             [](db::Database& d) { return editing<inventory::StockEntry>(d, 1, inventory::StockDocumentKind::Adjustment); },
             [] { deleteFromList<inventory::TfrmInvAdjustments>(1, &inventory::TfrmInvAdjustments::locateDocument); }},
        };
    }

    int account = 0;
};

// Each list's Delete goes through the lock its entry window holds: refused
// with the lock question (answered No) while the window has the document
// open for change here or on another workstation, the document and its lines
// untouched; once the window is closed the document goes with its lines.
TEST_P(DocumentDeleteTest, ListDeleteIsRefusedUnderAnOpenEntryWindow)
{
    // Where the entry window stands while the list's Delete runs.
    enum class Editor { Here, OtherWorkstation, Closed };
    const struct {
        Editor where;
        const char* name;
    } situations[] = {{Editor::Here, "entry window open in this program"},
                      {Editor::OtherWorkstation, "entry window open on another workstation"},
                      {Editor::Closed, "entry window closed"}};
    // A second connection to the same company, standing in for another workstation.
    auto other = database::openCompanyDatabase(company().location());
    // Each document is written once and reused across all three situations. Closed comes last
    // because it is the only one that deletes it.
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        k.write(db());
        // The lock question names the dataset, such as tblJV, and not the document.
        const QString locked = QStringLiteral("The '%1' record you are trying to edit or delete is currently locked. "
                                              "Do you want to try again?")
                                   .arg(k.dataset);
        for (const auto& situation : situations) {
            SCOPED_TRACE(situation.name);
            const Editor where = situation.where;
            // Even the Closed case opens and takes the change first. Resetting the pointer then
            // shows that dropping the entry gives the lock back.
            std::shared_ptr<void> editor = k.edit(where == Editor::OtherWorkstation ? *other : db());
            if (where == Editor::Closed) editor.reset();
            {
                // Scoped to this one delete. The expected questions belong to this delete and no
                // other.
                ScriptedPrompt prompt;
                // The list's own confirmation is answered OK, so only the lock can stop the
                // delete.
                prompt.expect(k.question, ui::OK);
                // With an editor open, the lock question follows; answering No gives up.
                if (where != Editor::Closed) prompt.expect(locked, ui::No);
                k.listDelete();
            }
            // A refused delete leaves the header and both lines: 1 and 2. A completed one leaves 0
            // and 0.
            const int left = where == Editor::Closed ? 0 : 1;
            EXPECT_EQ(count(k.header, k.idField, 1), left);
            EXPECT_EQ(count(k.lines, k.idField, 1), 2 * left);
        }
    }
}

// The shared step itself: the lock is taken before anything is read or
// deleted, a row that is gone is reported as changed, and a failure inside
// the delete rolls every row of it back.
TEST_P(DocumentDeleteTest, SharedDeleteStepLocksHoldsAndRollsBack)
{
    // The journal voucher case serves as the sample document.
    const Kind jv = kinds().first();
    jv.write(db());
    // Returns the database error code thrown by the delete, or 0 if it went through.
    const auto errorOf = [&](const std::function<void()>& remove) {
        try {
            db::deleteRecord(db(), "JV", "JVID", 1, remove);
        } catch (const db::DbError& e) {
            return e.code();
        }
        return 0;
    };
    {
        const std::shared_ptr<void> editor = jv.edit(db());
        bool ran = false;
        // The lock is taken before the callback runs. The open editor makes the delete fail
        // without touching anything.
        EXPECT_EQ(errorOf([&] { ran = true; }), db::ErrRecordLocked);
        EXPECT_FALSE(ran) << "the delete ran under an open editor";
    }
    const auto deleteLinesThenFail = [&] {
        db::Query q(db());
        q.lines() << R"(DELETE FROM "JVDet" WHERE "JVID" = 1)";
        q.exec();
        // Fails after the lines are already deleted, to test that the step is all or nothing.
        throw db::DbError(db::ErrGeneral, QStringLiteral("disk full"));
    };
    EXPECT_EQ(errorOf(deleteLinesThenFail), db::ErrGeneral);
    // Both lines are back after the failure, so the partial delete was rolled back.
    EXPECT_EQ(count("JVDet", "JVID", 1), 2) << "a failed delete left half of the voucher";
    // With no editor open, the real JV delete goes through and removes the header and its lines.
    EXPECT_EQ(ledger::deleteJournalVoucher(db(), 1).refused(), false);
    EXPECT_EQ(count("JV", "JVID", 1), 0);
    EXPECT_EQ(count("JVDet", "JVID", 1), 0);
    // Deleting a voucher that no longer exists reports it as changed, not as done.
    EXPECT_EQ(errorOf([] {}), db::ErrRecordChanged) << "a document that is gone";
    // A row another workstation removed while a list here still stands on it:
    // changed, and nothing of the delete runs.
    jv.write(db());
    // The list cursor keeps standing on the row after another connection deletes it.
    db::Table list(db(), "JV");
    list.open();
    ASSERT_TRUE(list.locate({"JVID"}, {1}));
    auto other = database::openCompanyDatabase(company().location());
    // Lines first, then the header, both through the other connection.
    for (const char* table : {"JVDet", "JV"}) {
        db::Query q(*other);
        q.lines() << QStringLiteral(R"(DELETE FROM "%1" WHERE "JVID" = 1)").arg(QLatin1String(table));
        q.exec();
    }
    bool ran = false;
    int error = 0;
    try {
        // The overload taking a cursor checks the row still exists before it runs the delete.
        db::deleteRecord(list, [&] { ran = true; });
    } catch (const db::DbError& e) {
        error = e.code();
    }
    EXPECT_EQ(error, db::ErrRecordChanged) << "the delete of a row that is gone was reported done";
    EXPECT_FALSE(ran) << "the delete ran on a row that is gone";
    // The lock is given back on every path: the next editor gets it.
    jv.write(db());
    // editing itself checks the change is allowed. Failure here would mean an earlier path kept
    // the lock.
    EXPECT_NE(jv.edit(db()), nullptr);
}

// A master record's delete takes the lock its form holds while the record is
// open for change (the form's own cursor in edit): refused in this program
// and from another workstation with everything that goes with the record
// left in place, and done whole once the form is closed.
TEST_P(DocumentDeleteTest, MasterDeleteIsRefusedUnderAnOpenForm)
{
    // Rows that belong to vendor 7. The contact must go with the vendor.
    insertRow(db(), "VContact", {{"VendorID", 7}, {"ContactID", 1}, {"LastName", "Lee"}});
    insertRow(db(), "VBalance", {{"VendorID", 7}});
    const struct {
        const char* name;
        QString table, idField;
        int id;
        std::function<Decision(db::Table&)> remove;
        // Empty for the account, which has no such table.
        QString alsoGone; // a table whose rows of the record go with it
    } masters[] = {
        {"account",
         "GLAccnt",
         "GLAccountID",
         account,
         [](db::Table& t) { return records::deleteUnlessInUse(t, *ledger::accountDelete(t)); },
         {}},
        {"vendor", "Vendor", "VendorID", 7, [](db::Table& t) { return payables::removeVendor(t); }, "VContact"},
    };
    // The second connection plays the other workstation holding the form.
    auto other = database::openCompanyDatabase(company().location());
    for (const auto& m : masters) {
        SCOPED_TRACE(m.name);
        // Three situations: form on this connection, form on the other one, and no form. The
        // no-form case comes last because it deletes the record.
        for (db::Database* formOn : {&db(), other.get(), static_cast<db::Database*>(nullptr)}) {
            SCOPED_TRACE(formOn == &db() ? "form open in this program" : formOn ? "form open on another workstation" : "form closed");
            // An optional, so the form exists only when there is a connection for it and is
            // destroyed, lock and all, at the end of each iteration.
            std::optional<db::Table> form;
            if (formOn) {
                form.emplace(*formOn, m.table);
                form->open();
                ASSERT_TRUE(form->locate({m.idField}, {m.id}));
                // Putting the form's own cursor into edit is what holds the record's lock.
                form->edit();
            }
            db::Table list(db(), m.table);
            list.open();
            ASSERT_TRUE(list.locate({m.idField}, {m.id}));
            int error = 0;
            try {
                // A Decision that is returned must allow the delete. A lock refusal arrives
                // instead as the database error caught below.
                const Decision d = m.remove(list);
                EXPECT_TRUE(d.allowed()) << d.message.toStdString();
            } catch (const db::DbError& e) {
                error = e.code();
            }
            // Refused with the lock error whenever a form is open, here or elsewhere; it succeeds
            // only with no form.
            EXPECT_EQ(error, formOn ? db::ErrRecordLocked : 0);
            const int left = formOn ? 1 : 0;
            EXPECT_EQ(count(m.table, m.idField, m.id), left);
            if (!m.alsoGone.isEmpty()) {
                // The record's own rows in the related table stay or go together with the record.
                EXPECT_EQ(count(m.alsoGone, m.idField, m.id), left);
            }
        }
    }
}

// Runs every test on both engines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentDeleteTest, bothEngines(), engineName);

} // namespace
} // namespace kt7::test
