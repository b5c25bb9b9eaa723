// kt7_test_helper: the second process of the multi-session tests, another
// workstation on the same company. The tests start it; it is no test itself.
//
//   kt7_test_helper db lockrecord:<table>:<row> <location>   "@@ok" / "@@refused", held until stdin closes
//   kt7_test_helper db locktable:<table> <location>          the same for a table lock
//   kt7_test_helper db counter:<n> <location>                n counter values of JVCtl, one "@@<value>" each
//   kt7_test_helper db nextid:<n> <location>                 n lines numbered by Seq within document 7
//   kt7_test_helper chqpost <location> <stop at ChequeID> posts every printed cheque; "STOPPED" and a
//                                                            long sleep inside the cheque named (-1: none)
//   kt7_test_helper pmtpost <location> <stop at PaymentID> posts every unposted AR payment, stopping alike
//   kt7_test_helper arinvpost <location> <stop at ARInvoiceID> posts every printed AR invoice; "STOPPED"
//                                                            and a long sleep inside the invoice named (-1: none)
//   kt7_test_helper jvpost <location> <stop at JVID>         posts every voucher; "STOPPED" and a long
//                                                            sleep on line 2 of the voucher named (0: none)
//   kt7_test_helper invpost <location> <stop at ReceiptID>   posts every inventory receipt; "STOPPED" and a
//                                                            long sleep after the flag of the receipt named
//   kt7_test_helper apinvpost <location>                  posts every AP invoice; "POSTED <n>"
//   kt7_test_helper jvnumbers <location> <n>              n vouchers of 2008/3 numbered as a posting run
//                                                            numbers them, each in its own transaction;
//                                                            "@@<JVID> <JVNumber>" each
//   kt7_test_helper apinventry <location> <vendor> <account>  enters an AP invoice with two lines,
//                                                            "ENTERED" and a long sleep before OK
// Locations are written by kt7::test::encodeLocation.
#include "database/CompanyDatabase.h"
#include "inventory/InvPosting.h"
#include "ledger/JVNumbers.h"
#include "ledger/JVPosting.h"
#include "platform/db/Query.h"
#include "payables/APChequePosting.h"
#include "receivables/ARInvoicePosting.h"
#include "receivables/ARPaymentPosting.h"
#include "payables/APInvoiceEntry.h"
#include "payables/APInvoicePosting.h"
#include "support/EngineSchema.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

using namespace kt7;

namespace {

void say(const QString& s) { std::cout << "@@" << s.toStdString() << std::endl; }

int dbSession(const QString& action, const QString& location)
{
    auto db = db::Database::open(test::decodeLocation(location), test::testSchema());
    const QStringList a = action.split(QLatin1Char(':'));
    if (a[0] == QLatin1String("counter")) {
        for (int i = 0; i < a.value(1).toInt(); ++i) say(QString::number(db->allocateCounter("JVCtl", "NextJVID")));
        return 0;
    }
    if (a[0] == QLatin1String("nextid")) {
        for (int i = 0; i < a.value(1).toInt(); ++i)
            say(QString::number(db->insertWithNextId("Lines", "Seq", {{"DocID", 7}}, {{"DocID", 7}})));
        return 0;
    }
    bool held = false;
    if (a[0] == QLatin1String("lockrecord")) held = db->lockRecord(a.value(1), a.value(2).toLongLong(), db.get());
    else if (a[0] == QLatin1String("locktable")) held = db->lockTable(a.value(1));
    else {
        std::cerr << "unknown action " << action.toStdString() << std::endl;
        return 2;
    }
    say(held ? QStringLiteral("ok") : QStringLiteral("refused"));
    std::string line;
    std::getline(std::cin, line);
    // Given back before the process ends, so the caller finds them free at once.
    if (held && a[0] == QLatin1String("lockrecord")) db->unlockRecord(a.value(1), a.value(2).toLongLong(), db.get());
    if (held && a[0] == QLatin1String("locktable")) db->unlockTable(a.value(1));
    return 0;
}

int postAll(const QString& location, int stopAt)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    ledger::JVPostingRun run(*db);
    run.setBatchSize(7);
    ledger::JVPostingHooks hooks;
    hooks.beforeLine = [&](const ledger::JVLine& l) {
        if (stopAt != 0 && l.jvId == stopAt && l.seq == 2) {
            std::printf("STOPPED\n");
            std::fflush(stdout);
            QThread::sleep(120); // killed here
        }
    };
    run.setHooks(hooks);
    const ledger::JVPostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

int postReceipts(const QString& location, int stopAt)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    inventory::InvPostingRun run(*db, inventory::StockDocumentKind::Receipt);
    run.setBatchSize(5);
    inventory::StockPostingHooks hooks;
    hooks.beforeMoves = [&](int receiptId) {
        if (stopAt != 0 && receiptId == stopAt) {
            std::printf("STOPPED\n");
            std::fflush(stdout);
            QThread::sleep(120); // killed here
        }
    };
    run.setHooks(hooks);
    const inventory::StockPostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

// Posts every printed cheque; "STOPPED" and a long sleep inside the
// transaction of the cheque named (-1: none).
int postCheques(const QString& location, int stopAt)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    payables::ChequePostingRun run(*db);
    // Stopped inside a cheque, each cheque commits on its own so the ones
    // before it are kept; otherwise cheques commit five at a time.
    run.setBatchSize(stopAt >= 0 ? 1 : 5);
    payables::ChqPostingHooks hooks;
    hooks.beforeWrite = [&](int chequeId) {
        if (chequeId == stopAt) {
            std::printf("STOPPED\n");
            std::fflush(stdout);
            QThread::sleep(120); // killed here
        }
    };
    run.setHooks(hooks);
    const payables::ChqPostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

// Posts every unposted AR payment; "STOPPED" and a long sleep inside the
// transaction of the payment named (-1: none).
int postPayments(const QString& location, int stopAt)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    receivables::ARPaymentPostingRun run(*db);
    // Stopped inside a payment, each payment commits on its own so the ones
    // before it are kept; otherwise payments commit five at a time.
    run.setBatchSize(stopAt >= 0 ? 1 : 5);
    receivables::PmtPostingHooks hooks;
    hooks.beforeWrite = [&](int paymentId) {
        if (paymentId == stopAt) {
            std::printf("STOPPED\n");
            std::fflush(stdout);
            QThread::sleep(120); // killed here
        }
    };
    run.setHooks(hooks);
    const receivables::PmtPostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

// Posts every printed AR invoice; "STOPPED" and a long sleep inside the
// transaction of the invoice named (-1: none), after its voucher is written.
int postARInvoices(const QString& location, int stopAt)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    receivables::ARInvoicePostingRun run(*db);
    receivables::ARPostingHooks hooks;
    hooks.midInvoice = [&](int id) {
        if (id == stopAt) {
            std::printf("STOPPED\n");
            std::fflush(stdout);
            QThread::sleep(120); // killed here
        }
    };
    run.setHooks(hooks);
    const receivables::ARInvoicePostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

int postAPInvoices(const QString& location)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    payables::APInvoicePostingRun run(*db);
    run.setBatchSize(5);
    const payables::APInvPostingResult r = run.run([](const QString&) {
        QThread::msleep(5);
        return true;
    });
    std::printf("POSTED %d\n", r.posted);
    std::fflush(stdout);
    return 0;
}

int enterAPInvoice(const QString& location, int vendorId, int accountId)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    payables::APInvoiceEntry e(*db);
    e.startNew();
    e.setVendor(vendorId);
    e.setInvoiceNo(QStringLiteral("K-1"));
    e.setInvoiceAmount(Money::fromCents(10000));
    e.appendLine();
    e.setAccount(0, accountId);
    e.setAmount(0, Money::fromCents(6000));
    e.appendLine();
    e.setAccount(1, accountId);
    e.setAmount(1, Money::fromCents(4000));
    std::printf("ENTERED\n");
    std::fflush(stdout);
    QThread::sleep(120); // killed here, before OK
    return 0;
}

// Numbers n vouchers of 2008/3 as a posting run does (moving past numbers
// used in the period), each written with its number in its own transaction.
int numberVouchers(const QString& location, int n)
{
    auto db = db::Database::open(test::decodeLocation(location), database::companySchema());
    ledger::JVNumberAllocator numbers(*db);
    for (int i = 0; i < n; ++i) {
        db::Transaction tx(*db);
        const ledger::JVIdentity id = numbers.next(2008, 3, ledger::JVNumbering::SkipUsedInPeriod);
        db::Query q(*db);
        q.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source") VALUES (:id, 2008, 3, :no, 'GL'))";
        q.bind(QStringLiteral("id"), id.jvId);
        q.bind(QStringLiteral("no"), id.jvNumber);
        q.exec();
        tx.commit();
        std::cout << "@@" << id.jvId << ' ' << id.jvNumber << std::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("db")) return dbSession(args[2], args[3]);
        if (args.size() == 4 && args[1] == QLatin1String("jvpost")) return postAll(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("arinvpost")) return postARInvoices(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("invpost")) return postReceipts(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("chqpost")) return postCheques(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("pmtpost")) return postPayments(args[2], args[3].toInt());
        if (args.size() == 3 && args[1] == QLatin1String("apinvpost")) return postAPInvoices(args[2]);
        if (args.size() == 4 && args[1] == QLatin1String("jvnumbers")) return numberVouchers(args[2], args[3].toInt());
        if (args.size() == 5 && args[1] == QLatin1String("apinventry")) return enterAPInvoice(args[2], args[3].toInt(), args[4].toInt());
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cerr << "usage: kt7_test_helper db <action> <location> | jvpost|invpost|chqpost|pmtpost <location> <stop at>" << std::endl;
    return 2;
}
