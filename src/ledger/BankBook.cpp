/*
 * Reads what the bank book and the bank reconciliation need from the company database, one bound
 * query per question: a bank's ledger account, the default bank of the home currency, the
 * Chq/Deposit text, party names and the book's rows. readBankBook takes the newest rows of an
 * account and puts them in date order. It starts the running balance at the sum of every older
 * row, then fills each row's texts, asking PartyNames for AP and AR rows. PartyNames keeps every
 * vendor or customer it looked up, found or not, until clear().
 */
#include "ledger/BankBook.h"

#include "platform/db/Query.h"

#include <algorithm>

namespace kt7::ledger {

int bankGLAccountID(db::Database& db, int bankId)
{
    if (bankId == 0) return 0;
    db::Query q(db);
    q.lines() << R"(SELECT "BankGLAccountID" FROM "Bank" WHERE "BankID" = :id)";
    q.bind(QStringLiteral("id"), bankId);
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("BankGLAccountID")) : 0;
}

int defaultBankID(db::Database& db)
{
    db::Query c(db);
    c.lines() << R"(SELECT "DefaultCurrencyID" FROM "Company" ORDER BY "CompanyNo")";
    c.open();
    // Only the first company row by CompanyNo gives the currency; no company row gives 0, which
    // the next line turns into "no default bank".
    const int currency = c.next() ? c.asInteger(QStringLiteral("DefaultCurrencyID")) : 0;
    if (currency < 1) return 0;
    // The banks in name order, as the banks list shows them; the first in the currency.
    db::Query q(db);
    q.lines() << R"(SELECT "BankID", "BankName" FROM "Bank" WHERE "CurrencyID" = :currency)";
    q.bind(QStringLiteral("currency"), currency);
    q.open();
    int best = 0;
    QString bestName;
    while (q.next()) {
        const QString name = q.asString(QStringLiteral("BankName"));
        const int id = q.asInteger(QStringLiteral("BankID"));
        // best == 0 means nothing is chosen yet, so the first row wins with -1. Names compare
        // without case, and equal names keep the lower BankID: "Main" (5) then "MAIN" (3) gives 3,
        // and "Alpha" (9) after them gives 9.
        const int order = best ? QString::compare(name, bestName, Qt::CaseInsensitive) : -1;
        if (order < 0 || (order == 0 && id < best)) {
            best = id;
            bestName = name;
        }
    }
    return best;
}

QString chequeOrDeposit(const QString& source, const QString& description)
{
    // Characters 11 to 20 of the description, fewer when it is shorter; a description of 10
    // characters or less gives "".
    if (source == QLatin1String("AP")) return description.mid(10, 10);
    if (source == QLatin1String("AR")) return QStringLiteral("Deposit");
    return {};
}

QString PartyNames::of(const QString& source, int vendorId, int customerId, bool* found)
{
    Entry e;
    if (source == QLatin1String("AP")) e = lookup(vendors_, "Vendor", "VendorID", "VendorName", "VendorNo", vendorId);
    else if (source == QLatin1String("AR")) e = lookup(customers_, "Customer", "CustomerID", "CustomerName", "CustomerNo", customerId);
    if (found) *found = e.found;
    return e.text;
}

void PartyNames::clear()
{
    vendors_.clear();
    customers_.clear();
}

PartyNames::Entry PartyNames::lookup(QHash<int, Entry>& cache, const char* table, const char* key, const char* name, const char* number,
                                     int id)
{
    // ID 0 means the row names no party: an empty, not-found entry, which is not cached.
    if (id == 0) return {};
    // Not-found entries are cached too, so a missing vendor is queried once until clear().
    if (const auto it = cache.constFind(id); it != cache.constEnd()) return *it;
    // The names come from the table definitions, never from the rows.
    db::Query q(db_);
    q.lines() << QStringLiteral(R"(SELECT "%1", "%2" FROM "%3" WHERE "%4" = :id)")
                     .arg(QLatin1String(name), QLatin1String(number), QLatin1String(table), QLatin1String(key));
    q.bind(QStringLiteral("id"), id);
    q.open();
    Entry e;
    if (q.next()) {
        e.found = true;
        // Name "Acme" with number "V100" gives "Acme (V100)".
        e.text = q.asString(QLatin1String(name)) + QStringLiteral(" (") + q.asString(QLatin1String(number)) + QLatin1Char(')');
    }
    cache.insert(id, e);
    return e;
}

BankBook readBankBook(db::Database& db, int glAccountId, PartyNames& names, int shown)
{
    BankBook book;
    // The last rows, newest first, then turned round.
    db::Query q(db);
    q.lines() << R"(SELECT "GLHistID", "TransDate", "Source", "Amount", "TransDescription", "VendorID", "CustomerID")"
              << R"(FROM "GLHist" WHERE "GLAccountID" = :account)"
              << R"(ORDER BY "TransDate" DESC, "GLHistID" DESC)" << QStringLiteral("LIMIT %1").arg(std::max(shown, 0));
    q.bind(QStringLiteral("account"), glAccountId);
    q.open();
    struct Read {
        int id;
        BankBookRow row;
        QString source;
        int vendorId, customerId;
        QString description;
    };
    QList<Read> read;
    while (q.next()) {
        Read r;
        r.id = q.asInteger(QStringLiteral("GLHistID"));
        r.row.date = q.asDate(QStringLiteral("TransDate"));
        r.row.amount = q.asMoney(QStringLiteral("Amount"));
        r.source = q.asString(QStringLiteral("Source"));
        r.description = q.asString(QStringLiteral("TransDescription"));
        r.vendorId = q.asInteger(QStringLiteral("VendorID"));
        r.customerId = q.asInteger(QStringLiteral("CustomerID"));
        // Prepending turns the newest-first result into oldest-first, ties in GLHistID order.
        read.prepend(r);
    }
    q.close();

    // Every row before the first one shown still counts in the balance.
    kt7::Money balance;
    if (!read.isEmpty()) {
        db::Query before(db);
        before.lines() << R"(SELECT COUNT(*) AS "N", CAST(SUM("Amount") AS BIGINT) AS "Total" FROM "GLHist")"
                       << R"(WHERE "GLAccountID" = :account AND ("TransDate" < :date OR ("TransDate" = :date AND "GLHistID" < :id)))";
        before.bind(QStringLiteral("account"), glAccountId);
        before.bind(QStringLiteral("date"), read.first().row.date);
        before.bind(QStringLiteral("id"), read.first().id);
        before.open();
        if (before.next()) {
            book.totalRows = before.asInteger(QStringLiteral("N"));
            balance = before.asMoney(QStringLiteral("Total"));
        }
    }
    // With 350 history rows and shown 300, the count above gives 50 and their sum starts the
    // balance; the 300 read rows make totalRows 350. With no rows read the count query is skipped
    // and totalRows stays 0.
    book.totalRows += int(read.size());
    for (Read& r : read) {
        balance += r.row.amount;
        r.row.balance = balance;
        r.row.chequeOrDeposit = chequeOrDeposit(r.source, r.description);
        // AP and AR rows show the vendor or customer instead of the stored description, and an
        // empty text when that party is missing.
        if (r.source == QLatin1String("AP") || r.source == QLatin1String("AR"))
            r.row.description = names.of(r.source, r.vendorId, r.customerId);
        else r.row.description = r.description;
        book.rows << r.row;
    }
    return book;
}

} // namespace kt7::ledger
