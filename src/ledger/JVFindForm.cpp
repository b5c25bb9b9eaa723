/*
 * Builds and runs the find dialog for the journal voucher list. It has a masked period box and a
 * number box, and OK hands both to findJV over the list's tblJV. instance() reuses the window
 * registered as "frmJVsFind" or makes a new one. showFor() stores the list in list_ and runs the
 * dialog modally, so btnOKClick() does nothing until showFor() or prepareFor() has set a list.
 * When findJV moves, the list's grid follows the cursor and the dialog accepts, and done() clears
 * both boxes on every close.
 */
#include "ledger/JVFindForm.h"
#include "platform/ui/Placement.h"

#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmJVsFind::TfrmJVsFind(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmJVsFind"));
    setWindowTitle(QStringLiteral("Find Journal Voucher"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    editPeriod = new QLineEdit;
    editPeriod->setObjectName(QStringLiteral("editPeriod"));
    // Two digits, a slash and four digits, with blanks shown as underscores; this text goes to
    // findJV untrimmed, while the number is trimmed.
    editPeriod->setInputMask(QStringLiteral(">99/9999;_"));
    editPeriod->setToolTip(QStringLiteral("Period/Year (optional)"));
    editJVNumber = new QLineEdit;
    editJVNumber->setObjectName(QStringLiteral("editJVNumber"));
    form->addRow(QStringLiteral("Period"), editPeriod);
    form->addRow(QStringLiteral("JV no."), editJVNumber);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter in either box.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmJVsFind::btnOKClick);
    // Cancel rejects directly, and done() still clears the boxes.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmJVsFind* TfrmJVsFind::instance()
{
    // Finds the window registered under the same name in the constructor, so there is only one
    // instance while it exists; a new one has no parent.
    if (auto* w = ui::findWindow<TfrmJVsFind>(QStringLiteral("frmJVsFind"))) return w;
    return new TfrmJVsFind;
}

void TfrmJVsFind::showFor(TfrmJVs* list)
{
    // Stored before exec() because btnOKClick reads it inside the modal loop.
    list_ = list;
    adjustSize();
    // With no list the dialog is not centred, and OK will do nothing.
    if (list) ui::centreOver(this, list);
    exec();
}

void TfrmJVsFind::btnOKClick()
{
    // Without a list or its tblJV, OK returns and the dialog stays open.
    if (!list_ || !list_->tblJV) return;
    try {
        // The callback focuses and selects the box findJV names: the number box when true, the
        // period box when false.
        const bool moved = findJV(*list_->tblJV, editPeriod->text(), editJVNumber->text().trimmed(), [this](bool numberBox) {
            QLineEdit* box = numberBox ? editJVNumber : editPeriod;
            box->setFocus();
            box->selectAll();
        });
        // A false result keeps the dialog open for retyping.
        if (!moved) return;
    } catch (const std::exception& e) {
        // A failure is shown, and the dialog stays open without syncing the grid.
        ui::showFailure(e);
        return;
    }
    // Only after a successful move does the list's grid follow the table's cursor.
    list_->grid->syncToCursor();
    accept();
}

void TfrmJVsFind::done(int result)
{
    // OK, Cancel and Escape all end in done(), so the reused instance always reopens blank with
    // focus on the number box.
    editPeriod->clear();
    editJVNumber->clear();
    editJVNumber->setFocus();
    QDialog::done(result);
}

} // namespace kt7::ledger
