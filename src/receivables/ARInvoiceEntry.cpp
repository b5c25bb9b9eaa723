/*
 * Drives invoice entry: an ARInvoiceEntry holds one ARInvoice in memory and, for a stored invoice,
 * an ARInv.DAT table row that serves as its edit lock. A caller first opens an invoice or starts a
 * new or copied one. Each change then calls beginChange, which for a stored invoice locks the row
 * and reads the invoice again, so edits start from what is stored. Line edits go through
 * changeLine and the invoice's own line methods, which keep the amounts and taxes in step. save
 * checks the header and lines, then in one transaction writes the header through the table row and
 * rewrites every ARInvDet line. cancel drops the lock and, for a stored invoice being changed,
 * reads it back. The flags new_, copied_, changing_ and modified_ record the current state.
 */
#include "receivables/ARInvoiceEntry.h"

#include "database/FiscalPeriod.h"
#include "inventory/ItemRules.h"
#include "ledger/CurrencyRules.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RowLookup.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TableDef.h"
#include "platform/system/Clock.h"
#include "receivables/CustomerRules.h"
#include "shell/LookUpsData.h"

namespace kt7::receivables {

// beginChange returns this as information instead of starting a change on a posted invoice.
const QString PostedInvoiceMessage =
    QStringLiteral("Posted invoices cannot be changed...\n\nTo undo an invoice after posting, you must \"reverse\" it (enter it again with "
                   "the opposite amount). You can then remove the invoice and credit if desired by entering a \"dummy\" payment for zero "
                   "amount.");

namespace {

// The table that row_ opens, and the name given in record-changed errors.
const QString kARInv = QStringLiteral("ARInv.DAT");

// An empty optional becomes a null QVariant, so the column is written as NULL.
QVariant opt(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant optMoney(const std::optional<Money>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// One row's fields by its ID; empty when it is gone.
QVariantMap rowOf(db::Database& db, const QString& table, const QString& idField, int id, const QStringList& fields)
{
    QStringList cols;
    // Table and field names are quoted so mixed-case names reach the database unchanged.
    for (const QString& f : fields) cols << db::sql::quoteId(f);
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), db::sql::quoteId(table))
              << QStringLiteral("WHERE %1 = :id").arg(db::sql::quoteId(idField));
    q.bind(QStringLiteral("id"), id);
    q.open();
    QVariantMap out;
    // When no row is found the map stays empty; callers test isEmpty, and a value read from an
    // empty map converts to "" or 0.
    if (!q.next()) return out;
    for (const QString& f : fields) out.insert(f, q.value(f));
    return out;
}

// Why an item's price cannot go on an invoice in the currency `currencyId`:
// its rate is one no price converts at; "" when it can.
QString rateRefusal(db::Database& db, std::optional<int> currencyId)
{
    if (!currencyId) return {};
    const QVariantMap c = rowOf(db, QStringLiteral("Currency"), QStringLiteral("CurrencyID"), *currencyId,
                                {QStringLiteral("CurrencyName"), QStringLiteral("ExchangeRate")});
    // A currency row that is gone is not refused either; only a row whose rate fails the ledger's
    // check is.
    if (c.isEmpty() || ledger::exchangeRateUsable(c.value(QStringLiteral("ExchangeRate")).toDouble())) return {};
    return ledger::exchangeRateRefusal(c.value(QStringLiteral("CurrencyName")).toString());
}

InvoiceTax taxOf(db::Database& db, std::optional<int> taxId)
{
    InvoiceTax t;
    // With no tax, the result has no code and rate 0, so invoiceTaxAmount gives 0 for it.
    if (!taxId) return t;
    t.taxId = taxId;
    const QVariantMap r = rowOf(db, QStringLiteral("Tax"), QStringLiteral("TaxID"), *taxId,
                                {QStringLiteral("TaxCode"), QStringLiteral("Rate"), QStringLiteral("TaxDescription")});
    // The ID is kept even when the row is gone, and it is written back with the header.
    if (r.isEmpty()) return t; // a tax not found: no code, rate 0
    t.code = r.value(QStringLiteral("TaxCode")).toString();
    t.rate = r.value(QStringLiteral("Rate")).toDouble();
    t.description = r.value(QStringLiteral("TaxDescription")).toString();
    return t;
}

std::optional<int> optInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

// Writes every header field except the tax descriptions, which the readers fetch from the Tax
// table.
void writeHeader(db::Table& t, const ARInvHeader& h)
{
    t.setValue(QStringLiteral("ARInvoiceID"), h.arInvoiceId);
    t.setValue(QStringLiteral("CustomerID"), opt(h.customerId));
    t.setValue(QStringLiteral("InvoiceNo"), h.invoiceNo);
    t.setValue(QStringLiteral("WarehouseID"), opt(h.warehouseId));
    t.setValue(QStringLiteral("Description"), h.description);
    t.setValue(QStringLiteral("InvoiceDate"), h.invoiceDate);
    t.setValue(QStringLiteral("InvoiceAmount"), QVariant::fromValue(h.invoiceAmount));
    t.setValue(QStringLiteral("PaidAmount"), QVariant::fromValue(h.paidAmount));
    t.setValue(QStringLiteral("DiscTakenAmount"), QVariant::fromValue(h.discTakenAmount));
    t.setValue(QStringLiteral("WriteOffAmount"), QVariant::fromValue(h.writeOffAmount));
    t.setValue(QStringLiteral("Owing"), QVariant::fromValue(h.owing));
    t.setValue(QStringLiteral("DiscPC"), h.discPC);
    t.setValue(QStringLiteral("DiscDays"), opt(h.discDays));
    t.setValue(QStringLiteral("NetDays"), opt(h.netDays));
    t.setValue(QStringLiteral("COD"), h.cod);
    t.setValue(QStringLiteral("PurchaseOrderNo"), h.purchaseOrderNo);
    t.setValue(QStringLiteral("GLPeriod"), opt(h.glPeriod));
    t.setValue(QStringLiteral("GLYear"), opt(h.glYear));
    t.setValue(QStringLiteral("Printed"), h.printed);
    t.setValue(QStringLiteral("Posted"), h.posted);
    t.setValue(QStringLiteral("Tax1ID"), opt(h.tax1.taxId));
    t.setValue(QStringLiteral("Tax2ID"), opt(h.tax2.taxId));
    t.setValue(QStringLiteral("Tax1Code"), h.tax1.code);
    t.setValue(QStringLiteral("Tax2Code"), h.tax2.code);
    t.setValue(QStringLiteral("Tax1Rate"), h.tax1.rate);
    t.setValue(QStringLiteral("Tax2Rate"), h.tax2.rate);
    // Bucket i goes to the columns numbered i + 1.
    for (int i = 0; i < 3; ++i) {
        t.setValue(QStringLiteral("TaxableAmount%1").arg(i + 1), QVariant::fromValue(h.buckets.buckets[i].amount));
        t.setValue(QStringLiteral("TaxableAmtCode%1").arg(i + 1), h.buckets.buckets[i].code);
    }
    t.setValue(QStringLiteral("ExchangeRate"), h.exchangeRate);
    t.setValue(QStringLiteral("CurrencyID"), opt(h.currencyId));
}

// seq and unitCost are not looked at, so a line counts as blank whatever its sequence number is.
bool blankLine(const ARInvLine& l) { return !l.itemId && !l.quantity && !l.unitPrice && l.taxCodes.isEmpty() && l.itemOvDesc.isEmpty(); }

} // namespace

// C.O.D. replaces the discount text; missing discount or net days count as 0, and the result is
// fitted to the terms width.
QString termsText(bool cod, double discPC, std::optional<int> discDays, std::optional<int> netDays)
{
    const QString terms = QStringLiteral("Terms: ")
                          + (cod ? QStringLiteral("C.O.D.") : shell::discountAndNetText(discPC, discDays.value_or(0), netDays.value_or(0)));
    return db::fitToWidth(terms, shell::TdmLookUps::TermsSize);
}

// Returns the ship-to name when one is given. With no name, "Same" is returned only when every
// other ship-to field is also empty, and "" when an address exists without a name or the customer
// is gone.
QString shipToText(db::Database& db, std::optional<int> customerId)
{
    if (!customerId) return {};
    const QStringList fields = {QStringLiteral("ShipToName"),   QStringLiteral("ShipToAddressLine1"), QStringLiteral("ShipToAddressLine2"),
                                QStringLiteral("ShipToCity"),   QStringLiteral("ShipToStateProv"),    QStringLiteral("ShipToZipCode"),
                                QStringLiteral("ShipToCountry")};
    const QVariantMap r = rowOf(db, QStringLiteral("Customer"), QStringLiteral("CustomerID"), *customerId, fields);
    if (r.isEmpty()) return {};
    const QString name = r.value(fields[0]).toString();
    if (!name.isEmpty()) return name;
    for (int i = 1; i < fields.size(); ++i)
        if (!r.value(fields[i]).toString().isEmpty()) return {};
    return QStringLiteral("Same");
}

ARInvoiceEntry::ARInvoiceEntry(db::Database& db) : db_(db) {}

// cancel releases the lock on a row still in edit or insert. Its exceptions are caught because a
// destructor must not throw.
ARInvoiceEntry::~ARInvoiceEntry()
{
    try {
        cancel();
    } catch (...) {
    }
}

// The invoice number is allocated at once, so starting a new invoice uses one up even if it is
// never saved.
void ARInvoiceEntry::newDefaults()
{
    const ARInvoiceIdentity id = allocateInvoiceNumber(db_);
    // The default period is the company's period for today's date.
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    inv_ = {};
    ARInvHeader& h = inv_.header;
    h.arInvoiceId = id.arInvoiceId;
    h.invoiceNo = id.invoiceNo;
    h.invoiceDate = kt7::clock().today();
    h.glYear = p.year;
    h.glPeriod = p.period;
    db::Query q(db_);
    // The first warehouse by name, with ties broken by ID. When there is none, the warehouse stays
    // empty and save refuses the invoice.
    q.lines() << R"(SELECT "WarehouseID" FROM "Warehse" ORDER BY "WarehouseName", "WarehouseID" LIMIT 1)";
    q.open();
    if (q.next()) h.warehouseId = q.asInteger(QStringLiteral("WarehouseID"));
}

void ARInvoiceEntry::startNew()
{
    cancel();
    newDefaults();
    new_ = true;
    copied_ = modified_ = changing_ = false;
}

bool ARInvoiceEntry::open(int arInvoiceId)
{
    // Any earlier edit is ended first, so at most one row lock is held at a time.
    cancel();
    row_ = std::make_unique<db::Table>(db_, kARInv);
    row_->open();
    // The row must exist in the table, and the readers must find it too. On either failure row_ is
    // dropped, and a later beginChange throws a record-changed error.
    if (!row_->locate({QStringLiteral("ARInvoiceID")}, {arInvoiceId})) {
        row_.reset();
        return false;
    }
    std::optional<ARInvoice> inv = readARInvoice(db_, arInvoiceId);
    if (!inv) {
        row_.reset();
        return false;
    }
    inv_ = *inv;
    new_ = copied_ = changing_ = modified_ = false;
    return true;
}

Decision ARInvoiceEntry::startCopy(int sourceId, const std::function<bool(const QString&)>& ask)
{
    cancel();
    const std::optional<ARInvoice> source = readARInvoice(db_, sourceId);
    // A source invoice that has gone is reported as a changed record, not as a refusal.
    if (!source) throw db::recordChanged(kARInv);
    // The customer and every line's item pass the checks choosing them makes, before a number is taken.
    if (source->header.customerId)
        if (const Decision d = mayChooseCustomer(db_, *source->header.customerId, false); !d)
            return Decision::refuse(d.message, ARInvCustomerField);
    std::optional<int> currency; // the customer's, which the copy takes
    if (source->header.customerId) {
        const QVariant id =
            rowOf(db_, QStringLiteral("Customer"), QStringLiteral("CustomerID"), *source->header.customerId, {QStringLiteral("CurrencyID")})
                .value(QStringLiteral("CurrencyID"));
        // A customer without a currency leaves currency empty, and rateRefusal allows everything.
        if (!id.isNull()) currency = id.toInt();
    }
    // Each line with an item is checked the way choosing the item would be. A refusal names the
    // row and the Item column so the window can go to it; the rate is checked only for lines that
    // have an item.
    for (int row = 0; row < source->lines.size(); ++row)
        if (const auto& item = source->lines.at(row).itemId) {
            if (const Decision d = inventory::mayChooseItem(db_, *item); !d)
                return Decision::refuse(d.message, ARInvLinesField, row, int(ARInvColumn::Item));
            if (const QString refusal = rateRefusal(db_, currency); !refusal.isEmpty())
                return Decision::refuse(refusal, ARInvLinesField, row, int(ARInvColumn::Item));
        }
    // A number is taken only after every check has passed.
    newDefaults();
    new_ = true;
    copied_ = true;
    inv_.header.description = source->header.description;
    inv_.header.purchaseOrderNo = source->header.purchaseOrderNo;
    // The source's warehouse replaces the default only when it has one.
    if (source->header.warehouseId) inv_.header.warehouseId = source->header.warehouseId;
    if (source->header.customerId) {
        // beginChange allows this at once because new_ is set. The customer's taxes, terms and
        // currency come onto the copy from the customer record, not from the source.
        const Decision d = setCustomer(source->header.customerId);
        if (!d) {
            cancel();
            new_ = copied_ = false;
            return d;
        }
    }
    // Quantity, item, price, codes and description are copied, and seq is kept; unitCost is not
    // copied.
    for (const ARInvLine& s : source->lines) {
        ARInvLine l;
        l.arInvoiceId = inv_.header.arInvoiceId;
        l.seq = s.seq;
        l.quantity = s.quantity;
        l.itemId = s.itemId;
        l.unitPrice = s.unitPrice;
        l.taxCodes = s.taxCodes;
        l.itemOvDesc = s.itemOvDesc;
        // With no ask function, every line keeps the source's price and codes.
        if (ask && s.itemId) {
            // The item's current price (converted when the user says so) and tax codes.
            const QVariantMap item = rowOf(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), *s.itemId,
                                           {QStringLiteral("UnitPrice"), QStringLiteral("TaxCodes"), QStringLiteral("ItemDescription")});
            if (!item.isEmpty()) {
                Money price = Money::fromUnits(item.value(QStringLiteral("UnitPrice")).toLongLong());
                const QString convert = priceConversionQuestion(*s.itemId);
                // The home price is divided by the rate: 100.00 at a rate of 1.25 becomes 80.00.
                if (!convert.isEmpty() && ask(convert)) price = Money::roundedToCents(price.toDouble() / currencyRate());
                l.taxCodes = item.value(QStringLiteral("TaxCodes")).toString();
                l.unitPrice = price;
                // An empty source price also counts as different, so the user is asked. Declining
                // puts back the source price, but the item's current tax codes stay.
                if (s.unitPrice != std::optional<Money>(price)
                    && !ask(QStringLiteral("'") + item.value(QStringLiteral("ItemDescription")).toString()
                            + QStringLiteral("' default price is not same as original invoice price.\nUse default price?")))
                    l.unitPrice = s.unitPrice;
            }
        }
        // appendLine refuses a line that repeats a letter or needs a fourth tax code; the copy
        // then stops with new_ and copied_ cleared.
        const Decision d = inv_.appendLine(l);
        if (!d) {
            new_ = copied_ = false;
            return d;
        }
    }
    modified_ = true;
    return Decision::allow();
}

QString ARInvoiceEntry::caption() const
{
    const ARInvHeader& h = inv_.header;
    if (new_) {
        // A new invoice shows its number only once a customer is chosen.
        if (!h.invoiceNo.isEmpty() && h.customerId) return QStringLiteral("Invoice ") + h.invoiceNo;
        return copied_ ? QStringLiteral("New (copied) Invoice") : QStringLiteral("New Invoice");
    }
    return QStringLiteral("Invoice ") + h.invoiceNo;
}

Decision ARInvoiceEntry::beginChange()
{
    // A new invoice has no stored row to lock, and a change already under way holds the lock.
    if (new_ || changing_) return Decision::allow();
    // Checked first on the copy in memory, and again after the new read below, because the stored
    // row may have been posted since it was opened.
    if (inv_.header.posted) return Decision::inform(PostedInvoiceMessage);
    // Going back to the row's own ID also detects a row that has been deleted.
    if (!row_ || !row_->gotoRowId(row_->rowId())) throw db::recordChanged(kARInv);
    row_->edit(); // the record lock, and the row as it is now
    // Read again after the lock is taken, so the change starts from the stored values. This is
    // possible because no unsaved edit exists while changing_ is false.
    std::optional<ARInvoice> now = readARInvoice(db_, inv_.header.arInvoiceId);
    if (!now) {
        row_->cancel();
        throw db::recordChanged(kARInv);
    }
    inv_ = *now;
    if (inv_.header.posted) {
        row_->cancel();
        return Decision::inform(PostedInvoiceMessage);
    }
    changing_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setCustomer(std::optional<int> customerId)
{
    if (Decision d = beginChange(); !d) return d;
    ARInvHeader& h = inv_.header;
    InvoiceTax t1, t2;
    if (customerId) {
        // The customer is checked after beginChange, so a refused customer leaves the change
        // started but the header unchanged.
        if (Decision d = mayChooseCustomer(db_, *customerId, false); !d) return d;
        const QVariantMap c = rowOf(db_, QStringLiteral("Customer"), QStringLiteral("CustomerID"), *customerId,
                                    {QStringLiteral("Tax1ID"), QStringLiteral("Tax2ID"), QStringLiteral("Tax1ExemptionNo"),
                                     QStringLiteral("Tax2ExemptionNo"), QStringLiteral("DiscPC"), QStringLiteral("DiscDays"),
                                     QStringLiteral("NetDays"), QStringLiteral("COD"), QStringLiteral("CurrencyID")});
        // A customer with an exemption number for a tax gets an empty tax in its place: no code,
        // and so no amount.
        if (c.value(QStringLiteral("Tax1ExemptionNo")).toString().isEmpty()) t1 = taxOf(db_, optInt(c.value(QStringLiteral("Tax1ID"))));
        if (c.value(QStringLiteral("Tax2ExemptionNo")).toString().isEmpty()) t2 = taxOf(db_, optInt(c.value(QStringLiteral("Tax2ID"))));
        h.discPC = c.value(QStringLiteral("DiscPC")).toDouble();
        h.discDays = optInt(c.value(QStringLiteral("DiscDays")));
        h.netDays = optInt(c.value(QStringLiteral("NetDays")));
        h.cod = c.value(QStringLiteral("COD")).toBool();
        h.currencyId = optInt(c.value(QStringLiteral("CurrencyID")));
    } else {
        // Clearing the customer clears the terms and currency as well, and t1 and t2 stay empty,
        // so both taxes drop out.
        h.discPC = 0;
        h.discDays.reset();
        h.netDays.reset();
        h.cod = false;
        h.currencyId.reset();
    }
    h.customerId = customerId;
    // Moves the invoice amount by the difference in the taxes only; the buckets stay as they are.
    inv_.setTaxes(t1, t2);
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setWarehouse(std::optional<int> warehouseId)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.warehouseId = warehouseId;
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setInvoiceNo(const QString& no)
{
    if (Decision d = beginChange(); !d) return d;
    // Blanks are trimmed before the number is cut to 10 characters.
    inv_.header.invoiceNo = db::fitToWidth(no.trimmed(), 10);
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setInvoiceDate(const QDate& date)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.invoiceDate = date;
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setPeriod(std::optional<int> year, std::optional<int> period)
{
    // The period number is checked before beginChange, so a bad number never takes the lock.
    if (Decision d = database::checkPeriodNumber(period, ARInvPeriodField); !d) return d;
    if (Decision d = beginChange(); !d) return d;
    inv_.header.glYear = year;
    inv_.header.glPeriod = period;
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setDescription(const QString& text)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.description = db::fitToWidth(text, 60);
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setPurchaseOrderNo(const QString& text)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.purchaseOrderNo = db::fitToWidth(text, 10);
    modified_ = true;
    return Decision::allow();
}

Decision ARInvoiceEntry::setPrinted(bool printed)
{
    if (Decision d = beginChange(); !d) return d;
    inv_.header.printed = printed;
    modified_ = true;
    return Decision::allow();
}

// modified_ is not set: a blank line adds no amount and no codes, so moveLine allows it without
// any change.
Decision ARInvoiceEntry::appendLine()
{
    if (Decision d = beginChange(); !d) return d;
    ARInvLine l;
    l.arInvoiceId = inv_.header.arInvoiceId;
    // A line still blank changes nothing: it is dropped when the invoice is saved.
    return inv_.appendLine(l);
}

Decision ARInvoiceEntry::deleteLine(int row)
{
    // A row outside the list is refused with an empty message.
    if (row < 0 || row >= inv_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    // Read before the line is removed; deleting a line that was blank does not mark the invoice as
    // modified.
    const bool wasBlank = blankLine(inv_.lines.at(row));
    const Decision d = inv_.deleteLine(row);
    if (d && !wasBlank) modified_ = true;
    return d;
}

// The change is made on a copy. When replaceLine refuses it, the stored line stays as it was and
// the refusal points at the row's Item column.
Decision ARInvoiceEntry::changeLine(int row, const std::function<void(ARInvLine&)>& change)
{
    if (row < 0 || row >= inv_.lines.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    ARInvLine l = inv_.lines.at(row);
    change(l);
    Decision d = inv_.replaceLine(row, l);
    if (d) modified_ = true;
    else d.field = ARInvLinesField, d.row = row, d.column = int(ARInvColumn::Item);
    return d;
}

Decision ARInvoiceEntry::restoreLine(int row, const ARInvLine& line)
{
    if (row < 0 || row >= inv_.lines.size()) return Decision::refuse({});
    // An identical line returns at once, without beginChange, so no lock is taken.
    if (inv_.lines.at(row) == line) return Decision::allow();
    return changeLine(row, [&](ARInvLine& l) { l = line; });
}

Decision ARInvoiceEntry::setQuantity(int row, std::optional<double> quantity)
{
    return changeLine(row, [&](ARInvLine& l) { l.quantity = quantity; });
}

Decision ARInvoiceEntry::setUnitPrice(int row, std::optional<Money> price)
{
    return changeLine(row, [&](ARInvLine& l) { l.unitPrice = price; });
}

Decision ARInvoiceEntry::setTaxCodes(int row, const QString& codes)
{
    // Trimmed, upper-cased and cut to 3 characters: " gp " becomes "GP". Upper-casing matters
    // because bucket codes compare case-sensitively.
    return changeLine(row, [&](ARInvLine& l) { l.taxCodes = db::fitToWidth(codes.trimmed().toUpper(), 3); });
}

Decision ARInvoiceEntry::setOvDesc(int row, const QString& text)
{
    return changeLine(row, [&](ARInvLine& l) { l.itemOvDesc = db::fitToWidth(text, 40); });
}

double ARInvoiceEntry::currencyRate() const
{
    // No currency, or a currency row that is gone, gives 0, which noConversion treats as no
    // conversion.
    if (!inv_.header.currencyId) return 0;
    const QVariantMap r =
        rowOf(db_, QStringLiteral("Currency"), QStringLiteral("CurrencyID"), *inv_.header.currencyId, {QStringLiteral("ExchangeRate")});
    return r.value(QStringLiteral("ExchangeRate")).toDouble();
}

namespace {
// True for a rate within 0.000001 of 0 or of 1; for example, 1.0000005 counts as 1.
bool noConversion(double r) { return (r > -0.000001 && r < 0.000001) || (r > 0.999999 && r < 1.000001); }
} // namespace

QString ARInvoiceEntry::priceConversionQuestion(int itemId) const
{
    const double r = currencyRate();
    // A rate no price converts at asks nothing: choosing the item is refused.
    if (noConversion(r) || !ledger::exchangeRateUsable(r)) return {};
    const QVariantMap item = rowOf(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), itemId, {QStringLiteral("ItemDescription")});
    if (item.isEmpty()) return {};
    return QStringLiteral("Convert '") + item.value(QStringLiteral("ItemDescription")).toString()
           + QStringLiteral("' default unit price to customer currency?\n(Exchange rate is ") + QString::number(r, 'g', 15)
           + QStringLiteral(")");
}

Decision ARInvoiceEntry::setItem(int row, std::optional<int> itemId, bool convertPrice)
{
    // Clearing the item keeps the line's price and codes.
    if (!itemId) return changeLine(row, [&](ARInvLine& l) { l.itemId.reset(); });
    if (const Decision d = inventory::mayChooseItem(db_, *itemId); !d)
        return Decision::refuse(d.message, ARInvLinesField, row, int(ARInvColumn::Item));
    // The item's price is in the home currency: no price goes on an invoice
    // in a currency whose rate cannot convert it.
    if (const QString refusal = rateRefusal(db_, inv_.header.currencyId); !refusal.isEmpty())
        return Decision::refuse(refusal, ARInvLinesField, row, int(ARInvColumn::Item));
    const QVariantMap item =
        rowOf(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), *itemId, {QStringLiteral("UnitPrice"), QStringLiteral("TaxCodes")});
    Money price = Money::fromUnits(item.value(QStringLiteral("UnitPrice")).toLongLong());
    const double r = currencyRate();
    // Converted only when the caller asks and the rate is not about 0 or 1; the result is rounded
    // to cents.
    if (convertPrice && !noConversion(r)) price = Money::roundedToCents(price.toDouble() / r);
    const QString codes = item.value(QStringLiteral("TaxCodes")).toString();
    return changeLine(row, [&](ARInvLine& l) {
        l.itemId = itemId;
        l.unitPrice = price;
        l.taxCodes = codes;
    });
}

QString ARInvoiceEntry::itemNo(int row) const
{
    // value(row) gives a default line for a row outside the list, so such a row yields "".
    const auto& id = inv_.lines.value(row).itemId;
    if (!id) return {};
    return rowOf(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), *id, {QStringLiteral("ItemNo")})
        .value(QStringLiteral("ItemNo"))
        .toString();
}

QString ARInvoiceEntry::itemDescription(int row) const
{
    const auto& id = inv_.lines.value(row).itemId;
    if (!id) return {};
    return rowOf(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), *id, {QStringLiteral("ItemDescription")})
        .value(QStringLiteral("ItemDescription"))
        .toString();
}

Decision ARInvoiceEntry::checkLine(int row) const
{
    // Rows outside the list and blank lines pass, since save drops blank lines.
    if (row < 0 || row >= inv_.lines.size() || blankLine(inv_.lines.at(row))) return Decision::allow();
    const ARInvLine& l = inv_.lines.at(row);
    const QString undo = QStringLiteral("...\nMake changes or press Esc to undo");
    if (!l.itemId)
        return Decision::refuse(QStringLiteral("Field 'Item no.' must have a value") + undo, ARInvLinesField, row, int(ARInvColumn::Item));
    // Leaving a line, the item is read; saving, held until the save ends.
    if (!db::findRow(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), *l.itemId))
        return Decision::refuse(QStringLiteral("Item not found") + undo, ARInvLinesField, row, int(ARInvColumn::Item));
    return Decision::allow();
}

Decision ARInvoiceEntry::save(bool periodWarningAccepted)
{
    if (!changing()) return Decision::allow();
    ARInvHeader& h = inv_.header;

    // Lines appended but never filled are dropped (their amount is 0).
    for (int i = inv_.lines.size() - 1; i >= 0; --i)
        if (blankLine(inv_.lines.at(i))) inv_.lines.removeAt(i);

    const QString must = QStringLiteral("Field '%1' must have a value");
    if (!h.customerId) return Decision::refuse(must.arg(QStringLiteral("Customer")), ARInvCustomerField);
    // A posted invoice skips the period check and the check for empty lines.
    if (!h.posted) {
        // An empty year or period is refused before the period rule runs.
        if (!h.glPeriod) return Decision::refuse(must.arg(QStringLiteral("Period")), ARInvPeriodField);
        if (!h.glYear) return Decision::refuse(must.arg(QStringLiteral("Year of Period")), ARInvPeriodField);
        const Decision period = database::checkGLPeriod(database::CompanyPeriods::read(db_), *h.glYear, *h.glPeriod, ARInvPeriodField);
        // A warning is returned until the caller saves again with periodWarningAccepted set.
        if (period.refused() || (period.needsConfirmation() && !periodWarningAccepted)) return period;
        if (inv_.lines.isEmpty()) return Decision::refuse(QStringLiteral("Items have not been entered"), ARInvLinesField);
    }
    if (h.invoiceNo.isEmpty()) return Decision::refuse(must.arg(QStringLiteral("Invoice no.")), ARInvNumberField);
    if (!h.invoiceDate.isValid()) return Decision::refuse(must.arg(QStringLiteral("Invoice Date")), ARInvDateField);
    if (!inv_.amountsAgree())
        return Decision::refuse(
            QStringLiteral("The invoice amount does not agree with its lines and taxes...\n"
                           "Lines %1 + taxes %2 and %3 differ from the invoice amount %4")
                .arg(inv_.linesTotal().toString(), inv_.tax1Amount().toString(), inv_.tax2Amount().toString(), h.invoiceAmount.toString()),
            ARInvLinesField);

    // Lines without a number get the next ones after the highest in use.
    int nextSeq = 1;
    // With lines numbered 1, 2 and 5 plus two new ones, the new lines get 6 and 7; when no line is
    // numbered, numbering starts at 1.
    for (const ARInvLine& l : inv_.lines) nextSeq = std::max(nextSeq, l.seq + 1);
    // Numbering is done on a copy; inv_.lines takes it only after the transaction has succeeded.
    QList<ARInvLine> numbered = inv_.lines;
    for (ARInvLine& l : numbered) {
        l.arInvoiceId = h.arInvoiceId;
        if (l.seq == 0) l.seq = nextSeq++;
    }

    // Filled inside the transaction, where each refusal returns early from the lambda; it is
    // looked at only once the transaction call has returned.
    Decision refused;
    try {
        db_.transaction([&] {
            // Customer, warehouse and items are held until the transaction ends.
            if (!db_.holdRow(QStringLiteral("Customer"), QStringLiteral("CustomerID"), *h.customerId)) {
                refused = Decision::refuse(QStringLiteral("Customer no longer exists"), ARInvCustomerField);
                return;
            }
            // A new invoice is not written for a customer suspended since it was chosen.
            if (new_)
                if (const Decision d = mayChooseCustomer(db_, *h.customerId, false); !d) {
                    refused = Decision::refuse(d.message, ARInvCustomerField);
                    return;
                }
            // A missing warehouse gets the same refusal as one that has been deleted.
            if (!h.warehouseId || !db_.holdRow(QStringLiteral("Warehse"), QStringLiteral("WarehouseID"), *h.warehouseId)) {
                refused = Decision::refuse(QStringLiteral("Warehouse no longer exists"), ARInvWarehouseField);
                return;
            }
            for (int row = 0; row < inv_.lines.size(); ++row)
                if (refused = checkLine(row); refused.refused()) return;
            if (new_) {
                if (!row_) {
                    row_ = std::make_unique<db::Table>(db_, kARInv);
                    row_->open();
                }
                // A row already in insert state, left by an earlier save that did not finish, is
                // reused rather than inserted again.
                if (row_->state() != db::Table::State::Insert) row_->insert();
            }
            writeHeader(*row_, h);

            // Every stored line is deleted and rewritten from numbered, so removed lines disappear
            // and the sequence numbers match the ones just given.
            db::Query del(db_);
            del.lines() << R"(DELETE FROM "ARInvDet" WHERE "ARInvoiceID" = :id)";
            del.bind(QStringLiteral("id"), h.arInvoiceId);
            del.exec();
            db::Query ins(db_);
            ins.lines()
                << R"(INSERT INTO "ARInvDet" ("ARInvoiceID", "Seq", "Quantity", "ItemID", "UnitPrice", "TaxCodes", "ItemOvDesc", "UnitCost"))"
                << "VALUES (:id, :seq, :qty, :item, :price, :codes, :ov, :cost)";
            for (const ARInvLine& l : numbered) {
                ins.bind(QStringLiteral("id"), h.arInvoiceId);
                ins.bind(QStringLiteral("seq"), l.seq);
                ins.bind(QStringLiteral("qty"), l.quantity ? QVariant(*l.quantity) : QVariant());
                ins.bind(QStringLiteral("item"), opt(l.itemId));
                ins.bind(QStringLiteral("price"), optMoney(l.unitPrice));
                ins.bind(QStringLiteral("codes"), l.taxCodes);
                ins.bind(QStringLiteral("ov"), l.itemOvDesc);
                ins.bind(QStringLiteral("cost"), optMoney(l.unitCost));
                ins.exec();
            }
            row_->post(); // last: a refusal rolls the lines back
        });
    } catch (const db::DbError& e) {
        // A duplicate key is reported as a repeated invoice number; any other database error is
        // passed on.
        if (e.code() == db::ErrDuplicateKey) return Decision::refuse(QStringLiteral("Invoice no. must be unique"), ARInvNumberField);
        throw;
    }
    if (refused.refused()) return refused;
    // Keeping the new numbers means a later save does not number the same lines again.
    inv_.lines = numbered;
    new_ = changing_ = modified_ = copied_ = false;
    return Decision::allow();
}

void ARInvoiceEntry::cancel()
{
    // Cancelling the edit or insert on the table releases the row lock.
    if (row_ && (row_->state() == db::Table::State::Edit || row_->state() == db::Table::State::Insert)) row_->cancel();
    // Only a stored invoice that was being changed is read back. A new invoice keeps its data in
    // memory, including the number it already took.
    if (changing_ && !new_) {
        if (std::optional<ARInvoice> stored = readARInvoice(db_, inv_.header.arInvoiceId)) inv_ = *stored;
    }
    changing_ = false;
    modified_ = false;
}

} // namespace kt7::receivables
