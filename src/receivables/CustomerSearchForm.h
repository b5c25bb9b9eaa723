#pragma once
// The customer lookup: a pick-list of customers searched by number or name as the
// user types, narrowed by customer type. One instance ("frmCustomerSearch"),
// hidden between uses; its table position, filter, index and base filter
// persist, so every caller sets them first (pickCustomer and findCustomer below do
// the whole calling sequence). AR invoices and AR payments pick
// their customer through it; the customers list finds with it.
#include "ledger/AccountLookup.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QHash>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::receivables {

class TfrmCustomerSearch : public ledger::AccountLookup {
    Q_OBJECT
public:
    explicit TfrmCustomerSearch(QWidget* parent = nullptr);
    ~TfrmCustomerSearch() override;
    // The live instance, created when missing.
    static TfrmCustomerSearch* instance();

    // The caller's restriction (empty: none) and whether a suspended customer
    // may be chosen; InitialKey (the character replayed on show) is the lookup base's.
    db::Filter BaseFilter;
    bool AllowSuspended = true;

    db::Table& tblCustomer() { return *table_; }
    // Sets the base filter and the table's filter to it (the empty filter switches filtering off).
    void setBaseFilter(const db::Filter& filter);
    // "CustomerNo" (search by number) or "CustomerName1" (by name).
    void setSearchIndex(const QString& indexName);
    // Tool window captioned "Customer" (picking), or dialog captioned "Find Customer" (finding).
    void setFindMode(bool find);

    // On the customer with this ID; on the first row when 0 or not found.
    void LocateCustomerID(int customerId);
    // The customer under the cursor; 0 when the list is empty.
    int GetCustomerID() const;

    // OK, Enter or a click: refuses a suspended customer unless AllowSuspended
    // ("Customer '<no>: <name>' has been suspended"), the dialog staying open.
    void accept() override;

    QLineEdit* editFindCustomerNo = nullptr;
    QLineEdit* editFindCustomerName = nullptr;
    QComboBox* cboCustomerType = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void cboCustomerTypeChange();
    void fillTypes();
    std::unique_ptr<db::Table> table_;
    QHash<int, QString> typeNames_;
};

// Picking for a document: the lookup opens as a tool window just below
// `anchor`, unfiltered, by number when `byNumber` (the caller's number edit
// has the focus) else by name, on `currentId`, replaying `key` (0 for none).
// Returns the chosen ID (0 for an empty list), or nothing when cancelled.
std::optional<int> pickCustomer(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended);
// Finding in the customers list: "Find Customer" centred on `caller`, with the
// list's filter as base filter, by name, any customer allowed, replaying `key`.
std::optional<int> findCustomer(QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::receivables
