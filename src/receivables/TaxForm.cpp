/*
 * Builds the tax edit window on Tax.DAT: one General page with name, rate, code, description and a
 * ledger account control, bound to the row through the MasterRecordForm bind helpers. Text fields
 * write through as they are typed, and the code is forced to one capital letter. The rate is read
 * and redisplayed through the exchange-rate parser and formatter. Checks and saving go to the tax
 * rules, and a successful save moves an open taxes list to the saved tax.
 */
#include "receivables/TaxForm.h"
#include "platform/ui/Help.h"

#include "ledger/AccountNumberEdit.h"
#include "ledger/CurrencyRules.h"
#include "ledger/GLAccountRules.h"
#include "platform/system/Environment.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/TaxRules.h"
#include "receivables/TaxesForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::receivables {
namespace {
const QString kName = QStringLiteral("TaxName");
const QString kRate = QStringLiteral("Rate");
const QString kRateCaption = QStringLiteral("Rate %");
const QString kCode = QStringLiteral("TaxCode");
const QString kAccount = QStringLiteral("TaxGLAccountID");
} // namespace

TfrmTax::TfrmTax(QWidget* parent) : MasterRecordForm(QStringLiteral("Tax.DAT"), QStringLiteral("tblTax"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmTax"));
    setWindowTitle(QStringLiteral("Tax"));

    PageControl1 = makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")}});
    QWidget* general = PageControl1->widget(0);

    editTaxName = new QLineEdit(general);
    editTaxName->setObjectName(QStringLiteral("editTaxName"));
    editTaxName->setToolTip(QStringLiteral("Tax Name  (example: PST - Ontario)"));
    editRate = new QLineEdit(general);
    editRate->setObjectName(QStringLiteral("editRate"));
    editRate->setToolTip(QStringLiteral("Tax Rate %  (example: 7)"));
    // The validator accepts partial numbers while typing, such as "+", "7." or "1e". Whether the
    // text is a rate is decided by the parser given to bindNumber.
    editRate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?")), editRate));
    editTaxCode = new QLineEdit(general);
    editTaxCode->setObjectName(QStringLiteral("editTaxCode"));
    editTaxCode->setToolTip(QStringLiteral("Tax Code prints on invoice detail lines"));
    // At most one letter of either case can be typed; upper-casing happens in the textEdited
    // handler below.
    editTaxCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]?")), editTaxCode));
    editTaxDescription = new QLineEdit(general);
    editTaxDescription->setObjectName(QStringLiteral("editTaxDescription"));
    editTaxDescription->setToolTip(QStringLiteral("Tax Description prints on invoice footer  (example: PST)"));
    accTaxGLAccount = new ledger::AccountNumberEdit(general);
    bindAccount(accTaxGLAccount, QStringLiteral("TaxGLAccount"), kAccount);

    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Name:"), editTaxName);
    g->addRow(QStringLiteral("Rate %:"), editRate);
    g->addRow(QStringLiteral("Code:"), editTaxCode);
    g->addRow(QStringLiteral("Description:"), editTaxDescription);
    g->addRow(QStringLiteral("GL Account:"), accTaxGLAccount);

    layOutPages(PageControl1, 270);
    // This comes after layOutPages because btnCancel is created by the button row that layOutPages
    // builds.
    accTaxGLAccount->setCancelButton(btnCancel);

    bindText(editTaxName, kName);
    bindText(editTaxCode, kCode);
    bindText(editTaxDescription, QStringLiteral("TaxDescription"));
    // The code is kept in capitals as it is typed.
    connect(editTaxCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString code = normalTaxCode(text);
        if (code != text) {
            editTaxCode->setText(code);
            setField(kCode, code);
        }
    });
    // When parseExchangeRate fails, bindNumber keeps the field as a refused number. The show
    // callback rewrites the edit from the stored Rate.
    bindNumber(
        editRate, kRate, [](const QString& text) { return ledger::parseExchangeRate(text, kRateCaption); },
        [this] { editRate->setText(ledger::exchangeRateText(table().value(kRate))); });

    checkRule = [this] { return checkTaxFields(table()); };
    saveRule = [this](qint64& id) { return saveTax(table(), &id); };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmTaxes>(QStringLiteral("frmTaxes"))) list->LocateTaxID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(kName);
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? QStringLiteral("New Tax") : name);
    };
    loadControls();
}

void TfrmTax::newTax()
{
    forgetRefusedNumbers();
    startInsert();
    // The account control is refreshed after the cursor moves, once the new row is current.
    accTaxGLAccount->refresh();
}

bool TfrmTax::openTax(int taxId)
{
    forgetRefusedNumbers();
    const bool found = locate(QStringLiteral("TaxID"), taxId);
    accTaxGLAccount->refresh();
    return found;
}

void TfrmTax::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editTaxName->setFocus();
}

} // namespace kt7::receivables
