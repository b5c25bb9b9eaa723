/*
 * Sets up the salesman edit form on Salesman.DAT through PersonForm's description and fills its
 * hooks. Fields are checked and saved by the customer rules. A save moves an open salesmen list to
 * the saved ID. Each record change retitles the window and refreshes the buttons.
 */
#include "receivables/SalesmanForm.h"

#include "receivables/CustomerRules.h"
#include "receivables/SalesmenForm.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::receivables {

TfrmSalesman::TfrmSalesman(QWidget* parent)
    : PersonForm({.table = QStringLiteral("Salesman.DAT"),
                  .dataset = QStringLiteral("tblSalesman"),
                  .windowName = QStringLiteral("frmSalesman"),
                  .title = QStringLiteral("Salesman"),
                  .layout = Description::Layout::Paired,
                  .helpContext = 240},
                 parent)
{
    checkRule = [this] { return checkSalesmanFields(table()); };
    saveRule = [this](qint64& id) { return saveSalesman(table(), &id); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmSalesmen>(QStringLiteral("frmSalesmen"))) list->LocateSalesmanID(int(id));
    };
    recordChanged = [this] {
        const QString full = fullName();
        // The title reads "New Salesman" only when the full name is empty and SalesmanID is null.
        // A saved salesman with no name gets an empty title.
        setWindowTitle(full.isEmpty() && table().isNull(QStringLiteral("SalesmanID")) ? QStringLiteral("New Salesman") : full);
        showButtons();
    };
    loadControls();
}

void TfrmSalesman::newSalesman() { startInsert(); }

bool TfrmSalesman::openSalesman(int salesmanId) { return locate(QStringLiteral("SalesmanID"), salesmanId); }

} // namespace kt7::receivables
