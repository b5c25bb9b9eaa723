#include "payables/VendorForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/CurrenciesForm.h"
#include "parties/TermsFields.h"
#include "payables/VContactForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsForm.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kVendorTypeID = QStringLiteral("VendorTypeID");

ledger::PartyForm::Description vendorForm()
{
    ledger::PartyForm::Description d;
    d.table = QStringLiteral("Vendor.DAT");
    d.dataset = QStringLiteral("tblVendor");
    d.windowName = QStringLiteral("frmVendor");
    d.title = QStringLiteral("Vendor");
    d.idField = kVendorID;
    d.numberField = QStringLiteral("VendorNo");
    d.nameField = QStringLiteral("VendorName");
    d.numberEditName = QStringLiteral("editVendorNo");
    d.nameEditName = QStringLiteral("editVendorName");
    d.numberCaption = QStringLiteral("Vendor no.:");
    d.mailButtonName = QStringLiteral("btnEMail");
    d.pages = {{QStringLiteral("tabAddress"), QStringLiteral("Address")},
               {QStringLiteral("tabTerms"), QStringLiteral("Terms, etc.")},
               {QStringLiteral("tabContacts"), QStringLiteral("Contacts")},
               {QStringLiteral("tabNotes"), QStringLiteral("Notes")}};
    d.contactTable = QStringLiteral("VContact.DAT");
    d.contactIndex = QStringLiteral("VendorIDFullName");
    d.contactDataset = QStringLiteral("tblVContact");
    d.contactGridName = QStringLiteral("gridContacts");
    d.contactWidths = {110, 100, 130, 100};
    d.saveFirstQuestion = QStringLiteral("New vendor must be saved before entering contacts...\nSave now?");
    d.helpContext = 110;
    d.listName = QStringLiteral("frmVendors");
    return d;
}

} // namespace

TfrmVendor::TfrmVendor(QWidget* parent) : PartyForm(vendorForm(), parent)
{
    QWidget* terms = page(QStringLiteral("tabTerms"));
    auto edit = &PartyForm::newEdit;
    buildAddressPage();

    // Terms page.
    editDiscPC = edit(terms, "editDiscPC", QStringLiteral("Default discount %"));
    editDiscDays = edit(terms, "editDiscDays", QStringLiteral("Default number of days from invoice date to discount date"));
    editNetDays = edit(terms, "editNetDays", QStringLiteral("Vendor's terms"));
    editDelayDays = edit(terms, "editDelayDays", QStringLiteral("Default number of days from invoice date to due date"));
    for (QLineEdit* e : {editDiscPC, editDiscDays, editNetDays, editDelayDays}) {
        e->setPlaceholderText({});
        e->setMaximumWidth(ui::scaled(70, shell::ScaleFactor()));
    }
    editDiscPC->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}([.,][0-9]{0,4})?")), editDiscPC));
    for (QLineEdit* e : {editDiscDays, editNetDays, editDelayDays})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}")), e));
    cboCurrency = new QComboBox(terms);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    cboVendorType = new QComboBox(terms);
    cboVendorType->setObjectName(QStringLiteral("cboVendorType"));
    btnCurrency = sideButton(terms, "btnCurrency", QStringLiteral("..."), QStringLiteral("Currencies"));
    btnVendorType = sideButton(terms, "btnVendorType", QStringLiteral("..."), QStringLiteral("Vendor Types"));
    editDefaultInvDescription = edit(terms, "editDefaultInvDescription", QStringLiteral("Default invoice description"));
    editTaxNo = edit(terms, "editTaxNo", {});
    auto* t = new QFormLayout(terms);
    t->addRow(QStringLiteral("Discount %:"), editDiscPC);
    t->addRow(QStringLiteral("Discount days:"), editDiscDays);
    t->addRow(QStringLiteral("Net days:"), editNetDays);
    t->addRow(QStringLiteral("Default number of days to due date:"), editDelayDays);
    t->addRow(QStringLiteral("Currency:"), withButton(cboCurrency, btnCurrency));
    t->addRow(QStringLiteral("Vendor Type:"), withButton(cboVendorType, btnVendorType));
    t->addRow(QStringLiteral("Default Description:"), editDefaultInvDescription);
    t->addRow(QStringLiteral("Tax no./Business no.:"), editTaxNo);

    buildContactsPage();
    buildNotesPage();
    finishLayout();

    // Bindings.
    bindAddress();
    bindText(editDefaultInvDescription, QStringLiteral("DefaultInvDescription"));
    bindText(editTaxNo, QStringLiteral("TaxNo"));
    auto days = [](const char* caption) { return ui::NumberField{.caption = QString::fromLatin1(caption), .kind = ui::NumberKind::WholeNumber}; };
    addNumber(editDiscPC, QStringLiteral("DiscPC"), ledger::discountPercentField());
    addNumber(editDiscDays, QStringLiteral("DiscDays"), days("Discount days"));
    addNumber(editNetDays, QStringLiteral("NetDays"), days("Net days"));
    addNumber(editDelayDays, QStringLiteral("DelayDays"), days("Default number of days to due date"));
    addLookup(cboCurrency, kCurrencyID, QStringLiteral("Currency.DAT"), QStringLiteral("CurrencyName1"), kCurrencyID,
              [](const db::Table& t) { return t.asString(QStringLiteral("CurrencyName")); });
    addLookup(cboVendorType, kVendorTypeID, QStringLiteral("VendType.DAT"), QStringLiteral("TypeName1"), kVendorTypeID,
              [](const db::Table& t) { return t.asString(QStringLiteral("TypeName")); });
    fillCombos();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            fillCombos();
            showCombos();
        } else if (page == 2) {
            guarded([this] { locateContact(0); });
        }
    });
    connect(btnCurrency, &QToolButton::clicked, this, [this] { guarded([this] { btnCurrencyClick(); }); });
    connect(btnVendorType, &QToolButton::clicked, this, [this] { guarded([this] { btnVendorTypeClick(); }); });

    setRules(checkVendorFields, saveVendor);

    loadControls();
}

TfrmVendor::~TfrmVendor() = default;

bool TfrmVendor::newVendor()
{
    const std::optional<VendorIdentity> identity = allocateVendorIdentity(table().database());
    return newParty(identity ? std::optional<ledger::PartyIdentity>({identity->vendorNo, identity->vendorId}) : std::nullopt,
                    VendorAllocationMessage, {{QStringLiteral("Suspended"), false}});
}

Decision TfrmVendor::mayChangeCurrency() { return mayChangeVendorCurrency(table().database(), vendorId()); }

void TfrmVendor::btnCurrencyClick() { ledger::showCurrencies(table().asInteger(kCurrencyID)); }

void TfrmVendor::btnVendorTypeClick() { showVendorTypes(table().asInteger(kVendorTypeID)); }

ledger::PartyContactForm* TfrmVendor::newContactForm() { return new TfrmVContact; }

TfrmVendor* showVendor(int vendorId)
{
    return static_cast<TfrmVendor*>(ledger::showPartyForm(QStringLiteral("Vendors"), vendorId, [] { return new TfrmVendor; }));
}

} // namespace kt7::payables
