/*
 * Sets up the shared party lookup for customers and exposes it as one reusable window. instance
 * looks the window up by its object name before creating one. pickCustomer and findCustomer hand
 * the party helpers a factory, so the window is fetched only when the helper needs it.
 */
#include "receivables/CustomerSearchForm.h"

#include "receivables/CustomerRules.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::receivables {

// The customer-named pointers are initialised after the base is built, so they take the base's
// editNumber, editName and cboType as they stand at that point.
TfrmCustomerSearch::TfrmCustomerSearch(QWidget* parent)
    : PartySearchForm({.windowName = QStringLiteral("frmCustomerSearch"),
                       .caption = QStringLiteral("Customer"),
                       .kind = &customerKind(),
                       .byNumber = QStringLiteral("CustomerNo"),
                       .byName = QStringLiteral("CustomerName1"),
                       .typeTip = QStringLiteral("Customer Type Filter"),
                       .numberEditName = QStringLiteral("editFindCustomerNo"),
                       .nameEditName = QStringLiteral("editFindCustomerName"),
                       .typeComboName = QStringLiteral("cboCustomerType"),
                       .foldOtherLetters = true},
                      parent),
      editFindCustomerNo(editNumber), editFindCustomerName(editName), cboCustomerType(cboType)
{
}

TfrmCustomerSearch* TfrmCustomerSearch::instance()
{
    if (auto* w = ui::findWindow<TfrmCustomerSearch>(QStringLiteral("frmCustomerSearch"))) return w;
    // No window under that name yet, so a new one is made, without a parent.
    return new TfrmCustomerSearch;
}

Decision TfrmCustomerSearch::mayChoose(db::Database& db, int customerId, bool allowSuspended)
{
    return mayChooseCustomer(db, customerId, allowSuspended);
}

std::optional<int> pickCustomer(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    // The current ID, the replayed key, the by-number choice and the suspended rule go to the
    // party helper unchanged.
    return parties::pickParty([] { return TfrmCustomerSearch::instance(); }, anchor, currentId, key, byNumber, allowSuspended);
}

std::optional<int> findCustomer(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    return parties::findParty([] { return TfrmCustomerSearch::instance(); }, caller, baseFilter, key);
}

} // namespace kt7::receivables
