#include "payables/VendorTypesForm.h"

#include "ledger/GLAccountsForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorTypeForm.h"
#include "payables/VendorTypesReport.h"
#include "ledger/MasterRecordForm.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

namespace kt7::payables {

TfrmVendorTypes::TfrmVendorTypes()
    : BankingListForm(QStringLiteral("frmVendorTypes"), QStringLiteral("Vendor Types"), QStringLiteral("VendType.DAT"),
                      QStringLiteral("TypeName1"), QStringLiteral("VendorTypeID"),
                      {{QStringLiteral("TypeName"), QStringLiteral("Name"), 250}}, 140, QStringLiteral("Vendor Types &Help"))
{
}

void TfrmVendorTypes::btnNewClick()
{
    ui::BusyCursor busy;
    auto* form = new TfrmVendorType;
    form->newVendorType();
    form->show();
}

void TfrmVendorTypes::btnEditClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("VendorTypeID"))) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmVendorType;
    form->openVendorType(table().asInteger(QStringLiteral("VendorTypeID")));
    form->show();
}

void TfrmVendorTypes::btnDeleteClick()
{
    if (ledger::confirmAndDelete(table(), vendorTypeDelete(table()))) grid->reload();
}

void TfrmVendorTypes::mnuPrintClick() { previewVendorTypes(table().database()); }

TfrmVendorTypes* showVendorTypes(int vendorTypeId)
{
    if (!shell::commandAllowed(QStringLiteral("VendorTypes"), QStringLiteral("Vendor Types"))) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<TfrmVendorTypes>(QStringLiteral("frmVendorTypes"));
    if (!list) list = new TfrmVendorTypes;
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) {
        list->mnuRefreshClick();
        list->FormShow();
    }
    list->show();
    list->raise();
    list->activateWindow();
    if (vendorTypeId == 0 || !list->LocateVendorTypeID(vendorTypeId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::payables
