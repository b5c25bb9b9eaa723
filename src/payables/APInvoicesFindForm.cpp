#include "payables/APInvoicesFindForm.h"

#include "database/CompanyDatabase.h"
#include "documents/DocumentList.h"
#include "payables/APInvoicesFilterForm.h"
#include "payables/APInvoicesForm.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::payables {

bool findAPInvoice(db::Table& list, std::optional<int> vendorId, const QString& vendorName, const QString& invoiceNo,
                   const std::function<void(bool)>& focus)
{
    auto refuse = [&](bool invoiceBox, const QString& text) {
        if (focus) focus(invoiceBox);
        throw UserError(text);
    };
    const QString no = invoiceNo;
    if (!no.isEmpty() && vendorId) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("VendorID"), *vendorId) && db::Filter::eq(QStringLiteral("InvoiceNo"), no)))
            refuse(true, QStringLiteral("Invoice '%1' not found for '%2'").arg(no, vendorName));
        return true;
    }
    if (!no.isEmpty()) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("InvoiceNo"), no)))
            refuse(true, QStringLiteral("Invoice '%1' not found").arg(no));
        return true;
    }
    if (vendorId) {
        if (!ui::locateRow(list, db::Filter::eq(QStringLiteral("VendorID"), *vendorId)))
            refuse(false, QStringLiteral("No invoices found for '%1'").arg(vendorName));
        return true;
    }
    return false;
}

TfrmAPInvoicesFind* TfrmAPInvoicesFind::instance()
{
    if (auto* f = ui::findWindow<TfrmAPInvoicesFind>(QStringLiteral("frmAPInvoicesFind"))) return f;
    return new TfrmAPInvoicesFind;
}

TfrmAPInvoicesFind::TfrmAPInvoicesFind() : QDialog(nullptr)
{
    documents::setUpListDialog(this, QStringLiteral("frmAPInvoicesFind"), QStringLiteral("Find Invoice"));
    editVendor = new QLineEdit;
    editVendor->setObjectName(QStringLiteral("editVendor"));
    ui::limitToWidth(editVendor, 10);
    editVendor->setFixedWidth(90);
    editVendor->installEventFilter(this);
    cboVendor = new QComboBox;
    cboVendor->setObjectName(QStringLiteral("cboVendor"));
    cboVendor->setMinimumWidth(200);
    documents::emptyOnDelete(cboVendor, [this] { editVendor->clear(); });
    editInvoice = new QLineEdit;
    editInvoice->setObjectName(QStringLiteral("editInvoice"));
    ui::limitToWidth(editInvoice, 10);
    editInvoice->setFixedWidth(90);
    auto* form = new QFormLayout;
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(editVendor);
    vendorRow->addWidget(cboVendor, 1);
    form->addRow(QStringLiteral("Vendor:"), vendorRow);
    form->addRow(QStringLiteral("Invoice no.:"), editInvoice);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmAPInvoicesFind::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combo follows the number as it is typed; a vendor chosen there writes its number.
    connect(editVendor, &QLineEdit::textEdited, this, [this](const QString& t) {
        db::Query q(database::company());
        q.lines() << R"(SELECT "VendorID" FROM "Vendor" WHERE "VendorNo" = :no)";
        q.bind("no", t);
        q.open();
        documents::chooseId(cboVendor, q.next() ? std::optional<int>(q.asInteger("VendorID")) : std::nullopt);
    });
    connect(cboVendor, &QComboBox::activated, this, [this] {
        const std::optional<int> id = documents::chosenId(cboVendor);
        editVendor->setText(
            id ? db::lookUpField(database::company(), QStringLiteral("Vendor"), QStringLiteral("VendorID"), *id, QStringLiteral("VendorNo"))
                     .toString()
               : QString());
    });
}

bool TfrmAPInvoicesFind::resolveVendorNumber()
{
    const QString t = editVendor->text();
    db::Query q(database::company());
    q.lines() << R"(SELECT "VendorID" FROM "Vendor" WHERE "VendorNo" = :no)";
    q.bind("no", t);
    q.open();
    if (!q.next()) {
        editVendor->setFocus();
        editVendor->selectAll();
        cboVendor->setCurrentIndex(0);
        throw UserError(QStringLiteral("Vendor no. '%1' not found").arg(t));
    }
    documents::chooseId(cboVendor, q.asInteger("VendorID"));
    return true;
}

void TfrmAPInvoicesFind::showFor(TfrmAPInvoices* list)
{
    list_ = list;
    fillVendorChoices(cboVendor, database::company());
    adjustSize();
    if (list) ui::centreOver(this, list);
    editVendor->setFocus();
    exec();
}

void TfrmAPInvoicesFind::btnOKClick()
{
    try {
        if (!editVendor->text().isEmpty() && !documents::chosenId(cboVendor)) resolveVendorNumber();
        if (list_) {
            const bool moved = findAPInvoice(*list_->tblAPInv, documents::chosenId(cboVendor), cboVendor->currentText(),
                                             editInvoice->text(), [this](bool invoiceBox) {
                                                 QLineEdit* e = invoiceBox ? editInvoice : editVendor;
                                                 e->setFocus();
                                                 e->selectAll();
                                             });
            if (moved) list_->grid->syncToCursor();
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return;
    }
    accept();
}

void TfrmAPInvoicesFind::done(int result)
{
    // The next opening starts empty.
    cboVendor->setCurrentIndex(-1);
    editVendor->clear();
    editInvoice->clear();
    editVendor->setFocus();
    QDialog::done(result);
}

} // namespace kt7::payables
