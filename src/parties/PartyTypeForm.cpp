/*
 * Builds the type edit form and the type list over the master-record bases. The edit form has one
 * General tab with a name box bound to TypeName, a button row whose help button opens the
 * description's help context, and a title that follows the record. The list passes the master list
 * base the fixed name index "TypeName1" and a single Name column 250 wide.
 */
#include "parties/PartyTypeForm.h"
#include "platform/ui/Help.h"

#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::parties {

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
    if (description.nameMinimumWidth > 0) editTypeName->setMinimumWidth(description.nameMinimumWidth);
    generalLayout = new QFormLayout(general);
    generalLayout->addRow(QStringLiteral("Name:"), editTypeName);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    // Drops whatever the base connected to help, so a click opens only this type's help context.
    btnHelp->disconnect();
    const int context = description.helpContext;
    connect(btnHelp, &QPushButton::clicked, this, [context] { ui::showHelp(context); });

    bindText(editTypeName, QStringLiteral("TypeName"));
    const QString newTitle = QStringLiteral("New ") + description.title;
    // The title stays "New <title>" only while the row has neither a name nor an ID (an insert of
    // a "Vendor Type" shows "New Vendor Type"); otherwise it is the type's name.
    recordChanged = [this, newTitle] {
        const QString name = table().asString(QStringLiteral("TypeName"));
        setWindowTitle(name.isEmpty() && table().isNull(idField_) ? newTitle : name);
    };
}

void PartyTypeForm::newType() { startInsert(); }

bool PartyTypeForm::openType(int typeId) { return locate(idField_, typeId); }

void PartyTypeForm::showEvent(QShowEvent* event)
{
    // Each show returns to the General tab with the name box focused.
    records::MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editTypeName->setFocus();
}

PartyTypesForm::PartyTypesForm(const Description& description)
    : MasterListForm(description.windowName, description.title, description.table, QStringLiteral("TypeName1"), description.idField,
                     {{QStringLiteral("TypeName"), QStringLiteral("Name"), 250}}, description.helpContext,
                     description.title + QStringLiteral(" &Help"))
{
}

} // namespace kt7::parties
