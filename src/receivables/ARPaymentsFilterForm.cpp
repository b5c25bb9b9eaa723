/*
 * Builds the payments list's filter from the filter dialog's choices, and supplies the one filter
 * window. paymentsFilter starts from an empty filter and ANDs on each chosen condition in turn;
 * the currency choice becomes a lookup in the Customer table, so a payment matches through its
 * customer's CurrencyID. instance() returns the window named "frmARPaymentsFilter" when one exists
 * and otherwise creates it, configured through CustomerDocumentsFilter.
 */
#include "receivables/ARPaymentsFilterForm.h"

#include "platform/ui/WindowRegistry.h"

namespace kt7::receivables {

db::Filter paymentsFilter(const db::Database& db, const PaymentsFilterChoice& choice, bool filtered, bool outstanding)
{
    // Outstanding is written as Reconciled not equal to true; the same condition serves the
    // unfiltered and the filtered branch.
    const db::Filter unreconciled = db::Filter::ne(QStringLiteral("Reconciled"), true);
    if (!filtered) return outstanding ? unreconciled : db::Filter();
    db::Filter f;
    // The first condition becomes the filter itself and later ones are ANDed on. For example,
    // customer 12 with Posted::No gives CustomerID = 12 && Posted != true; a choice that picks
    // nothing returns an empty filter.
    auto add = [&f](const db::Filter& g) { f = f.isEmpty() ? g : (f && g); };
    if (choice.customerId) add(db::Filter::eq(QStringLiteral("CustomerID"), *choice.customerId));
    // A posted state other than Yes or No adds no condition, so both posted and unposted payments
    // pass.
    if (choice.posted == PaymentsFilterChoice::Posted::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
    if (choice.posted == PaymentsFilterChoice::Posted::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    if (outstanding) add(unreconciled);
    // Keeps payments whose CustomerID is among the Customer rows that have the chosen CurrencyID.
    if (choice.currencyId)
        add(db::Filter::inTable(QStringLiteral("CustomerID"), db.table(QStringLiteral("Customer")), QStringLiteral("CustomerID"),
                                db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId)));
    return f;
}

TfrmARPaymentsFilter* TfrmARPaymentsFilter::instance()
{
    if (auto* f = ui::findWindow<TfrmARPaymentsFilter>(QStringLiteral("frmARPaymentsFilter"))) return f;
    return new TfrmARPaymentsFilter;
}

TfrmARPaymentsFilter::TfrmARPaymentsFilter()
    : CustomerDocumentsFilter({.windowName = QStringLiteral("frmARPaymentsFilter"),
                               .caption = QStringLiteral("AR Payments Filter"),
                               .listWindow = QStringLiteral("frmARPayments"),
                               .yesName = QStringLiteral("optPostedYes"),
                               .noName = QStringLiteral("optPostedNo"),
                               .allName = QStringLiteral("optPostedAll")})
{
}

} // namespace kt7::receivables
