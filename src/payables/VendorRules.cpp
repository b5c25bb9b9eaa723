#include "payables/VendorRules.h"

namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");
const QString kVendorNo = QStringLiteral("VendorNo");
const QString kVendorName = QStringLiteral("VendorName");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kVendorTypeID = QStringLiteral("VendorTypeID");

bool rowExists(db::Database& db, const QString& table, const QString& field, int id)
{
    return ledger::referenced(db, table, field, id);
}

const ledger::PartyKind& vendorKind()
{
    static const ledger::PartyKind kind = [] {
        ledger::PartyKind k;
        k.table = QStringLiteral("Vendor");
        k.idField = kVendorID;
        k.numberField = kVendorNo;
        k.nameField = kVendorName;
        k.counterTable = QStringLiteral("VendCtl");
        k.counterNumberField = QStringLiteral("NextVendorNo");
        k.counterIdField = QStringLiteral("NextVendorID");
        k.word = QStringLiteral("Vendor");
        k.uniqueMessage = VendorUniqueMessage;
        k.invoiceTable = QStringLiteral("APInv");
        k.balanceTable = QStringLiteral("VBalance");
        k.contactTable = QStringLiteral("VContact");
        k.holdReferences = holdVendorReferences;
        k.inUse = vendorInUse;
        return k;
    }();
    return kind;
}

} // namespace

std::optional<VendorIdentity> allocateVendorIdentity(db::Database& db, int attempts)
{
    const std::optional<ledger::PartyIdentity> identity = ledger::allocatePartyIdentity(db, vendorKind(), attempts);
    if (!identity) return std::nullopt;
    return VendorIdentity{identity->number, identity->id};
}

Decision checkVendorFields(const db::Table& v) { return ledger::checkPartyFields(v, vendorKind()); }

Decision holdVendorReferences(db::Database& db, const db::Table& v)
{
    if (!db.holdRow(QStringLiteral("Currency"), kCurrencyID, v.asInteger(kCurrencyID)))
        return Decision::refuse(QStringLiteral("Currency no longer exists"), kCurrencyID);
    const int type = v.asInteger(kVendorTypeID);
    if (type != 0 && !db.holdRow(QStringLiteral("VendType"), kVendorTypeID, type))
        return Decision::refuse(QStringLiteral("Vendor Type no longer exists"), kVendorTypeID);
    return Decision::allow();
}

Decision saveVendor(db::Table& vendor, qint64* id) { return ledger::saveParty(vendor, vendorKind(), id); }

Decision mayChangeVendorCurrency(db::Database& db, int vendorId) { return ledger::mayChangePartyCurrency(db, vendorKind(), vendorId); }

QString vendorInUse(db::Database& db, int vendorId)
{
    if (rowExists(db, QStringLiteral("APInv"), kVendorID, vendorId)) return QStringLiteral("Invoice(s) exist for this vendor");
    if (rowExists(db, QStringLiteral("IReceipt"), kVendorID, vendorId)) return QStringLiteral("Receipt(s) exist for this vendor");
    return {};
}

QString vendorCaption(const db::Table& vendors) { return ledger::partyCaption(vendors, vendorKind()); }

Decision removeVendor(db::Table& vendors) { return ledger::removeParty(vendors, vendorKind()); }

db::Filter vendorsFilter(int vendorTypeId, int currencyId, SuspendedChoice suspended)
{
    db::Filter f;
    if (vendorTypeId > 0) f = db::Filter::eq(kVendorTypeID, vendorTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    return ledger::withSuspended(f, suspended);
}

QString suspendedMessage(const QString& vendorNo, const QString& vendorName)
{
    return ledger::partySuspendedMessage(vendorKind(), vendorNo, vendorName);
}

Decision mayChooseVendor(db::Database& db, int vendorId, bool allowSuspended)
{
    return ledger::mayChooseParty(db, vendorKind(), vendorId, allowSuspended);
}

Decision checkVendorTypeFields(const db::Table& vendorType)
{
    if (vendorType.asString(QStringLiteral("TypeName")).isEmpty()) return ledger::refuseRequired(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
    return Decision::allow();
}

Decision saveVendorType(db::Table& vendorType, qint64* id)
{
    return ledger::saveMasterRecord(vendorType, kVendorTypeID, QStringLiteral("TypeName"), VendorTypeUniqueMessage, id);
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
