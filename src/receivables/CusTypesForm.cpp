#include "receivables/CusTypesForm.h"

#include "ledger/GLAccountsForm.h"
#include "receivables/CustomerRules.h"
#include "receivables/CusTypeForm.h"
#include "receivables/CusTypesReport.h"
#include "ledger/MasterRecordForm.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

namespace kt7::receivables {

TfrmCusTypes::TfrmCusTypes()
    : BankingListForm(QStringLiteral("frmCusTypes"), QStringLiteral("Customer Types"), QStringLiteral("CusType.DAT"),
                      QStringLiteral("TypeName1"), QStringLiteral("CustomerTypeID"),
                      {{QStringLiteral("TypeName"), QStringLiteral("Name"), 250}}, 250, QStringLiteral("Customer Types &Help"))
{
}

void TfrmCusTypes::btnNewClick()
{
    ui::BusyCursor busy;
    auto* form = new TfrmCusType;
    form->newCusType();
    form->show();
}

void TfrmCusTypes::btnEditClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("CustomerTypeID"))) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmCusType;
    form->openCusType(table().asInteger(QStringLiteral("CustomerTypeID")));
    form->show();
}

void TfrmCusTypes::btnDeleteClick()
{
    if (ledger::confirmAndDelete(table(), cusTypeDelete(table()))) grid->reload();
}

void TfrmCusTypes::mnuPrintClick() { previewCusTypes(table().database()); }

TfrmCusTypes* showCusTypes(int cusTypeId)
{
    if (!shell::commandAllowed(QStringLiteral("CusTypes"), QStringLiteral("Customer Types"))) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<TfrmCusTypes>(QStringLiteral("frmCusTypes"));
    if (!list) list = new TfrmCusTypes;
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) {
        list->mnuRefreshClick();
        list->FormShow();
    }
    list->show();
    list->raise();
    list->activateWindow();
    if (cusTypeId == 0 || !list->LocateCustomerTypeID(cusTypeId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::receivables
