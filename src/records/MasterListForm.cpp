/*
 * Supplies the New, Edit and Delete handlers shared by master lists, leaving form creation,
 * starting and the delete rule to the subclass hooks. showMasterList brings a single list window
 * forward.
 */
#include "records/MasterListForm.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

namespace kt7::records {

void MasterListForm::btnNewClick()
{
    ui::BusyCursor busy;
    MasterRecordForm* form = newForm();
    startNew(*form);
    form->show();
}

void MasterListForm::btnEditClick()
{
    if (table().isEmpty() || table().isNull(idField())) {
        // An empty list, or a row without an ID, opens a new record instead.
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    MasterRecordForm* form = newForm();
    open(*form, table().asInteger(idField()));
    form->show();
}

void MasterListForm::btnDeleteClick()
{
    if (confirmAndDelete(table(), recordDelete(table()))) grid->reload();
}

SmallListForm* showMasterList(const QString& right, const QString& rightCaption, const QString& windowName,
                              const std::function<SmallListForm*()>& create, int id)
{
    if (!shell::commandAllowed(right, rightCaption)) return nullptr;
    ui::BusyCursor busy;
    auto* list = ui::findWindow<SmallListForm>(windowName);
    if (!list) list = create();
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) {
        // A list already on screen runs mnuRefreshClick before FormShow.
        list->mnuRefreshClick();
        list->FormShow();
    }
    list->show();
    list->raise();
    list->activateWindow();
    if (id == 0 || !list->locateID(id)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::records
