/*
 * Builds the customer edit window on the shared party form. customerForm() describes the record
 * kind, control names, pages, contact grid and defaults for new customers. The constructor builds
 * the Ship-to, Terms and Sales pages by hand, and shared builders make the Address, Contacts and
 * Notes pages. It then binds every control to its field and connects the side buttons, which open
 * the taxes, salesmen and customer types lists on the stored ID. loadControls runs last, once
 * every binding exists.
 */
#include "receivables/CustomerForm.h"
#include "database/LookupSources.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "receivables/CContactForm.h"
#include "receivables/CustomerRules.h"
#include "receivables/CusTypesForm.h"
#include "receivables/CustomersForm.h"
#include "receivables/SalesmenForm.h"
#include "receivables/TaxesForm.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::receivables {
namespace {

// The lookups and the side-button handlers both use these names, so each button opens its list on
// the same field the combo edits.
const QString kSalesmanID = QStringLiteral("SalesmanID");
const QString kTax1ID = QStringLiteral("Tax1ID");
const QString kTax2ID = QStringLiteral("Tax2ID");

parties::PartyForm::Description customerForm()
{
    parties::PartyForm::Description d;
    d.kind = &customerKind();
    d.windowName = QStringLiteral("frmCustomer");
    d.title = QStringLiteral("Customer");
    d.numberEditName = QStringLiteral("editCustomerNo");
    d.nameEditName = QStringLiteral("editCustomerName");
    d.numberCaption = QStringLiteral("Customer no.:");
    // Customer numbers are limited to 10 characters.
    d.numberMaxLength = 10;
    d.mailButtonName = QStringLiteral("btnEmail");
    d.pages = {{QStringLiteral("tabAddress"), QStringLiteral("Address")},   {QStringLiteral("tabShipTo"), QStringLiteral("Ship-to")},
               {QStringLiteral("tabTerms"), QStringLiteral("Terms, etc.")}, {QStringLiteral("tabSales"), QStringLiteral("Sales")},
               {QStringLiteral("tabContacts"), QStringLiteral("Contacts")}, {QStringLiteral("tabNotes"), QStringLiteral("Notes")}};
    d.contactIndex = QStringLiteral("CustomerIDFullName");
    d.contactGridName = QStringLiteral("DBGrid1");
    // One width per contact grid column, four in all.
    d.contactWidths = {90, 90, 132, 90};
    // Contacts need a saved customer, so a new customer is offered a save first.
    d.saveFirstQuestion = QStringLiteral("New customer must be saved before entering contacts...\nSave now?");
    d.helpContext = 210;
    d.listName = QStringLiteral("frmCustomers");
    d.refillOnSaveRefusal = true;
    // A new customer starts not COD and not suspended, with statements printed and backorders
    // allowed.
    d.newDefaults = {{QStringLiteral("COD"), false},
                     {QStringLiteral("Suspended"), false},
                     {QStringLiteral("PrintStatement"), true},
                     {QStringLiteral("AllowBackorders"), true}};
    return d;
}

} // namespace

TfrmCustomer::TfrmCustomer(QWidget* parent) : PartyForm(customerForm(), parent)
{
    // Fixed pixel sizes below are multiplied by this factor.
    const double s = shell::ScaleFactor();
    QWidget* shipTo = page(QStringLiteral("tabShipTo"));
    QWidget* terms = page(QStringLiteral("tabTerms"));
    QWidget* sales = page(QStringLiteral("tabSales"));

    auto edit = &PartyForm::newEdit;
    // Checkboxes get an empty caption; the form row label names them, and the tooltip gives the
    // hint.
    auto check = [](QWidget* parent, const char* name, const QString& caption, const QString& hint) {
        auto* c = new QCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(hint);
        return c;
    };
    auto combo = [](QWidget* parent, const char* name) {
        auto* c = new ui::LookupCombo(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(ui::scaled(160, shell::ScaleFactor()));
        return c;
    };

    // The address page is built first, before the pages built by hand.
    buildAddressPage();

    // Ship-to page.
    auto* shipGroup = new QGroupBox(QStringLiteral("Ship-to (if different)"), shipTo);
    shipGroup->setObjectName(QStringLiteral("grpShipTo"));
    editShipToName = edit(shipGroup, "editShipToName", {});
    // Creates the six ship-to edits and stores them, in order, in the given member pointers. They
    // must exist before the grid places them.
    newAddressEdits(
        shipGroup, QStringLiteral("editShipTo"),
        {&editShipToAddressLine1, &editShipToAddressLine2, &editShipToCity, &editShipToStateProv, &editShipToZipCode, &editShipToCountry});
    // Labels go in column 0. Name and the address lines span columns 1 and 2. City/state and
    // zip/country split those two equally stretched columns.
    auto* sg = new QGridLayout(shipGroup);
    auto shipLabel = [&](const QString& text, QWidget* buddy, int rowNo) {
        auto* l = new QLabel(text, shipGroup);
        l->setBuddy(buddy);
        sg->addWidget(l, rowNo, 0);
    };
    shipLabel(QStringLiteral("Name:"), editShipToName, 0);
    sg->addWidget(editShipToName, 0, 1, 1, 2);
    shipLabel(QStringLiteral("Address:"), editShipToAddressLine1, 1);
    sg->addWidget(editShipToAddressLine1, 1, 1, 1, 2);
    sg->addWidget(editShipToAddressLine2, 2, 1, 1, 2);
    shipLabel(QStringLiteral("City, State:"), editShipToCity, 3);
    sg->addWidget(editShipToCity, 3, 1);
    sg->addWidget(editShipToStateProv, 3, 2);
    shipLabel(QStringLiteral("Zip, Country:"), editShipToZipCode, 4);
    sg->addWidget(editShipToZipCode, 4, 1);
    sg->addWidget(editShipToCountry, 4, 2);
    sg->setColumnStretch(1, 1);
    sg->setColumnStretch(2, 1);
    // The trailing stretch keeps the group at the top of the page.
    auto* sl = new QVBoxLayout(shipTo);
    sl->addWidget(shipGroup);
    sl->addStretch(1);

    // Terms page.
    auto* termsGroup = new QGroupBox(QStringLiteral("Terms"), terms);
    termsGroup->setObjectName(QStringLiteral("grpTerms"));
    auto* tg = new QFormLayout(termsGroup);
    addTermsRows(termsGroup, tg,
                 {QStringLiteral("Discount % for prompt payment"),
                  QStringLiteral("Number of days from invoice date during which time discount allowed"), QString()},
                 90);
    editCreditLimit = edit(termsGroup, "editCreditLimit", {});
    editCreditLimit->setPlaceholderText({});
    editCreditLimit->setMaximumWidth(ui::scaled(90, s));
    editCreditLimit->setAlignment(Qt::AlignRight);
    // Accepts an optional minus sign, up to 12 digits and up to 3 decimals. For example,
    // "-1234.567" passes but "1.2345" does not. An empty text also passes.
    editCreditLimit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,12}([.][0-9]{0,3})?")), editCreditLimit));
    chkCOD = check(termsGroup, "chkCOD", QString(), QStringLiteral("Cash On Delivery"));
    tg->addRow(QStringLiteral("C.O.D.:"), chkCOD);
    tg->addRow(QStringLiteral("Credit Limit:"), editCreditLimit);
    auto* otherTerms = new QGroupBox(QStringLiteral("Other"), terms);
    otherTerms->setObjectName(QStringLiteral("grpOtherTerms"));
    // This creates cboCurrency and btnCurrency, so it must come before the lines that use them.
    addCurrencyLookup(otherTerms);
    cboCurrency->setMinimumWidth(ui::scaled(160, s));
    memoCustomerMessage = new QPlainTextEdit(otherTerms);
    memoCustomerMessage->setObjectName(QStringLiteral("memoCustomerMessage"));
    memoCustomerMessage->setToolTip(QStringLiteral("Message to print on invoices and statements"));
    memoCustomerMessage->setMaximumHeight(ui::scaled(60, s));
    chkPrintStatement = check(otherTerms, "chkPrintStatement", QString(), {});
    auto* og = new QFormLayout(otherTerms);
    og->addRow(QStringLiteral("Currency:"), withButton(cboCurrency, btnCurrency));
    og->addRow(QStringLiteral("Message:"), memoCustomerMessage);
    og->addRow(QStringLiteral("Print Stmt:"), chkPrintStatement);
    // Only the Other group gets stretch, so it takes the spare width.
    auto* tl = new QHBoxLayout(terms);
    tl->addWidget(termsGroup, 0, Qt::AlignTop);
    tl->addWidget(otherTerms, 1, Qt::AlignTop);

    // Sales page.
    auto* taxGroup = new QGroupBox(QStringLiteral("Taxes"), sales);
    taxGroup->setObjectName(QStringLiteral("grpTaxes"));
    cboTax1 = combo(taxGroup, "cboTax1");
    cboTax2 = combo(taxGroup, "cboTax2");
    btnTax1 = sideButton(taxGroup, "btnTax1", QStringLiteral("..."), QStringLiteral("Taxes"));
    btnTax2 = sideButton(taxGroup, "btnTax2", QStringLiteral("..."), QStringLiteral("Taxes"));
    editTax1ExemptionNo = edit(taxGroup, "editTax1ExemptionNo", {});
    editTax2ExemptionNo = edit(taxGroup, "editTax2ExemptionNo", {});
    editTaxNo = edit(taxGroup, "editTaxNo", {});
    auto* xg = new QGridLayout(taxGroup);
    // Each tax row places the caption, the combo with its button, and the exemption label and edit
    // in columns 0 to 3.
    auto taxRow = [&](int rowNo, const QString& caption, ui::LookupCombo* c, QToolButton* b, QLineEdit* exemption) {
        auto* l = new QLabel(caption, taxGroup);
        l->setBuddy(c);
        xg->addWidget(l, rowNo, 0);
        xg->addWidget(withButton(c, b), rowNo, 1);
        auto* e = new QLabel(QStringLiteral("Exemption no.:"), taxGroup);
        e->setBuddy(exemption);
        xg->addWidget(e, rowNo, 2);
        xg->addWidget(exemption, rowNo, 3);
    };
    taxRow(0, QStringLiteral("Tax 1:"), cboTax1, btnTax1, editTax1ExemptionNo);
    taxRow(1, QStringLiteral("Tax 2:"), cboTax2, btnTax2, editTax2ExemptionNo);
    auto* taxNoLabel = new QLabel(QStringLiteral("Tax no./Business no.:"), taxGroup);
    taxNoLabel->setBuddy(editTaxNo);
    // The tax number label spans columns 0 and 1, and its edit sits under the exemption edits in
    // column 3.
    xg->addWidget(taxNoLabel, 2, 0, 1, 2, Qt::AlignRight);
    xg->addWidget(editTaxNo, 2, 3);
    xg->setColumnStretch(1, 2);
    xg->setColumnStretch(3, 1);
    auto* otherSales = new QGroupBox(QStringLiteral("Other"), sales);
    otherSales->setObjectName(QStringLiteral("grpOtherSales"));
    cboSalesman = combo(otherSales, "cboSalesman");
    cboCustomerType = combo(otherSales, "cboCustomerType");
    btnSalesman = sideButton(otherSales, "btnSalesman", QStringLiteral("..."), QStringLiteral("Salesmen"));
    btnCustomerType = sideButton(otherSales, "btnCustomerType", QStringLiteral("..."), QStringLiteral("Customer Types"));
    chkAllowBackorders = check(otherSales, "chkAllowBackorders", QString(), {});
    auto* osg = new QFormLayout(otherSales);
    osg->addRow(QStringLiteral("Salesman:"), withButton(cboSalesman, btnSalesman));
    osg->addRow(QStringLiteral("Customer Type:"), withButton(cboCustomerType, btnCustomerType));
    osg->addRow(QStringLiteral("Allow Backorders:"), chkAllowBackorders);
    auto* sal = new QVBoxLayout(sales);
    sal->addWidget(taxGroup);
    sal->addWidget(otherSales);
    sal->addStretch(1);

    // finishLayout comes after every page is filled.
    buildContactsPage();
    buildNotesPage();
    finishLayout();

    // Bindings.
    bindAddress();
    // Each plain text edit paired with the field it stores.
    const QList<QPair<QLineEdit*, const char*>> texts = {
        {editShipToName, "ShipToName"},
        {editShipToAddressLine1, "ShipToAddressLine1"},
        {editShipToAddressLine2, "ShipToAddressLine2"},
        {editShipToCity, "ShipToCity"},
        {editShipToStateProv, "ShipToStateProv"},
        {editShipToZipCode, "ShipToZipCode"},
        {editShipToCountry, "ShipToCountry"},
        {editTax1ExemptionNo, "Tax1ExemptionNo"},
        {editTax2ExemptionNo, "Tax2ExemptionNo"},
        {editTaxNo, "TaxNo"},
    };
    for (const auto& [e, field] : texts) bindText(e, QString::fromLatin1(field));
    bindCheck(chkCOD, QStringLiteral("COD"));
    bindCheck(chkPrintStatement, QStringLiteral("PrintStatement"));
    bindCheck(chkAllowBackorders, QStringLiteral("AllowBackorders"));
    bindMemo(memoCustomerMessage, QStringLiteral("CustomerMessage"));
    // The credit limit is entered as an amount.
    addNumber(editCreditLimit, QStringLiteral("CreditLimit"), {.caption = QStringLiteral("Credit Limit"), .kind = ui::NumberKind::Amount});
    // Both tax combos draw on the same list of taxes.
    addLookup(cboTax1, kTax1ID, database::lookups::taxes());
    addLookup(cboTax2, kTax2ID, database::lookups::taxes());
    addLookup(cboSalesman, kSalesmanID, database::lookups::salesmen());
    addLookup(cboCustomerType, customerKind().typeField, database::lookups::customerTypes());
    // Opening the Contacts tab repositions the contacts on the current contact's ID, or on 0 when
    // the contact table is empty.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pageNo) {
        QWidget* w = PageControl1->widget(pageNo);
        if (w && w->objectName() == QLatin1String("tabContacts")) {
            guarded([this] { locateContact(tblCContact().isEmpty() ? 0 : tblCContact().asInteger(QStringLiteral("ContactID"))); });
        }
    });
    connect(btnTax1, &QToolButton::clicked, this, [this] { guarded([this] { btnTax1Click(); }); });
    connect(btnTax2, &QToolButton::clicked, this, [this] { guarded([this] { btnTax2Click(); }); });
    connect(btnSalesman, &QToolButton::clicked, this, [this] { guarded([this] { btnSalesmanClick(); }); });
    connect(btnCustomerType, &QToolButton::clicked, this, [this] { guarded([this] { btnCustomerTypeClick(); }); });

    // All bindings and lookups exist now, so the record can be loaded into them.
    loadControls();
}

TfrmCustomer::~TfrmCustomer() = default;

// Each side button opens its list on the ID stored in the customer's field.
void TfrmCustomer::btnTax1Click() { showTaxes(table().asInteger(kTax1ID)); }

void TfrmCustomer::btnTax2Click() { showTaxes(table().asInteger(kTax2ID)); }

void TfrmCustomer::btnSalesmanClick() { showSalesmen(table().asInteger(kSalesmanID)); }

void TfrmCustomer::btnCustomerTypeClick() { showCusTypes(table().asInteger(customerKind().typeField)); }

// The base form calls this to make the window that edits one customer contact.
parties::PartyContactForm* TfrmCustomer::newContactForm() { return new TfrmCContact; }

// The static_cast relies on this factory being the only source of the customer form that
// showPartyForm returns.
TfrmCustomer* showCustomer(int customerId)
{
    return static_cast<TfrmCustomer*>(parties::showPartyForm(QStringLiteral("Customers"), customerId, [] { return new TfrmCustomer; }));
}

} // namespace kt7::receivables
