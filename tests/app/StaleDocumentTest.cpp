// An entry window on a stored document that another workstation changes or
// deletes meanwhile, on the sample company: the user's first change after
// that is refused with the shared "changed or deleted" message; a document
// still stored is then shown as it is now (header and lines), one that is
// gone is said to be so and its window closes, nothing of it written again.
// One table over every kind of document, each through its own window.
#include "support/FixtureRows.h"
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "documents/DocumentDelete.h"
#include "documents/DocumentList.h"
#include "documents/LineGrid.h"
#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "ledger/JVForm.h"
#include "payables/APChequeForm.h"
#include "payables/APInvoiceForm.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARPaymentForm.h"
#include "shell/KT7Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

namespace kt7::test {
namespace {

// Two invoices still owed by one party (a vendor or customer): the party and the invoices.
struct OwedInvoices {
    int party = 0;
    int first = 0, second = 0;
};
OwedInvoices owedInvoices(db::Database& db, const QString& table, const QString& idField, const QString& partyField)
{
    const QString id = db::sql::quoteId(idField), party = db::sql::quoteId(partyField), from = db::sql::quoteId(table);
    OwedInvoices owed;
    owed.party = firstValue(db, QStringLiteral(R"(SELECT MIN(%1) FROM %2 WHERE "Owing" <> 0 AND %1 IN )"
                                            R"((SELECT %1 FROM %2 WHERE "Owing" <> 0 GROUP BY %1 HAVING COUNT(*) > 1))")
                                 .arg(party, from))
                     .toInt();
    db::Query q(db);
    q.lines() << QStringLiteral(R"(SELECT %1 FROM %2 WHERE "Owing" <> 0 AND %3 = :party ORDER BY %1)").arg(id, from, party);
    q.bind(QStringLiteral("party"), owed.party);
    q.open();
    if (q.next()) owed.first = q.value(0).toInt();
    if (q.next()) owed.second = q.value(0).toInt();
    return owed;
}

// A kind of document and its entry window.
struct Kind {
    const char* name;
    documents::DocumentTables tables;
    QString dataset; // named by the shared message
    QString word;    // "This <word> has been deleted by another user."
    // Writes an unposted document with two lines; its ID.
    std::function<int(db::Database&)> write;
    // The document's window on this workstation, shown.
    std::function<QWidget*(int id)> open;
    // A text field of the header: the control that shows it, the column
    // that stores it, another workstation's value of it, and the text typed
    // into the control here. `enter`: the typing goes in with Enter.
    QString control, column;
    QVariant changed;
    QString typed;
    bool enter = false;
};

class StaleDocumentTest : public ::testing::TestWithParam<db::Engine> {
protected:
    QList<Kind> kinds(db::Database& db)
    {
        const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db), clock().today());
        const QDate today = clock().today();
        const auto dated = [=](QVariantMap m) {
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
        // Two lines of a document, `line(seq)` giving each one's fields.
        const auto lines = [](db::Database& d, const documents::DocumentTables& t, int id, const std::function<QVariantMap(int)>& line) {
            for (int seq = 1; seq <= 2; ++seq) {
                QVariantMap m = line(seq);
                m.insert(t.idField, id);
                m.insert(QStringLiteral("Seq"), seq);
                insertRow(d, t.lines, m);
            }
        };
        const auto shown = [](QWidget* w) {
            w->show();
            QApplication::setActiveWindow(w);
            return w;
        };
        return {
            {"journal voucher",
             {"JV", "JVDet", "JVID"},
             "tblJV",
             "journal voucher",
             [=](db::Database& d) {
                 const int id = nextId(d, "JV", "JVID");
                 insertRow(d, "JV",
                           dated({{"JVID", id},
                                  {"JVNumber", 90000 + id},
                                  {"Source", "GL"},
                                  {"TransType", "JV"},
                                  {"TransDate", today},
                                  {"TransDescription", "Rent"}}));
                 lines(d, {"JV", "JVDet", "JVID"}, id, [=](int seq) {
                     return QVariantMap{{"GLAccountID", account}, {"GLAmount", money(seq == 1 ? 5000 : -5000)}};
                 });
                 return id;
             },
             [=, &db](int id) {
                 auto* w = new ledger::TfrmJV(db);
                 EXPECT_TRUE(w->openVoucher(id));
                 return shown(w);
             },
             "editDescription",
             "TransDescription",
             "Rent for May",
             "x"},
            {"AP invoice",
             {"APInv", "APInvDet", "APInvoiceID"},
             "tblAPInv",
             "invoice",
             [=](db::Database& d) {
                 const int id = nextId(d, "APInv", "APInvoiceID");
                 insertRow(d, "APInv",
                           dated({{"APInvoiceID", id},
                                  {"VendorID", vendor},
                                  {"InvoiceNo", QStringLiteral("ST-%1").arg(id)},
                                  {"Description", "Paper"},
                                  {"InvoiceDate", today},
                                  {"InvoiceAmount", money(10000)},
                                  {"Owing", money(10000)}}));
                 lines(d, {"APInv", "APInvDet", "APInvoiceID"}, id, [=](int) {
                     return QVariantMap{{"GLAccountID", account}, {"GLAmount", money(5000)}};
                 });
                 return id;
             },
             [=, &db](int id) {
                 auto* w = new payables::TfrmAPInvoice(db);
                 EXPECT_TRUE(w->openInvoice(id));
                 return shown(w);
             },
             "editDescription",
             "Description",
             "Paper and toner",
             "x"},
            {"AP cheque",
             {"APCheq", "APInvChq", "ChequeID"},
             "tblAPCheq",
             "cheque",
             [=](db::Database& d) {
                 const OwedInvoices owed = owedInvoices(d, "APInv", "APInvoiceID", "VendorID");
                 EXPECT_NE(owed.second, 0) << "the sample has no vendor owed two invoices";
                 const int id = nextId(d, "APCheq", "ChequeID");
                 insertRow(d, "APCheq",
                           dated({{"ChequeID", id},
                                  {"ChequeNo", 7000 + id},
                                  {"VendorID", owed.party},
                                  {"BankID", bank},
                                  {"ChequeDate", today},
                                  {"ChequeAmount", money(200)}}));
                 lines(d, {"APCheq", "APInvChq", "ChequeID"}, id, [=](int seq) {
                     return QVariantMap{{"APInvoiceID", seq == 1 ? owed.first : owed.second}, {"PaymentAmount", money(100)}};
                 });
                 return id;
             },
             [=](int id) {
                 auto* w = new payables::TfrmAPCheque;
                 EXPECT_TRUE(w->locateCheque(id));
                 return shown(w);
             },
             "editChequeNo",
             "ChequeNo",
             8123,
             "4",
             true},
            {"AR invoice",
             {"ARInv", "ARInvDet", "ARInvoiceID"},
             "tblARInv",
             "invoice",
             [=](db::Database& d) {
                 const int id = nextId(d, "ARInv", "ARInvoiceID");
                 insertRow(d, "ARInv",
                           dated({{"ARInvoiceID", id},
                                  {"CustomerID", customer},
                                  {"WarehouseID", warehouse},
                                  {"InvoiceNo", QStringLiteral("ST-%1").arg(id)},
                                  {"Description", "Widgets"},
                                  {"InvoiceDate", today}}));
                 lines(d, {"ARInv", "ARInvDet", "ARInvoiceID"}, id, [=](int seq) {
                     return QVariantMap{{"ItemID", item}, {"Quantity", double(seq)}, {"UnitPrice", money(1000)}};
                 });
                 return id;
             },
             [=, &db](int id) {
                 auto* w = new receivables::TfrmARInvoice(db);
                 EXPECT_TRUE(w->openInvoice(id));
                 return shown(w);
             },
             "editDescription",
             "Description",
             "Widgets, boxed",
             "x"},
            {"AR payment",
             {"ARPmt", "ARInvPmt", "PaymentID"},
             "tblARPmt",
             "payment",
             [=](db::Database& d) {
                 const OwedInvoices owed = owedInvoices(d, "ARInv", "ARInvoiceID", "CustomerID");
                 EXPECT_NE(owed.second, 0) << "the sample has no customer owing two invoices";
                 const int id = nextId(d, "ARPmt", "PaymentID");
                 insertRow(d, "ARPmt",
                           dated({{"PaymentID", id},
                                  {"ChequeNo", QStringLiteral("P%1").arg(id)},
                                  {"CustomerID", owed.party},
                                  {"BankID", bank},
                                  {"PaymentDate", today},
                                  {"ChequeAmount", money(200)}}));
                 lines(d, {"ARPmt", "ARInvPmt", "PaymentID"}, id, [=](int seq) {
                     return QVariantMap{{"ARInvoiceID", seq == 1 ? owed.first : owed.second}, {"PaymentAmount", money(100)}};
                 });
                 return id;
             },
             [=](int id) {
                 auto* w = new receivables::TfrmARPayment;
                 EXPECT_TRUE(w->locatePayment(id));
                 return shown(w);
             },
             "editChequeNo",
             "ChequeNo",
             "Q-77",
             "x",
             true},
            {"receipt",
             {"IReceipt", "IRecDet", "ReceiptID"},
             "tblIReceipt",
             "receipt",
             [=](db::Database& d) {
                 const int id = nextId(d, "IReceipt", "ReceiptID");
                 insertRow(d, "IReceipt",
                           dated({{"ReceiptID", id},
                                  {"ReceiptNo", QStringLiteral("R-%1").arg(id)},
                                  {"VendorID", vendor},
                                  {"WarehouseID", warehouse},
                                  {"ReceiptDate", today},
                                  {"PurchaseOrderNo", "PO-1"}}));
                 lines(d, {"IReceipt", "IRecDet", "ReceiptID"}, id, [=](int seq) {
                     return QVariantMap{{"ItemID", item}, {"QtyReceived", double(seq)}, {"UnitCost", money(300)}};
                 });
                 return id;
             },
             [=, &db](int id) {
                 auto* w = new inventory::TfrmInvReceipt(db);
                 EXPECT_TRUE(w->openDocument(id));
                 return shown(w);
             },
             "editPurchaseOrderNo",
             "PurchaseOrderNo",
             "PO-2",
             "x"},
            {"adjustment",
             {"IAdjust", "IAdjDet", "AdjustmentID"},
             "tblIAdjust",
             "adjustment",
             [=](db::Database& d) {
                 const int id = nextId(d, "IAdjust", "AdjustmentID");
                 insertRow(d, "IAdjust",
                           dated({{"AdjustmentID", id}, {"AdjDescription", "Count"}, {"WarehouseID", warehouse}, {"AdjDate", today}}));
                 lines(d, {"IAdjust", "IAdjDet", "AdjustmentID"}, id, [=](int seq) {
                     return QVariantMap{{"ItemID", item}, {"Quantity", seq == 1 ? 1.0 : -2.0}};
                 });
                 return id;
             },
             [=, &db](int id) {
                 auto* w = new inventory::TfrmInvAdjustment(db);
                 EXPECT_TRUE(w->openDocument(id));
                 return shown(w);
             },
             "editAdjDescription",
             "AdjDescription",
             "Count, second shelf",
             "x"},
        };
    }
};

// Types into the window's control as the user does.
void typeInto(QWidget* window, const Kind& k)
{
    auto* edit = window->findChild<QLineEdit*>(k.control);
    ASSERT_NE(edit, nullptr) << k.control.toStdString();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, k.typed);
    if (k.enter) QTest::keyClick(edit, Qt::Key_Return);
}

QString shownIn(QWidget* window, const Kind& k)
{
    auto* edit = window->findChild<QLineEdit*>(k.control);
    return edit ? edit->text() : QStringLiteral("<no control>");
}

int rowsOf(db::Database& db, const QString& table, const QString& idField, int id) { return countWhere(db, table, idField, id); }

// Another workstation changes the document (a header field, and one line
// less), holds it a while, then deletes it, while this one shows it. A change
// typed here while it is held waits for the lock and, given up, leaves the
// window's own document shown. Otherwise the next change typed here is
// refused with the shared message: the changed document is then shown as
// stored, header and lines, and holds no lock of this workstation; the
// deleted one is said to be gone and its window closes, writing nothing.
TEST_P(StaleDocumentTest, AChangeTypedOnADocumentChangedOrDeletedElsewhereShowsItAsStored)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    db::Database& here = sample.db();
    auto other = database::openCompanyDatabase(sample.company().location());
    for (const Kind& k : kinds(here)) {
        SCOPED_TRACE(k.name);
        const documents::DocumentTables& t = k.tables;
        const int id = k.write(here);
        QPointer<QWidget> w = k.open(id);
        ASSERT_TRUE(w);
        const QString changedMessage = QStringLiteral("A record you are trying to edit or delete on '%1' has been changed or deleted "
                                                      "since last retrieved.\nData will now be refreshed.")
                                           .arg(k.dataset);

        // Changed: a header field, and the second line gone.
        {
            db::Query change(*other);
            change.lines() << QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3 = :id")
                                  .arg(db::sql::quoteId(t.header), db::sql::quoteId(k.column), db::sql::quoteId(t.idField));
            change.bind(QStringLiteral("value"), k.changed);
            change.bind(QStringLiteral("id"), id);
            EXPECT_EQ(change.exec(), 1);
            db::Query line(*other);
            line.lines() << QStringLiteral(R"(DELETE FROM %1 WHERE %2 = :id AND "Seq" = 2)")
                                .arg(db::sql::quoteId(t.lines), db::sql::quoteId(t.idField));
            line.bind(QStringLiteral("id"), id);
            EXPECT_EQ(line.exec(), 1);
        }
        EXPECT_NE(shownIn(w, k).toStdString(), k.changed.toString().toStdString()) << "the window still shows what it read";

        // Held by another workstation meanwhile: the change typed here waits
        // for its lock and the user gives the retry up. That is no document
        // changed elsewhere: the window shows its own document again, and the
        // change made meanwhile is met by the next change typed here.
        {
            const QString own = shownIn(w, k);
            db::Table held(*other, t.header);
            held.open();
            ASSERT_TRUE(held.locate({t.idField}, {id}));
            held.edit();
            {
                ScriptedPrompt prompt;
                prompt.expect(QStringLiteral("The '%1' record you are trying to edit or delete is currently locked. "
                                             "Do you want to try again?")
                                  .arg(k.dataset),
                              ui::No);
                typeInto(w, k);
            }
            held.cancel();
            ASSERT_TRUE(w && w->isVisible()) << "a document held elsewhere stays";
            EXPECT_EQ(shownIn(w, k).toStdString(), own.toStdString()) << "its own document, the typing not taken";
            auto* grid = w->findChild<documents::LineGrid*>();
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->rowCount(), 2) << "its own lines";
        }
        {
            ScriptedPrompt prompt;
            prompt.expect(changedMessage, ui::OK);
            typeInto(w, k);
        }
        ASSERT_TRUE(w && w->isVisible()) << "a document still stored stays";
        EXPECT_EQ(shownIn(w, k).toStdString(), k.changed.toString().toStdString()) << "shown as stored now, the typing not taken";
        auto* grid = w->findChild<documents::LineGrid*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 1) << "the lines as stored now";
        EXPECT_EQ(rowsOf(here, t.lines, t.idField, id), 1);

        // Deleted, through the shared delete step: this workstation holds no lock on it.
        ASSERT_FALSE(documents::deleteDocument(*other, t, id, {}).refused());
        {
            ScriptedPrompt prompt;
            prompt.expect(changedMessage, ui::OK);
            prompt.expect(QStringLiteral("This %1 has been deleted by another user.").arg(k.word), ui::OK);
            typeInto(w, k);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->isVisible()) << "the window of a deleted document closes";
        delete w.data();
        EXPECT_EQ(rowsOf(here, t.header, t.idField, id), 0) << "nothing written again";
        EXPECT_EQ(rowsOf(here, t.lines, t.idField, id), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StaleDocumentTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

} // namespace
} // namespace kt7::test
