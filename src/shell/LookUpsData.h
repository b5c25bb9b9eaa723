#pragma once
// The lookups data module: the shared, read-only lookup cursors (taxes,
// salesmen, customer types, currencies, items, customers, ledger accounts,
// vendors, banks, item types, warehouses, the invoice logo, the three
// sub-account dimensions and vendor types) that combo boxes and lookup fields
// of every subsystem are bound to.
//
// Every accessor opens its cursor on the current company when it is closed and
// refreshes it otherwise, so a caller always sees the rows as they are now:
//
//   db::Table& taxes = dmLookUps().tblTax();
//   for (taxes.first(); !taxes.eof(); taxes.next()) combo->addItem(taxes.asString("TaxName"));
//
// The cursors belong to the company that was current when they were opened:
// closeAll() lets go of them when the company closes, and an accessor that
// finds another company current starts again on that one. Only tblLogo may be
// written; a change through any other cursor is refused.
//
// The texts the module computes for customers and vendors (the one-line
// address and the vendor's terms) are worded by the functions below, which
// every window showing them calls as well.
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <memory>

namespace kt7::shell {

enum class LookUp {
    Tax,
    Salesman,
    CusType,
    Currency,
    Item,
    Customer,
    GLAccnt,
    Vendor,
    Bank,
    ItemType,
    Warehse,
    Logo,
    GLAcSub1,
    GLAcSub2,
    GLAcSub3,
    VendType,
};
inline constexpr int LookUpCount = 16;

// How one lookup cursor is set up.
struct LookUpDef {
    QString component;      // "tblTax"
    QString dataSource;     // "dsTax"
    QString table;          // "Tax.DAT"
    QString index;          // index order; empty for none
    QStringList fields;     // the fields the lookups use, stored and calculated, in order
    QStringList calculated; // calculated fields (sizes below)
    bool readOnly = true;
};

class TdmLookUps : public QObject {
public:
    // Calculated text sizes: the result is cut to these.
    static constexpr int FullNameSize = 60;
    static constexpr int AddressSize = 100;
    static constexpr int TermsSize = 60;

    // The first module created becomes the global one (dmLookUps()).
    explicit TdmLookUps(QObject* parent = nullptr);
    ~TdmLookUps() override;

    static const LookUpDef& definition(LookUp which);

    // The cursor, opened on the current company when closed, else refreshed.
    // Throws kt7::UserError when no company is open.
    db::Table& table(LookUp which);
    db::Table& tblTax() { return table(LookUp::Tax); }
    db::Table& tblSalesman() { return table(LookUp::Salesman); }
    db::Table& tblCusType() { return table(LookUp::CusType); }
    db::Table& tblCurrency() { return table(LookUp::Currency); }
    db::Table& tblItem() { return table(LookUp::Item); }
    db::Table& tblCustomer() { return table(LookUp::Customer); }
    db::Table& tblGLAccnt() { return table(LookUp::GLAccnt); }
    db::Table& tblVendor() { return table(LookUp::Vendor); }
    db::Table& tblBank() { return table(LookUp::Bank); }
    db::Table& tblItemType() { return table(LookUp::ItemType); }
    db::Table& tblWarehse() { return table(LookUp::Warehse); }
    db::Table& tblLogo() { return table(LookUp::Logo); }
    db::Table& tblGLAcSub1() { return table(LookUp::GLAcSub1); }
    db::Table& tblGLAcSub2() { return table(LookUp::GLAcSub2); }
    db::Table& tblGLAcSub3() { return table(LookUp::GLAcSub3); }
    db::Table& tblVendType() { return table(LookUp::VendType); }

    bool isOpen(LookUp which) const;
    // Closes and lets go of every cursor (the company is closing).
    void closeAll();

    // Calculated fields, filled from the row the cursor stands on.
    static void tblSalesmanCalcFields(db::Table& t);
    static void tblCustomerCalcFields(db::Table& t);
    static void tblVendorCalcFields(db::Table& t);

private:
    bool sameCompany() const;
    void letGo(bool companyGone);

    std::array<std::unique_ptr<db::Table>, LookUpCount> tables_;
    db::Database* company_ = nullptr; // the company the open cursors belong to
    QString connection_;              // and its connection, told apart from a later one
};

// ------------------------------------------------------------ party texts
// The address fields of a customer or vendor in their order, "AddressLine1",
// "AddressLine2", "City", "StateProv", "ZipCode", "Country"; with the prefix
// "ShipTo", a customer's ship-to address fields.
inline const QString ShipToPrefix = QStringLiteral("ShipTo");
QStringList addressFields(const QString& prefix = {});

// The one-line address from the parts in that order: the first line as it is
// (an empty one is kept, so the text then begins with ", "), then each further
// part that is not empty after ", "; cut to 100 characters.
QString oneLineAddress(const QStringList& parts);

// The one-line address of the row a cursor or query stands on.
template <class Row>
QString oneLineAddressOf(const Row& row, const QString& prefix = {})
{
    QStringList parts;
    for (const QString& f : addressFields(prefix)) parts << row.asString(f);
    return oneLineAddress(parts);
}

// The one-line address of customer or vendor `id` (`party` LookUp::Customer or
// LookUp::Vendor); "" when there is no such party.
QString partyAddress(db::Database& db, LookUp party, int id, const QString& prefix = {});

// A number in the general format: the shortest decimal text that reads back
// as the same number ("2", "1.5").
QString generalNumberText(double value);

// The discount and net days of payment terms: "2% 10   Net 30"; the discount
// part only when the percent is above 0. Empty days read as 0.
QString discountAndNetText(double discPC, int discDays, int netDays);

// A vendor's terms: "Terms: 2% 10   Net 30   Delay 7", "Terms: Net 0   Delay 0";
// cut to 60 characters.
QString vendorTermsText(double discPC, int discDays, int netDays, int delayDays);

// The module created at start-up (created here on first use when start-up did not).
TdmLookUps& dmLookUps();

// Adds the module to the objects start-up creates after the main window (it is
// then owned by the main window). Call once before runProgram.
void registerLookUps();

} // namespace kt7::shell
