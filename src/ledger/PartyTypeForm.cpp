/*
 * The party-type edit form builds one tab with a name field bound to the table's TypeName column,
 * sends its help button to the description's help context, and retitles itself whenever the record
 * changes. The list form opens a fresh edit form from the subclass's newTypeForm on New or Edit,
 * and deletes through the subclass's typeDelete rule. showMasterList checks a right, then finds
 * the named list window or creates it, brings it forward and places its cursor on an ID.
 */
#include "ledger/PartyTypeForm.h"
#include "platform/ui/Help.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::ledger {

PartyTypeForm::PartyTypeForm(const Description& description, QWidget* parent)
    : MasterRecordForm(description.table, description.dataset, parent), idField_(description.idField)
{
    ui::registerWindow(this, description.windowName);
    setWindowTitle(description.title);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    PageControl1->addTab(general, QStringLiteral("General"));
    editTypeName = new QLineEdit(general);
    editTypeName->setObjectName(QStringLiteral("editTypeName"));
    editTypeName->setMinimumWidth(240);
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editTypeName);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    // Removing every handler the base buttons wired to btnHelp leaves the lambda below as its only
    // clicked handler; the context is copied by value so the description need not outlive the
    // form.
    btnHelp->disconnect();
    const int context = description.helpContext;
    connect(btnHelp, &QPushButton::clicked, this, [context] { ui::showHelp(context); });

    bindText(editTypeName, QStringLiteral("TypeName"));
    const QString newTitle = QStringLiteral("New ") + description.title;
    // Runs on each record change: the title is the type's name, or "New " plus the title (say "New
    // Vendor Type") only when the name is empty and the ID field is null, as on an unsaved insert;
    // a saved record with an empty name gets an empty title.
    recordChanged = [this, newTitle] {
        const QString name = table().asString(QStringLiteral("TypeName"));
        setWindowTitle(name.isEmpty() && table().isNull(idField_) ? newTitle : name);
    };
}

void PartyTypeForm::newType() { startInsert(); }

bool PartyTypeForm::openType(int typeId) { return locate(idField_, typeId); }

void PartyTypeForm::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    // Done on every show, after the base handler, so a reopened form always starts on the first
    // tab with the name focused.
    PageControl1->setCurrentIndex(0);
    editTypeName->setFocus();
}

PartyTypesForm::PartyTypesForm(const Description& description)
    : BankingListForm(description.windowName, description.title, description.table, QStringLiteral("TypeName1"), description.idField,
                      {{QStringLiteral("TypeName"), QStringLiteral("Name"), 250}}, description.helpContext,
                      description.title + QStringLiteral(" &Help")),
      idField_(description.idField)
{
}

void PartyTypesForm::btnNewClick()
{
    BusyCursor busy;
    PartyTypeForm* form = newTypeForm();
    form->newType();
    form->show();
}

void PartyTypesForm::btnEditClick()
{
    // An empty table, or a cursor row without an ID, turns Edit into New rather than opening a
    // form with nothing to locate.
    if (table().isEmpty() || table().isNull(idField_)) {
        btnNewClick();
        return;
    }
    BusyCursor busy;
    PartyTypeForm* form = newTypeForm();
    form->openType(table().asInteger(idField_));
    form->show();
}

void PartyTypesForm::btnDeleteClick()
{
    // The grid is reloaded only when confirmAndDelete returns true.
    if (confirmAndDelete(table(), typeDelete(table()))) grid->reload();
}

BankingListForm* showMasterList(const QString& right, const QString& rightCaption, const QString& windowName,
                                const std::function<BankingListForm*()>& create, int id)
{
    // A refused right returns nullptr before any window is looked up or created.
    if (!shell::commandAllowed(right, rightCaption)) return nullptr;
    BusyCursor busy;
    auto* list = ui::findWindow<BankingListForm>(windowName);
    if (!list) list = create();
    if (list->isMinimized()) list->showNormal();
    // Only a list that was already visible is refreshed and re-run through FormShow; a newly
    // created or hidden one is simply shown.
    if (list->isVisible()) {
        list->mnuRefreshClick();
        list->FormShow();
    }
    list->show();
    list->raise();
    list->activateWindow();
    // An id of 0, or one locateID cannot find, falls back to the first row with a grid reload.
    if (id == 0 || !list->locateID(id)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::ledger
