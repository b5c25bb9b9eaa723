/*
 * A four-panel dialog that builds a new company. Company, currency/bank and tax panels sit in a
 * QStackedWidget, followed by a finish panel. Next reads every box through info() and checks only
 * the current panel; a failed check focuses the box and throws UserError, which the guarded slot
 * wrapper shows. Finish passes the collected NewCompanyInfo to writeNewCompany, which writes the
 * starting chart from startingAccounts() and the rows that point at it by account id, all in one
 * transaction. The host's record is then refreshed and the dialog accepts.
 */
#include "database/GettingStartedForm.h"
#include "platform/system/Version.h"

#include "database/CompanyDatabase.h"
#include "platform/db/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ReportWizard.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kt7::database {
namespace {

// Creates a child line edit that has an object name, a width limit of maxLength characters and a
// tooltip. The caller still adds it to a form row.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, const QString& hint)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::limitToWidth(e, maxLength);
    e->setToolTip(hint);
    return e;
}

// Appends one page to the stack: a bold heading, then a form layout handed back through `form`,
// then a stretch. Pages must be added in Panel enum order, because the constructor finds each page
// again by that index.
QWidget* page(QStackedWidget* stack, const char* name, const QString& heading, QFormLayout** form)
{
    auto* w = new QWidget(stack);
    w->setObjectName(QLatin1String(name));
    auto* box = new QVBoxLayout(w);
    auto* title = new QLabel(heading, w);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    box->addWidget(title);
    *form = new QFormLayout;
    box->addLayout(*form);
    box->addStretch();
    stack->addWidget(w);
    return w;
}

} // namespace

// A function-local static built once, on the first call. Ids run 1 to 43, and writeNewCompany
// refers to several of them by number, so changing an id or an account's role breaks those
// references. Account 1 has an empty name because the bank's name is put in its place. Only 3110
// is flagged as retained earnings.
const QList<StartingAccount>& startingAccounts()
{
    static const QList<StartingAccount> accounts = {
        {1, "1006", "", 1, false}, // named after the bank
        {2, "1112", "Accounts Receivable", 1, false},
        {3, "2032", "Accounts Payable", 2, false},
        {4, "4000", "Sales", 3, false},
        {5, "4999", "Cash Discounts", 3, false},
        {6, "9030", "Purchase Discounts", 4, false},
        {7, "1113", "Exchange on Foreign Receivables", 1, false},
        {8, "1200", "Inventory", 1, false},
        {9, "1721", "Equipment", 1, false},
        {10, "1821", "Accumulated Depreciation Equipment", 2, false},
        {11, "2034", "Exchange on Foreign Payables", 2, false},
        {12, "2040", "Sales Tax Payable", 2, false},
        {13, "2050", "Accrued Income Tax Payable", 2, false},
        {14, "3110", "Retained Earnings", 5, true},
        {15, "3111", "Salary", 4, false},
        {16, "5000", "Cost of Goods Sold", 4, false},
        {17, "5110", "Auto Supplies", 4, false},
        {18, "5111", "Office Supplies", 4, false},
        {19, "5112", "Courier", 4, false},
        {20, "5113", "Telephone", 4, false},
        {21, "5114", "Postage", 4, false},
        {22, "5115", "Banking Charges", 4, false},
        {23, "5116", "Meals and Entertainment", 4, false},
        {24, "5117", "Travelling", 4, false},
        {25, "5118", "Professional Fees", 4, false},
        {26, "5119", "Business Taxes and Licenses", 4, false},
        {27, "5120", "Charitable Donations", 4, false},
        {28, "5121", "Courses and Training", 4, false},
        {29, "5122", "Dues and Memberships", 4, false},
        {30, "5123", "Magazines and Books", 4, false},
        {31, "5124", "Promo and Gifts", 4, false},
        {32, "6000", "Rent on Building", 4, false},
        {33, "6001", "Business Use of Home", 4, false},
        {34, "6002", "Electricity", 4, false},
        {35, "6003", "Insurance", 4, false},
        {36, "6004", "Water", 4, false},
        {37, "6005", "Property Taxes", 4, false},
        {38, "7121", "Depreciation Equipment", 4, false},
        {39, "7130", "Gain/Loss Disposal of Assets", 4, false},
        {40, "7820", "Misc Income and Expense", 4, false},
        {41, "9020", "Gain/Loss Foreign Exchange", 4, false},
        {42, "9025", "Bad Debts", 4, false},
        {43, "9075", "Income Tax", 4, false},
    };
    return accounts;
}

// Inserts and posts one row per call. Every starting account is created unsuspended.
void AddAccount(db::Table& glAccnt, const QString& number, const QString& name, int type, int id, bool retainedEarnings)
{
    glAccnt.insert();
    glAccnt.setValue(QStringLiteral("GLAccountID"), id);
    glAccnt.setValue(QStringLiteral("GLAccount"), number);
    glAccnt.setValue(QStringLiteral("AccountName"), name);
    glAccnt.setValue(QStringLiteral("AccountType"), type);
    glAccnt.setValue(QStringLiteral("RetainedEarnings"), retainedEarnings);
    glAccnt.setValue(QStringLiteral("Suspended"), false);
    glAccnt.post();
}

// The whole body runs inside db.transaction, so an exception from any table leaves none of these
// rows written. The fixed ids point into startingAccounts(): AP 3 is Accounts Payable, AP discount
// 6 is Purchase Discounts, AR 2 and AR discount 5 are Accounts Receivable and Cash Discounts,
// write-off is 5, sales is 4, COGS is 16, inventory is 8, the bank's account is 1 and tax is 12
// (Sales Tax Payable).
void writeNewCompany(db::Database& db, const NewCompanyInfo& info)
{
    db.transaction([&] {
        db::Table accounts(db, QStringLiteral("GLAccnt.DAT"));
        accounts.open();
        for (const StartingAccount& a : startingAccounts())
            AddAccount(accounts, QLatin1String(a.number), a.id == 1 ? info.bankName : QString::fromUtf8(a.name), a.type, a.id,
                       a.retainedEarnings);

        // One currency id is shared by the currency row, the company's default currency and the
        // bank row, so all three point at the same record.
        const int currencyId = 1;
        db::Table currency(db, QStringLiteral("Currency.DAT"));
        currency.open();
        currency.insert();
        currency.setValue(QStringLiteral("CurrencyID"), currencyId);
        currency.setValue(QStringLiteral("CurrencyName"), info.currencyName);
        currency.setValue(QStringLiteral("APGLAccountID"), 3);
        currency.setValue(QStringLiteral("APDiscGLAccountID"), 6);
        currency.setValue(QStringLiteral("ARGLAccountID"), 2);
        currency.setValue(QStringLiteral("ARDiscGLAccountID"), 5);
        currency.setValue(QStringLiteral("DfltWriteOffGLAccountID"), 5);
        currency.post();

        db::Table company(db, QStringLiteral("Company.DAT"));
        company.open();
        company.insert();
        company.setValue(QStringLiteral("CompanyNo"), 1);
        company.setValue(QStringLiteral("CompanyName"), info.companyName);
        company.setValue(QStringLiteral("FiscalYear"), info.fiscalYear);
        company.setValue(QStringLiteral("AddressLine1"), info.addressLine1);
        company.setValue(QStringLiteral("AddressLine2"), info.addressLine2);
        company.setValue(QStringLiteral("AddressLine3"), info.addressLine3);
        company.setValue(QStringLiteral("APInvPONumbers"), false);
        company.setValue(QStringLiteral("APInvDescriptions"), false);
        company.setValue(QStringLiteral("ARInvoiceStyle"), 0);
        company.setValue(QStringLiteral("ARInvoiceCopies"), 1);
        company.setValue(QStringLiteral("ApplicationVersion"), programVersion());
        company.setValue(QStringLiteral("DfltSalesGLAccountID"), 4);
        company.setValue(QStringLiteral("DfltCOGSGLAccountID"), 16);
        company.setValue(QStringLiteral("DfltInventoryGLAccountID"), 8);
        company.setValue(QStringLiteral("DefaultCurrencyID"), currencyId);
        company.post();

        db::Table bank(db, QStringLiteral("Bank.DAT"));
        bank.open();
        bank.insert();
        bank.setValue(QStringLiteral("BankID"), 1);
        bank.setValue(QStringLiteral("BankName"), info.bankName);
        bank.setValue(QStringLiteral("BankGLAccountID"), 1);
        bank.setValue(QStringLiteral("CurrencyID"), currencyId);
        bank.post();

        // A tax row is written only when a tax name was given. btnNextClick has already required
        // the name and the rate to be both set or both empty.
        if (!info.taxName.isEmpty()) {
            db::Table tax(db, QStringLiteral("Tax.DAT"));
            tax.open();
            tax.insert();
            tax.setValue(QStringLiteral("TaxID"), 1);
            tax.setValue(QStringLiteral("TaxName"), info.taxName);
            tax.setValue(QStringLiteral("Rate"), info.taxRate);
            tax.setValue(QStringLiteral("TaxCode"), QStringLiteral("T"));
            tax.setValue(QStringLiteral("TaxDescription"), info.taxName);
            tax.setValue(QStringLiteral("TaxGLAccountID"), 12);
            tax.post();
        }

        // Every new company gets exactly one warehouse, under a fixed name.
        db::Table warehouse(db, QStringLiteral("Warehse.DAT"));
        warehouse.open();
        warehouse.insert();
        warehouse.setValue(QStringLiteral("WarehouseID"), 1);
        warehouse.setValue(QStringLiteral("WarehouseName"), QStringLiteral("Our Warehouse"));
        warehouse.post();
    });
}

// The busy cursor is scoped to construction only, so it is restored before exec() blocks on the
// modal dialog.
void runGettingStarted(CompanyHost* host, const QString& companyName, QWidget* parent)
{
    TfrmGettingStarted* wizard = nullptr; // frees itself on close
    {
        ui::BusyCursor busy;
        wizard = new TfrmGettingStarted(host, parent);
        if (!companyName.isEmpty()) wizard->setCompanyName(companyName);
    }
    // WA_DeleteOnClose deletes the dialog once it closes, so `wizard` must not be touched after
    // this call returns.
    wizard->exec();
}

// The pages are added in CompanyPanel, CurrencyPanel, TaxPanel, FinishPanel order, which makes
// panels_->widget(panel) and Panel(currentIndex()) agree.
TfrmGettingStarted::TfrmGettingStarted(CompanyHost* host, QWidget* parent) : QDialog(parent), host_(host)
{
    ui::registerWindow(this, QStringLiteral("frmGettingStarted"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("New Company Wizard"));

    auto* box = new QVBoxLayout(this);
    panels_ = new QStackedWidget(this);
    panels_->setObjectName(QStringLiteral("panels"));
    box->addWidget(panels_);

    QFormLayout* form = nullptr;
    page(panels_, "pnlCompany", QStringLiteral("Please enter your company information..."), &form);
    QWidget* p = panels_->widget(CompanyPanel);
    editCompanyName = lineEdit(p, "editCompanyName", 40, QStringLiteral("The name of your company"));
    editFiscalYear = lineEdit(p, "editFiscalYear", 4, QStringLiteral("Current Fiscal Year: the calendar year of your last fiscal period"));
    // The validator allows zero to four digits. Empty text turns into fiscal year 0 through toInt,
    // and Next then refuses it with the 1990 to 2050 check.
    editFiscalYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), editFiscalYear));
    ui::limitToWidth(editFiscalYear, 4); // within its own validator
    // Starts at the clock's current year, so most users only confirm it.
    editFiscalYear->setText(QString::number(clock().today().year()));
    const QString addressHint = QStringLiteral("The address of your company");
    editAddressLine1 = lineEdit(p, "editAddressLine1", 35, addressHint);
    editAddressLine2 = lineEdit(p, "editAddressLine2", 35, addressHint);
    editAddressLine3 = lineEdit(p, "editAddressLine3", 35, addressHint);
    editAddressLine2->setAccessibleName(QStringLiteral("Address line 2"));
    editAddressLine3->setAccessibleName(QStringLiteral("Address line 3"));
    form->addRow(QStringLiteral("Company Name:"), editCompanyName);
    form->addRow(QStringLiteral("Fiscal Year:"), editFiscalYear);
    form->addRow(QStringLiteral("Address:"), editAddressLine1);
    form->addRow(QString(), editAddressLine2);
    form->addRow(QString(), editAddressLine3);

    page(panels_, "pnlCurrency", QStringLiteral("Your main bank account is..."), &form);
    p = panels_->widget(CurrencyPanel);
    editCurrencyName = lineEdit(p, "editCurrencyName", 20, QStringLiteral("The currency of your main bank account"));
    editCurrencyName->setText(QStringLiteral("US Dollars"));
    editBankName = lineEdit(p, "editBankName", 40, QStringLiteral("The name of your main bank account"));
    form->addRow(QStringLiteral("Currency:"), editCurrencyName);
    form->addRow(QStringLiteral("Bank Name:"), editBankName);

    page(panels_, "pnlTax", QStringLiteral("Sales tax you collect (if applicable)..."), &form);
    p = panels_->widget(TaxPanel);
    editTaxName = lineEdit(p, "editTaxName", 20, QStringLiteral("Tax Name  (example: GST or VAT)"));
    editRate = lineEdit(p, "editRate", 12, QStringLiteral("Tax Rate %  (example: 7)"));
    // Digits with at most one '.' or ',' separator. Whether the text is a usable number is left to
    // readNumber when Next is pressed.
    editRate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), editRate));
    ui::limitToWidth(editRate, 12); // within its own validator
    form->addRow(QStringLiteral("Tax Name:"), editTaxName);
    form->addRow(QStringLiteral("Rate %:"), editRate);

    // The finish page has no form, so it is built by hand instead of through page(). It is still
    // added last so that it lands at FinishPanel's index.
    auto* finish = new QWidget(panels_);
    finish->setObjectName(QStringLiteral("pnlFinish"));
    auto* fbox = new QVBoxLayout(finish);
    const QStringList texts = {QStringLiteral("You have now entered all the basic information to begin using ") + ui::appTitle()
                                   + QStringLiteral("."),
                               QStringLiteral("A sample chart of accounts will now be added. You can add, modify, or delete GL accounts to "
                                              "suit the needs of your company. "),
                               QStringLiteral("You can also add more bank accounts, currencies, and taxes.  See on-line Help.")};
    for (int i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts[i], finish);
        l->setObjectName(QStringLiteral("lblFinish%1").arg(i + 1));
        l->setWordWrap(true);
        fbox->addWidget(l);
    }
    fbox->addStretch();
    panels_->addWidget(finish);

    const ui::WizardButtons buttons = ui::makeWizardButtons();
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    box->addLayout(buttons.row);

    // Wraps a member slot so that an exception, including the UserError thrown by a refused check,
    // is shown by showFailure instead of escaping into Qt's event loop.
    auto guarded = [this](void (TfrmGettingStarted::*fn)()) {
        return [this, fn] {
            try {
                (this->*fn)();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        };
    };
    connect(btnNext, &QPushButton::clicked, this, guarded(&TfrmGettingStarted::btnNextClick));
    connect(btnBack, &QPushButton::clicked, this, guarded(&TfrmGettingStarted::btnBackClick));
    // Cancel rejects directly with no check, and WA_DeleteOnClose then frees the dialog.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showPanel(CompanyPanel);
}

void TfrmGettingStarted::setCompanyName(const QString& name) { editCompanyName->setText(name); }

TfrmGettingStarted::Panel TfrmGettingStarted::panel() const { return Panel(panels_->currentIndex()); }

// Every showing starts again on the company panel with the name box focused, whatever panel was
// current before.
void TfrmGettingStarted::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showPanel(CompanyPanel);
}

// Back is disabled only on the first panel, and Next is relabelled Finish only on the last. Focus
// goes to the box the user most likely fills next; on the currency panel that is the bank name,
// because the currency is preset.
void TfrmGettingStarted::showPanel(Panel p)
{
    panels_->setCurrentIndex(p);
    btnBack->setEnabled(p != CompanyPanel);
    btnNext->setText(p == FinishPanel ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
    switch (p) {
    case CompanyPanel: editCompanyName->setFocus(); break;
    case CurrencyPanel: editBankName->setFocus(); break;
    case TaxPanel: editTaxName->setFocus(); break;
    case FinishPanel: btnNext->setFocus(); break;
    }
}

namespace {
// Parses the rate box as a Rate number captioned "Rate %". Its error text is what the tax panel
// shows when parsing fails.
ui::TypedNumber<double> typedRate(const QLineEdit* edit)
{
    return ui::readNumber(edit->text(), {.caption = QStringLiteral("Rate %"), .kind = ui::NumberKind::Rate});
}
} // namespace

double TfrmGettingStarted::rate() const
{
    return typedRate(editRate).valueOr(0); // "" is no rate; the Next step refuses text that is no number
}

// The names are trimmed, so blanks alone count as empty for the required-field checks. The address
// lines are kept as typed.
NewCompanyInfo TfrmGettingStarted::info() const
{
    NewCompanyInfo i;
    i.companyName = editCompanyName->text().trimmed();
    i.fiscalYear = editFiscalYear->text().toInt();
    i.addressLine1 = editAddressLine1->text();
    i.addressLine2 = editAddressLine2->text();
    i.addressLine3 = editAddressLine3->text();
    i.currencyName = editCurrencyName->text().trimmed();
    i.bankName = editBankName->text().trimmed();
    i.taxName = editTaxName->text().trimmed();
    i.taxRate = rate();
    return i;
}

// All pages are read on each click, but only the current panel is checked. `refuse` throws, so the
// first failing check ends the click and later checks never run.
void TfrmGettingStarted::btnNextClick()
{
    btnNext->setFocus();
    auto refuse = [](QWidget* box, const QString& message) {
        box->setFocus();
        throw UserError(message);
    };
    const NewCompanyInfo i = info();
    switch (panel()) {
    case CompanyPanel:
        if (i.companyName.isEmpty()) refuse(editCompanyName, QStringLiteral("Field 'Company Name' must have a value"));
        // Inclusive bounds: 1990 and 2050 pass, and 1989 or an empty box (0) is refused.
        if (i.fiscalYear < 1990 || i.fiscalYear > 2050) refuse(editFiscalYear, QStringLiteral("Fiscal Year must be between 1990 and 2050"));
        showPanel(CurrencyPanel);
        return;
    case CurrencyPanel:
        if (i.bankName.isEmpty()) refuse(editBankName, QStringLiteral("Field 'Bank Name' must have a value"));
        if (i.currencyName.isEmpty()) refuse(editCurrencyName, QStringLiteral("Field 'Currency Name' must have a value"));
        showPanel(TaxPanel);
        return;
    case TaxPanel:
        // The parse check comes first, so text that is no number is reported by readNumber before
        // the name/rate pairing checks, which rely on info().taxRate, where such text reads as 0.
        if (const ui::TypedNumber<double> r = typedRate(editRate); !r.ok()) refuse(editRate, r.error);
        // Name and rate go together. For example, rate 7 with no name is refused on the name box,
        // and name "GST" with rate 0 is refused on the rate box.
        if (i.taxRate != 0 && i.taxName.isEmpty())
            refuse(editTaxName, QStringLiteral("Field 'Tax Name' must have a value (if rate entered)"));
        if (!i.taxName.isEmpty() && i.taxRate == 0)
            refuse(editRate, QStringLiteral("Field 'Rate' must have a value (if tax name entered)"));
        showPanel(FinishPanel);
        return;
    case FinishPanel:
        // If the write throws, the transaction leaves the database untouched. The guarded wrapper
        // shows the error, and accept() is never reached, so the wizard stays open on this panel.
        writeNewCompany(company(), i);
        if (host_) host_->refreshCompanyRecord();
        accept();
        return;
    }
}

// Steps back one panel. On the first panel this does nothing, which matches Back being disabled
// there.
void TfrmGettingStarted::btnBackClick()
{
    switch (panel()) {
    case FinishPanel: showPanel(TaxPanel); break;
    case TaxPanel: showPanel(CurrencyPanel); break;
    case CurrencyPanel: showPanel(CompanyPanel); break;
    case CompanyPanel: break;
    }
}

} // namespace kt7::database
