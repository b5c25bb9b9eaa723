/*
 * Reads, checks and writes one GLBudget row for the budget entry form, and converts between
 * amounts and track-bar positions. open finds the row by its five-part key and keeps that key in
 * original_, so save can find the same row again after the account, sub-accounts or year were
 * changed; startNew clears the fields and marks the entry new, so save inserts instead. check and
 * signCheck run before save, and save repeats check. Account type, number and name are queried
 * again on each call, not cached. The scale, position and amount helpers all apply the
 * natural-sign rule of isDebitType.
 */
#include "ledger/GLBudgetEntry.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Error.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/DateEdit.h"

namespace kt7::ledger {

namespace {

const QString kBudget = QStringLiteral("GLBudget.DAT");

// A zero id means "no sub-account" and is passed as NULL, so locate matches, and save writes, a
// NULL column rather than 0.
QVariant idOrNull(int id) { return id ? QVariant(id) : QVariant(); }

// n / d rounded to the nearest integer, halves to even (n >= 0, d > 0). The
// numerator is wide: an amount times 10000 passes the 64-bit range.
qint64 divideHalfEven(__int128 n, qint64 d)
{
    // Example: n = 25, d = 10 gives q = 2, r = 5; the half goes to the even 2. With n = 35, q = 3
    // is odd, so the result is 4.
    const __int128 q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q % 2) != 0)) return qint64(q + 1);
    return qint64(q);
}

// Index 0 maps to OpeningBal and 1 to 12 map to Amount1..Amount12, the same index as values.
QString fieldName(int index) { return index == 0 ? QStringLiteral("OpeningBal") : QStringLiteral("Amount%1").arg(index); }

} // namespace

bool isDebitType(int accountType) { return accountType == 1 || accountType == 4; }

Money budgetScale(bool inserting, int accountType, const std::array<std::optional<Money>, 13>& values)
{
    const qint64 unit = Money::Scale; // 1.00
    if (inserting) return Money::fromUnits(10000 * unit);
    // m starts at 0, so amounts with the unusual sign and empty amounts never raise it; a budget
    // with no usual-sign amounts gets the smallest step, 2,000.00.
    qint64 m = 0;
    for (const auto& v : values) {
        const qint64 natural = v ? (isDebitType(accountType) ? v->units() : -v->units()) : 0;
        m = std::max(m, natural);
    }
    // Adding 1 before halving rounds half units up. Example: a largest amount of 3,000.00 becomes
    // 4,500.00, so the scale is 10,000.00; 150,000.00 becomes 225,000.00, past every step, so the
    // scale is (2 + 1) × 100,000.00 = 300,000.00.
    m = (m * 3 + 1) / 2; // times 1.5, rounded
    for (qint64 step : {2000, 4000, 10000, 20000, 40000, 100000})
        if (step * unit > m) return Money::fromUnits(step * unit);
    const qint64 hundred = 100000 * unit;
    return Money::fromUnits((m / hundred + 1) * hundred);
}

int trackBarPosition(Money amount, Money scale, int accountType)
{
    // An unknown type or a non-positive scale gives 0; this also keeps the division below away
    // from a zero divisor.
    if (accountType < 1 || accountType > 5 || scale.units() <= 0) return 0;
    const qint64 a = isDebitType(accountType) ? amount.units() : -amount.units();
    // Amounts with the unusual sign rest at 0, and amounts past the scale are pinned at 10000, so
    // the result always fits the bar's range.
    if (a <= 0) return 0;
    if (a > scale.units()) return 10000;
    // Example: scale 10,000.00 and amount 2,500.00 give 2,500.00 × 10000 / 10,000.00 = 2500.
    return int(divideHalfEven(__int128(a) * 10000, scale.units()));
}

Money amountViaTrackBar(int position, Money scale, int accountType)
{
    // This is the inverse of trackBarPosition: position 2500 on a 10,000.00 scale gives 2,500.00,
    // negated for a credit type.
    const qint64 a = divideHalfEven(__int128(position) * scale.units(), 10000);
    return Money::fromUnits(isDebitType(accountType) ? a : -a);
}

std::optional<int> budgetYearFromTwoDigits(const QString& text)
{
    const ui::TypedNumber<int> year = ui::readWholeNumber(text, {.caption = QStringLiteral("Year"), .kind = ui::NumberKind::WholeNumber});
    // A failed read raises the reader's own message, before the range check.
    if (!year.ok()) throw UserError(year.error);
    if (!year.value) return std::nullopt;
    const int v = *year.value;
    if (v < 0 || v > 99) throw UserError(QStringLiteral("Year invalid...\nEnter year as 2 digits"));
    // ui::windowedYear turns the two typed digits into a full year.
    return ui::windowedYear(v);
}

void GLBudgetEntry::startNew(int id)
{
    // original_ is left as it was; save only reads it when the entry is not new.
    new_ = true;
    modified_ = false;
    glAccountId = id;
    subIds[0] = subIds[1] = subIds[2] = 0;
    year.reset();
    values = {};
}

bool GLBudgetEntry::open(const BudgetKey& key)
{
    db::Table t(db_, kBudget);
    t.open();
    if (!t.locate({QStringLiteral("GLAccountID"), QStringLiteral("SubAccount1ID"), QStringLiteral("SubAccount2ID"),
                   QStringLiteral("SubAccount3ID"), QStringLiteral("GLYear")},
                  {key.glAccountId, idOrNull(key.subIds[0]), idOrNull(key.subIds[1]), idOrNull(key.subIds[2]), key.year}))
        return false;
    glAccountId = t.asInteger(QStringLiteral("GLAccountID"));
    for (int d = 0; d < 3; ++d) subIds[d] = t.asInteger(QStringLiteral("SubAccount%1ID").arg(d + 1));
    year = t.asInteger(QStringLiteral("GLYear"));
    // A NULL amount becomes an empty optional rather than zero, so a blank amount stays blank when
    // shown and is saved back as NULL.
    for (int i = 0; i < 13; ++i) values[i] = t.isNull(fieldName(i)) ? std::nullopt : std::optional<Money>(t.asMoney(fieldName(i)));
    // save locates the row by this key, even if the fields above are changed later.
    original_ = key;
    new_ = false;
    modified_ = false;
    return true;
}

int GLBudgetEntry::accountType() const
{
    db::Query q(db_);
    q.lines() << R"(SELECT "AccountType" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    // A missing account gives 0, which every range check treats as an unknown type.
    return q.next() ? q.asInteger(QStringLiteral("AccountType")) : 0;
}

QString GLBudgetEntry::accountNumber() const
{
    db::Query q(db_);
    q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("GLAccount")) : QString();
}

QString GLBudgetEntry::accountName() const
{
    db::Query q(db_);
    q.lines() << R"(SELECT "AccountName" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    return q.next() ? q.asString(QStringLiteral("AccountName")) : QString();
}

QString GLBudgetEntry::caption() const
{
    // Example: year 2024 and account "Rent" give "2024 Budget: Rent".
    QString c = year ? QStringLiteral("%1 Budget").arg(*year) : QStringLiteral("Budget");
    const QString name = glAccountId ? accountName() : QString();
    if (!name.isEmpty()) c += QStringLiteral(": ") + name;
    return c;
}

// The checks run in order and the first refusal is returned, so its control is the one focused.
Decision GLBudgetEntry::check() const
{
    if (!glAccountId) return Decision::refuse(QStringLiteral("Field 'Account' must have a value"), QStringLiteral("editGLAccount"));
    if (accountNumber().isEmpty()) return Decision::refuse(QStringLiteral("GL Account no longer exists"), QStringLiteral("editGLAccount"));
    for (int d = 1; d <= 3; ++d) {
        if (!subIds[d - 1]) continue;
        db::Query q(db_);
        // Dimension d selects the sub-account table GLAcSub1, GLAcSub2 or GLAcSub3; empty
        // sub-accounts are skipped above.
        q.lines() << QStringLiteral(R"(SELECT 1 FROM "GLAcSub%1" WHERE "SubAccountID" = :id)").arg(d);
        q.bind(QStringLiteral("id"), subIds[d - 1]);
        q.open();
        if (!q.next())
            return Decision::refuse(QStringLiteral("Subaccount %1 no longer exists").arg(d), QStringLiteral("cboSubAccount%1").arg(d));
    }
    if (!year) return Decision::refuse(QStringLiteral("Field 'Year' must have a value"), QStringLiteral("editGLYear"));
    return Decision::allow();
}

Decision GLBudgetEntry::signCheck() const
{
    // An account that is gone gives type 0, which counts as a credit type here.
    const bool debit = isDebitType(accountType());
    // Only the first amount with the unusual sign is reported; zero passes both tests.
    for (int i = 0; i < 13; ++i) {
        if (!values[i]) continue;
        const QString field = i == 0 ? QStringLiteral("editOpeningBal") : QStringLiteral("editAmount%1").arg(i);
        if (debit && values[i]->units() < 0)
            return Decision::confirm(QStringLiteral("Assets and expenses are normally debits...\nYou have entered a credit."), field);
        if (!debit && values[i]->units() > 0)
            return Decision::confirm(QStringLiteral("Revenues, liabilities, and equity are normally credits (entered as minus)...\n"
                                                    "You have entered a debit."),
                                     field);
    }
    return Decision::allow();
}

BudgetKey GLBudgetEntry::key() const
{
    BudgetKey k;
    k.glAccountId = glAccountId;
    for (int d = 0; d < 3; ++d) k.subIds[d] = subIds[d];
    // A missing year becomes 0 in the key.
    k.year = year.value_or(0);
    return k;
}

void GLBudgetEntry::save()
{
    // Repeating check keeps direct callers from writing an incomplete row; it also means *year
    // below has a value.
    if (const Decision d = check(); !d) throw UserError(d.message);
    try {
        db::Transaction tx(db_);
        db::Table t(db_, kBudget);
        t.open();
        if (new_) {
            t.insert();
        } else {
            // An existing budget is found by its key when opened, so a change of account,
            // sub-account or year updates that row in place.
            if (!t.locate({QStringLiteral("GLAccountID"), QStringLiteral("SubAccount1ID"), QStringLiteral("SubAccount2ID"),
                           QStringLiteral("SubAccount3ID"), QStringLiteral("GLYear")},
                          {original_.glAccountId, idOrNull(original_.subIds[0]), idOrNull(original_.subIds[1]),
                           idOrNull(original_.subIds[2]), original_.year}))
                throw db::recordChanged(QStringLiteral("GLBudget"));
            t.edit();
        }
        t.setValue(QStringLiteral("GLAccountID"), glAccountId);
        for (int d = 0; d < 3; ++d) t.setValue(QStringLiteral("SubAccount%1ID").arg(d + 1), idOrNull(subIds[d]));
        t.setValue(QStringLiteral("GLYear"), *year);
        t.setValue(QStringLiteral("ActualBudget"), QStringLiteral("B"));
        for (int i = 0; i < 13; ++i) t.setValue(fieldName(i), values[i] ? QVariant::fromValue(*values[i]) : QVariant());
        t.post();
        tx.commit();
    } catch (const db::DbError& e) {
        // Any other database error passes to the caller unchanged.
        if (e.code() == db::ErrDuplicateKey) throw UserError(QStringLiteral("Budget for this account and year already exists"));
        throw;
    }
    // The new key is stored only after the commit, so a failed save leaves the entry new or keyed
    // as before and a later save can be tried again.
    original_ = key();
    new_ = false;
    modified_ = false;
}

} // namespace kt7::ledger
