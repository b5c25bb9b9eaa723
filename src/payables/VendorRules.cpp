/*
 * Describes vendors to the shared party rules. vendorKind holds the vendor's tables, fields and
 * messages plus two callbacks of its own: one holds the rows a vendor being saved names, one names
 * the documents that stop its delete. The other public functions pass that description to the
 * party rules; only the vendors list filter is built here.
 */
#include "payables/VendorRules.h"

namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kVendorTypeID = QStringLiteral("VendorTypeID");

// The currency is always held, even an ID of 0; the type only when set, since 0 means no type. The
// first failure returns with its field.
Decision holdVendorReferences(db::Database& db, const db::Table& v)
{
    if (!db.holdRow(QStringLiteral("Currency"), kCurrencyID, v.asInteger(kCurrencyID)))
        return Decision::refuse(QStringLiteral("Currency no longer exists"), kCurrencyID);
    const int type = v.asInteger(kVendorTypeID);
    if (type != 0 && !db.holdRow(QStringLiteral("VendType"), kVendorTypeID, type))
        return Decision::refuse(QStringLiteral("Vendor Type no longer exists"), kVendorTypeID);
    return Decision::allow();
}

// Invoices are checked before receipts and the first hit is the reason; an empty text means the
// vendor may go.
QString vendorInUse(db::Database& db, int vendorId)
{
    if (records::referenced(db, QStringLiteral("APInv"), kVendorID, vendorId)) return QStringLiteral("Invoice(s) exist for this vendor");
    if (records::referenced(db, QStringLiteral("IReceipt"), kVendorID, vendorId)) return QStringLiteral("Receipt(s) exist for this vendor");
    return {};
}

} // namespace

const parties::PartyKind& vendorKind()
{
    // A function-local static, built once on first call, so every caller shares one object and the
    // addresses stored by forms stay valid.
    static const parties::PartyKind kind{
        .table = QStringLiteral("Vendor"),
        .idField = kVendorID,
        .numberField = QStringLiteral("VendorNo"),
        .nameField = QStringLiteral("VendorName"),
        .counterTable = QStringLiteral("VendCtl"),
        .counterNumberField = QStringLiteral("NextVendorNo"),
        .counterIdField = QStringLiteral("NextVendorID"),
        .word = QStringLiteral("Vendor"),
        .uniqueMessage = QStringLiteral("Vendor no. must be unique"),
        .allocationMessage =
            QStringLiteral("Unable to assign a number to the new vendor...\nAnother workstation may be adding a vendor. Please try again."),
        .invoiceTable = QStringLiteral("APInv"),
        .balanceTable = QStringLiteral("VBalance"),
        .contactTable = QStringLiteral("VContact"),
        .holdReferences = holdVendorReferences,
        .inUse = vendorInUse,
        .typeTable = QStringLiteral("VendType"),
        .typeField = kVendorTypeID,
        .typeInUseMessage = QStringLiteral("Vendor(s) exist for this vendor type"),
    };
    return kind;
}

Decision removeVendor(db::Table& vendors) { return parties::removeParty(vendors, vendorKind()); }

// Example: type 3, currency 7 gives VendorTypeID = 3 AND CurrencyID = 7, then the suspended choice
// is added by the party rules.
db::Filter vendorsFilter(int vendorTypeId, int currencyId, SuspendedChoice suspended)
{
    db::Filter f;
    if (vendorTypeId > 0) f = db::Filter::eq(kVendorTypeID, vendorTypeId);
    if (currencyId > 0) f = f && db::Filter::eq(kCurrencyID, currencyId);
    return parties::withSuspended(f, suspended);
}

Decision mayChooseVendor(db::Database& db, int vendorId, bool allowSuspended)
{
    return parties::mayChooseParty(db, vendorKind(), vendorId, allowSuspended);
}

Decision checkVendorTypeFields(const db::Table& vendorType) { return parties::checkPartyTypeFields(vendorType); }

Decision saveVendorType(db::Table& vendorType, qint64* id) { return parties::savePartyType(vendorType, vendorKind(), id); }

std::optional<records::MasterDelete> vendorTypeDelete(db::Table& vendorTypes)
{
    return parties::partyTypeDelete(vendorTypes, vendorKind());
}

} // namespace kt7::payables
