/*
 * Builds the invoices list filter from the shared customer-documents filter choice, and provides
 * the single AR invoices filter window, reused by name.
 */
#include "receivables/ARInvoicesFilterForm.h"

#include "platform/db/Money.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::receivables {

// When Filter is off or the choice is empty, only Outstanding counts: it gives Owing ≠ 0 or no
// filter at all. Otherwise each chosen part is ANDed on, and the first part is taken as is. For
// example, customer 7 with Posted::Yes and Outstanding gives CustomerID = 7 AND Posted = true AND
// Owing ≠ 0.
db::Filter arInvoicesFilter(const ARInvoicesFilterChoice& choice, bool filtered, bool outstanding)
{
    const db::Filter owing = db::Filter::ne(QStringLiteral("Owing"), QVariant::fromValue(Money()));
    if (!filtered || choice.choosesNothing()) return outstanding ? owing : db::Filter();
    db::Filter f;
    auto add = [&f](const db::Filter& g) { f = f.isEmpty() ? g : (f && g); };
    if (choice.customerId) add(db::Filter::eq(QStringLiteral("CustomerID"), *choice.customerId));
    if (choice.currencyId) add(db::Filter::eq(QStringLiteral("CurrencyID"), *choice.currencyId));
    if (choice.posted == ARInvoicesFilterChoice::Posted::Yes) add(db::Filter::eq(QStringLiteral("Posted"), true));
    if (choice.posted == ARInvoicesFilterChoice::Posted::No) add(db::Filter::ne(QStringLiteral("Posted"), true));
    if (outstanding) add(owing);
    return f;
}

TfrmARInvoicesFilter* TfrmARInvoicesFilter::instance()
{
    // An existing window under the name the constructor passes as windowName is reused, so only
    // one filter window exists at a time.
    if (auto* f = ui::findWindow<TfrmARInvoicesFilter>(QStringLiteral("frmARInvoicesFilter"))) return f;
    return new TfrmARInvoicesFilter;
}

TfrmARInvoicesFilter::TfrmARInvoicesFilter()
    : CustomerDocumentsFilter({.windowName = QStringLiteral("frmARInvoicesFilter"),
                               .caption = QStringLiteral("AR Invoices Filter"),
                               .listWindow = QStringLiteral("frmARInvoices"),
                               .yesName = QStringLiteral("rbYes"),
                               .noName = QStringLiteral("rbNo"),
                               .allName = QStringLiteral("rbAll"),
                               .positiveIdsOnly = true})
{
}

} // namespace kt7::receivables
