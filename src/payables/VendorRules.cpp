#include "payables/VendorRules.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"


namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");
const QString kVendorNo = QStringLiteral("VendorNo");
const QString kVendorName = QStringLiteral("VendorName");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kVendorTypeID = QStringLiteral("VendorTypeID");
const QString kVendCtl = QStringLiteral("VendCtl");

[[noreturn]] void required(const QString& field, const QString& label)
{
    throw FieldError(field, QStringLiteral("Field '") + label + QStringLiteral("' must have a value"));
}

bool rowExists(db::Database& db, const QString& table, const QString& field, int id)
{
    return ledger::referenced(db, table, field, id);
}

// The next vendor ID alone, for a new vendor whose ID another session took meanwhile.
qint64 allocateVendorId(db::Database& db)
{
    return db.allocateCounter(kVendCtl, QStringLiteral("NextVendorID"),
                              [](qint64 next) { return next == 0 ? qint64(FirstVendorID) : next; });
}

int deleteWhere(db::Database& db, const QString& table, int vendorId)
{
    db::Query q(db);
    q.lines() << QStringLiteral("DELETE FROM ") + db::sql::quoteId(db.table(table).name)
              << QStringLiteral("WHERE ") + db::sql::quoteId(kVendorID) + QStringLiteral(" = :id");
    q.bind(QStringLiteral("id"), vendorId);
    return q.exec();
}

} // namespace

std::optional<VendorIdentity> allocateVendorIdentity(db::Database& db, int attempts)
{
    VendorIdentity out;
    const bool allocated = db::retryBriefly([&] {
        db.transaction(QStringList{kVendCtl}, [&] {
            const qint64 no = db.allocateCounter(kVendCtl, QStringLiteral("NextVendorNo"), [](qint64 next) {
                return next < FirstVendorNo || next > LastVendorNo ? qint64(FirstVendorNo) : next;
            });
            out.vendorNo = QString::number(no);
            out.vendorId = int(allocateVendorId(db));
        });
    }, attempts);
    if (!allocated) return std::nullopt;
    return out;
}

void checkVendorFields(const db::Table& v)
{
    if (v.asString(kVendorNo).isEmpty()) required(kVendorNo, QStringLiteral("Vendor no."));
    if (v.asString(kVendorName).isEmpty()) required(kVendorName, QStringLiteral("Vendor Name"));
    if (v.asInteger(kCurrencyID) == 0) required(kCurrencyID, QStringLiteral("Currency"));
}

void holdVendorReferences(db::Database& db, const db::Table& v)
{
    if (!db.holdRow(QStringLiteral("Currency"), kCurrencyID, v.asInteger(kCurrencyID)))
        throw FieldError(kCurrencyID, QStringLiteral("Currency no longer exists"));
    const int type = v.asInteger(kVendorTypeID);
    if (type != 0 && !db.holdRow(QStringLiteral("VendType"), kVendorTypeID, type))
        throw FieldError(kVendorTypeID, QStringLiteral("Vendor Type no longer exists"));
}

qint64 saveVendor(db::Table& vendor)
{
    db::Database& db = vendor.database();
    const bool inserting = vendor.state() == db::Table::State::Insert;
    if (vendor.state() != db::Table::State::Edit && !inserting) return vendor.asInteger(kVendorID);
    if (inserting && vendor.asInteger(kVendorID) <= 0)
        throw UserError(QStringLiteral("The new vendor has no ID...\nCancel it and enter the vendor again"));
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(db);
            holdVendorReferences(db, vendor);
            vendor.post();
            tx.commit();
            break;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrDuplicateKey) throw;
            const db::IndexDef* index = vendor.definition().index(e.indexName());
            const bool idClash = e.indexName().isEmpty() || !index || index->primary;
            if (!idClash) throw FieldError(kVendorNo, VendorUniqueMessage);
            // Another session stored a vendor under this ID: take the next one.
            if (!inserting || attempt >= 10) throw;
            vendor.setValue(kVendorID, allocateVendorId(db));
        }
    }
    const qint64 id = vendor.asInteger(kVendorID);
    if (inserting) {
        vendor.refresh();
        vendor.locate({kVendorID}, {id});
    }
    return id;
}

Decision mayChangeVendorCurrency(db::Database& db, int vendorId)
{
    if (rowExists(db, QStringLiteral("APInv"), kVendorID, vendorId))
        return Decision::refuse(QStringLiteral("Currency cannot be changed... \nInvoice(s) already exist"), QStringLiteral("cboCurrency"));
    return Decision::allow();
}

QString vendorInUse(db::Database& db, int vendorId)
{
    if (rowExists(db, QStringLiteral("APInv"), kVendorID, vendorId)) return QStringLiteral("Invoice(s) exist for this vendor");
    if (rowExists(db, QStringLiteral("IReceipt"), kVendorID, vendorId)) return QStringLiteral("Receipt(s) exist for this vendor");
    return {};
}

QString vendorCaption(const db::Table& vendors)
{
    return vendors.asString(kVendorNo) + QStringLiteral(": ") + vendors.asString(kVendorName);
}

Decision removeVendor(db::Table& vendors)
{
    if (vendors.isEmpty() || vendors.isNull(kVendorID)) return Decision::allow();
    const int id = vendors.asInteger(kVendorID);
    const QString what = vendorCaption(vendors);
    db::Database& db = vendors.database();
    db::Transaction tx(db);
    // The vendor is held while its uses are looked for: a document that names
    // it waits for the delete, or the delete waits for the document.
    if (!db.holdRecord(QStringLiteral("Vendor"), vendors.rowId()))
        throw db::DbError(db::ErrRecordChanged, QStringLiteral("Record has been changed or deleted by another user"), QStringLiteral("Vendor"));
    const QString reason = vendorInUse(db, id);
    if (!reason.isEmpty()) return Decision::refuse(QStringLiteral("Unable to delete '") + what + QStringLiteral("'...\n") + reason);
    // The balance row and the contacts go with the vendor, or nothing goes.
    deleteWhere(db, QStringLiteral("VBalance"), id);
    deleteWhere(db, QStringLiteral("VContact"), id);
    vendors.remove();
    tx.commit();
    return Decision::allow();
}

db::Filter vendorsFilter(int vendorTypeId, int currencyId, SuspendedChoice suspended)
{
    db::Filter f;
    if (vendorTypeId > 0) f = db::Filter::eq(kVendorTypeID, vendorTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    if (suspended == SuspendedChoice::Yes) f = f && db::Filter::eq(QStringLiteral("Suspended"), true);
    else if (suspended == SuspendedChoice::No) f = f && db::Filter::ne(QStringLiteral("Suspended"), true);
    return f;
}

QString suspendedMessage(const QString& vendorNo, const QString& vendorName)
{
    return QStringLiteral("Vendor '") + vendorNo + QStringLiteral(": ") + vendorName + QStringLiteral("' has been suspended");
}

Decision mayChooseVendor(db::Database& db, int vendorId, bool allowSuspended)
{
    db::Table t(db, QStringLiteral("Vendor.DAT"));
    t.setFilter(db::Filter::eq(kVendorID, vendorId));
    t.open();
    if (t.isEmpty()) return Decision::refuse(QStringLiteral("Vendor not found"));
    if (!allowSuspended && t.asBoolean(QStringLiteral("Suspended")))
        return Decision::refuse(suspendedMessage(t.asString(kVendorNo), t.asString(kVendorName)));
    return Decision::allow();
}

void checkVendorTypeFields(const db::Table& vendorType)
{
    if (vendorType.asString(QStringLiteral("TypeName")).isEmpty()) required(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
}

qint64 saveVendorType(db::Table& vendorType)
{
    return ledger::saveMasterRecord(vendorType, kVendorTypeID, QStringLiteral("TypeName"), VendorTypeUniqueMessage);
}

QString vendorTypeInUse(db::Database& db, int vendorTypeId)
{
    return rowExists(db, QStringLiteral("Vendor"), kVendorTypeID, vendorTypeId) ? QStringLiteral("Vendor(s) exist for this vendor type")
                                                                                : QString();
}

std::optional<ledger::MasterDelete> vendorTypeDelete(db::Table& vendorTypes)
{
    if (vendorTypes.isEmpty() || vendorTypes.isNull(kVendorTypeID)) return std::nullopt;
    const int id = vendorTypes.asInteger(kVendorTypeID);
    db::Database* db = &vendorTypes.database();
    return ledger::MasterDelete{vendorTypes.asString(QStringLiteral("TypeName")), QStringLiteral("tblVendType"),
                                [db, id] { return vendorTypeInUse(*db, id); }};
}

} // namespace kt7::payables
