#include "receivables/SalesmanForm.h"

#include "receivables/CustomerRules.h"
#include "receivables/SalesmenForm.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::receivables {
namespace {

ledger::PersonForm::Description salesmanForm()
{
    ledger::PersonForm::Description d;
    d.table = QStringLiteral("Salesman.DAT");
    d.dataset = QStringLiteral("tblSalesman");
    d.windowName = QStringLiteral("frmSalesman");
    d.title = QStringLiteral("Salesman");
    d.pairedPhones = true;
    d.emailMinimumWidth = 250;
    d.helpContext = 240;
    return d;
}

} // namespace

TfrmSalesman::TfrmSalesman(QWidget* parent) : PersonForm(salesmanForm(), parent)
{
    checkRule = [this] { return checkSalesmanFields(table()); };
    saveRule = [this](qint64& id) { return saveSalesman(table(), &id); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmSalesmen>(QStringLiteral("frmSalesmen"))) list->LocateSalesmanID(int(id));
    };
    recordChanged = [this] {
        const QString full = fullName();
        setWindowTitle(full.isEmpty() && table().isNull(QStringLiteral("SalesmanID")) ? QStringLiteral("New Salesman") : full);
        showButtons();
    };
    loadControls();
}

void TfrmSalesman::newSalesman() { startInsert(); }

bool TfrmSalesman::openSalesman(int salesmanId) { return locate(QStringLiteral("SalesmanID"), salesmanId); }

} // namespace kt7::receivables
