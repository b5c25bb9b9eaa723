#pragma once
// The vendor lookup: a pick-list of vendors searched by number or name as the
// user types, narrowed by vendor type. One instance ("frmVendorSearch"),
// hidden between uses; its table position, filter, index and base filter
// persist, so every caller sets them first (pickVendor and findVendor below do
// the whole calling sequence). AP invoices, cheques and inventory receipts pick
// their vendor through it; the vendors list finds with it.
#include "ledger/AccountLookup.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QHash>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::payables {

class TfrmVendorSearch : public ledger::AccountLookup {
    Q_OBJECT
public:
    explicit TfrmVendorSearch(QWidget* parent = nullptr);
    ~TfrmVendorSearch() override;
    // The live instance, created when missing.
    static TfrmVendorSearch* instance();

    // The caller's restriction (empty: none) and whether a suspended vendor
    // may be chosen; InitialKey (the character replayed on show) is the lookup base's.
    db::Filter BaseFilter;
    bool AllowSuspended = true;

    db::Table& tblVendor() { return *table_; }
    // Sets the base filter and the table's filter to it (the empty filter switches filtering off).
    void setBaseFilter(const db::Filter& filter);
    // "VendorNo" (search by number) or "VendorName1" (by name).
    void setSearchIndex(const QString& indexName);
    // Tool window captioned "Vendor" (picking), or dialog captioned "Find Vendor" (finding).
    void setFindMode(bool find);

    // On the vendor with this ID; on the first row when 0 or not found.
    void LocateVendorID(int vendorId);
    // The vendor under the cursor; 0 when the list is empty.
    int GetVendorID() const;

    // OK, Enter or a click: refuses a suspended vendor unless AllowSuspended
    // ("Vendor '<no>: <name>' has been suspended"), the dialog staying open.
    void accept() override;

    QLineEdit* editVendorNo = nullptr;
    QLineEdit* editVendorName = nullptr;
    QComboBox* cboVendorType = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void cboVendorTypeChange();
    void fillTypes();
    std::unique_ptr<db::Table> table_;
    QHash<int, QString> typeNames_;
};

// Picking for a document: the lookup opens as a tool window just below
// `anchor`, unfiltered, by number when `byNumber` (the caller's number edit
// has the focus) else by name, on `currentId`, replaying `key` (0 for none).
// Returns the chosen ID (0 for an empty list), or nothing when cancelled.
std::optional<int> pickVendor(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended);
// Finding in the vendors list: "Find Vendor" centred on `caller`, with the
// list's filter as base filter, by name, any vendor allowed, replaying `key`.
std::optional<int> findVendor(QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::payables
