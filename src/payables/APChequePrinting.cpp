/*
 * Numbers and prints one bank's unprinted cheques. The static helpers serve the print dialog: they
 * count the cheques, propose a bank, check the typed first number and list the cheques with their
 * stub lines. run() takes the APCheq table lock before it reads the cheques and holds it until the
 * numbers are stored. It hands the pages built by layoutCheques to the print callback, then asks
 * printedOk. Only on Yes does it write every number, in one transaction, and each update applies
 * only while the cheque is still unnumbered and unposted.
 */
#include "payables/APChequePrinting.h"

#include "payables/APCheque.h"
#include "payables/APChequePosting.h"
#include "platform/db/Query.h"
#include "platform/ui/TypedNumber.h"

#include <exception>

namespace kt7::payables {

QString printedOkQuestion() { return QStringLiteral("Did cheque(s) print OK?"); }
QString multipleCopiesMessage() { return QStringLiteral("Multiple copies is not supported for printing cheques"); }

ChequePrinting::ChequePrinting(db::Database& db) : db_(db) {}

int ChequePrinting::countToPrint(db::Database& db, int bankId)
{
    db::Query q(db);
    // The inner join leaves out cheques whose VendorID matches no vendor, so this count uses the
    // same join and filter as chequesToPrint.
    q.lines() << R"(SELECT COUNT(*) FROM "APCheq" C INNER JOIN "Vendor" V ON C."VendorID" = V."VendorID")"
              << R"(WHERE C."ChequeNo" IS NULL AND C."BankID" = :bank AND C."Posted" IS NOT TRUE)";
    q.bind(QStringLiteral("bank"), bankId);
    q.open();
    // No row yields 0.
    return q.next() ? q.value(0).toInt() : 0;
}

QString ChequePrinting::countText(int count) { return QStringLiteral("%1 cheque(s) to be printed").arg(count); }

std::optional<int> ChequePrinting::proposedBank(db::Database& db)
{
    db::Query c(db);
    c.lines() << R"(SELECT "DefaultCurrencyID" FROM "Company")";
    c.open();
    const int currency = c.next() ? c.value(0).toInt() : 0;
    c.close();
    db::Query q(db);
    q.lines() << R"(SELECT "BankID", "CurrencyID" FROM "Bank" ORDER BY LOWER("BankName"), "BankID")";
    q.open();
    std::optional<int> first;
    while (q.next()) {
        if (!first) first = q.value(0).toInt();
        // With no default currency the loop stops on the first row, so the first bank by name is
        // proposed.
        if (currency < 1) break;
        // Example: banks Alpha (currency 2) and Beta (currency 1) with default 1 give Beta; with
        // default 3 none matches and Alpha is returned. A bank with a null currency never matches.
        if (!q.value(1).isNull() && q.value(1).toInt() == currency) return q.value(0).toInt();
    }
    return first;
}

Decision ChequePrinting::firstNumber(const QString& text, int& number)
{
    const ui::TypedNumber<int> typed =
        ui::readWholeNumber(text, {.caption = QStringLiteral("Cheque no."), .kind = ui::NumberKind::WholeNumber, .required = true});
    // Empty or non-whole text is refused by readWholeNumber with its own message.
    if (!typed.ok()) return typed.refusal({});
    const int n = *typed.value;
    // Zero or a negative number is refused, quoting the text as typed.
    if (n < 1) return Decision::refuse(QStringLiteral("'%1' is not a valid cheque no").arg(text));
    number = n;
    return Decision::allow();
}

Decision ChequePrinting::mayRun(bool entryWindowOpen)
{
    if (entryWindowOpen) return Decision::refuse(conflictingChequeFormMessage());
    return Decision::allow();
}

QList<ChequeToPrint> ChequePrinting::chequesToPrint(db::Database& db, int bankId)
{
    db::Query q(db);
    // This order fixes the numbering, because layoutCheques numbers the cheques in list order.
    // ChequeID breaks ties between cheques of the same vendor.
    q.lines() << R"(SELECT C."ChequeID", C."ChequeDate", C."ChequeAmount", V."VendorNo", V."VendorName", V."AddressLine1",)"
              << R"(V."AddressLine2", V."City", V."StateProv", V."ZipCode", V."Country", Y."CurrencyName")"
              << R"(FROM "APCheq" C INNER JOIN "Vendor" V ON C."VendorID" = V."VendorID")"
              << R"(LEFT OUTER JOIN "Currency" Y ON Y."CurrencyID" = V."CurrencyID")"
              << R"(WHERE C."ChequeNo" IS NULL AND C."BankID" = :bank AND C."Posted" IS NOT TRUE)"
              << R"(ORDER BY V."VendorName", V."VendorNo", C."ChequeID")";
    q.bind(QStringLiteral("bank"), bankId);
    QList<ChequeToPrint> out;
    for (q.open(); q.next();) {
        ChequeToPrint c;
        c.chequeId = q.asInteger(QStringLiteral("ChequeID"));
        c.chequeDate = q.asDate(QStringLiteral("ChequeDate"));
        c.amount = q.asMoney(QStringLiteral("ChequeAmount"));
        c.vendorNo = q.asString(QStringLiteral("VendorNo"));
        c.vendorName = q.asString(QStringLiteral("VendorName"));
        c.addressLine1 = q.asString(QStringLiteral("AddressLine1"));
        c.addressLine2 = q.asString(QStringLiteral("AddressLine2"));
        c.city = q.asString(QStringLiteral("City"));
        c.stateProv = q.asString(QStringLiteral("StateProv"));
        c.zipCode = q.asString(QStringLiteral("ZipCode"));
        c.country = q.asString(QStringLiteral("Country"));
        c.currencyName = q.asString(QStringLiteral("CurrencyName"));
        out << c;
    }
    // The list query is closed before the per-cheque stub queries run.
    q.close();
    for (ChequeToPrint& c : out) {
        db::Query l(db);
        // The left join keeps a payment line whose invoice is missing, giving it an empty number
        // and date. Seq keeps the order in which the lines were written.
        l.lines() << R"(SELECT I."InvoiceNo", I."InvoiceDate", L."PaymentAmount" FROM "APInvChq" L)"
                  << R"(LEFT OUTER JOIN "APInv" I ON I."APInvoiceID" = L."APInvoiceID")"
                  << R"(WHERE L."ChequeID" = :id ORDER BY L."Seq", L."APInvoiceID")";
        l.bind(QStringLiteral("id"), c.chequeId);
        for (l.open(); l.next();)
            c.stub << ChequeStubLine{l.asString(QStringLiteral("InvoiceNo")), l.asDate(QStringLiteral("InvoiceDate")),
                                     l.asMoney(QStringLiteral("PaymentAmount"))};
    }
    return out;
}

ChequePrintResult ChequePrinting::run(int bankId, int firstNumber, bool canada, const std::function<void(const report::PageModel&)>& print,
                                      const std::function<bool()>& printedOk, const std::function<bool(const QString&)>& retry)
{
    ChequePrintResult r;
    r.nextNumber = firstNumber;
    // No other workstation numbers, edits or posts a cheque until the answer is stored.
    std::optional<db::TableLock> lock;
    // An empty retry callback counts as giving up.
    db::retryWhileLocked([&] { lock.emplace(db_, QStringLiteral("APCheq")); },
                         [&](const db::DbError&) { return retry && retry(apCheqLockMessage()); });
    // The cheques are read under the lock, so the set cannot change before the numbers are stored.
    const QList<ChequeToPrint> cheques = chequesToPrint(db_, bankId);
    // With nothing to print, neither print nor printedOk is called, and nextNumber stays at
    // firstNumber.
    if (cheques.isEmpty()) return r;
    const ChequeLayout layout = layoutCheques(cheques, firstNumber, canada);
    r.cheques = int(cheques.size());
    try {
        print(layout.pages);
    } catch (const std::exception& e) {
        r.printError = QString::fromUtf8(e.what());
        if (r.printError.isEmpty()) r.printError = QStringLiteral("Printing failed");
    }
    // Asked whatever the printing reported: only the user knows what came out.
    if (!printedOk()) return r;
    db_.transaction([&] {
        for (const auto& [chequeId, number] : layout.numbers) {
            db::Query u(db_);
            // The extra conditions make the update touch exactly one row. Any other count throws,
            // which rolls back every number of the run.
            u.lines() << R"(UPDATE "APCheq" SET "ChequeNo" = :no WHERE "ChequeID" = :id AND "ChequeNo" IS NULL AND "Posted" IS NOT TRUE)";
            u.bind(QStringLiteral("no"), number);
            u.bind(QStringLiteral("id"), chequeId);
            if (u.exec() != 1) throw db::recordChanged(QStringLiteral("APCheq"));
        }
    });
    // confirmed is set only after the transaction has committed.
    r.confirmed = true;
    // Example: first number 100, with two cheques where the first needs a VOID continuation form.
    // They get numbers 100 and 102, and nextNumber is 103.
    r.nextNumber = layout.nextNumber;
    return r;
}

} // namespace kt7::payables
