/*
 * The vendor edit form is the shared party form set up by the description below, plus a Terms page
 * built here. The constructor keeps a fixed order: the description goes to the base, the pages are
 * built, the layout is finished, fields and lookups are bound, and only then are the controls
 * loaded. Moving to the Contacts page locates the contacts, and the vendor type button opens the
 * vendor types list on the current vendor's type.
 */
#include "payables/VendorForm.h"
#include "database/LookupSources.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::payables {
namespace {

// Shared by the type lookup binding and the type button, which reads this field from the current
// row.
const QString kVendorTypeID = QStringLiteral("VendorTypeID");

parties::PartyForm::Description vendorForm()
{
    parties::PartyForm::Description d;
    // The form keeps this address, which holds because vendorKind returns one static object.
    d.kind = &vendorKind();
    d.windowName = QStringLiteral("frmVendor");
    d.title = QStringLiteral("Vendor");
    d.numberEditName = QStringLiteral("editVendorNo");
    d.nameEditName = QStringLiteral("editVendorName");
    d.numberCaption = QStringLiteral("Vendor no.:");
    d.mailButtonName = QStringLiteral("btnEMail");
    // Page order matters: the constructor treats index 2 as Contacts, so reordering these moves
    // that handler to another page.
    d.pages = {{QStringLiteral("tabAddress"), QStringLiteral("Address")},
               {QStringLiteral("tabTerms"), QStringLiteral("Terms, etc.")},
               {QStringLiteral("tabContacts"), QStringLiteral("Contacts")},
               {QStringLiteral("tabNotes"), QStringLiteral("Notes")}};
    d.contactIndex = QStringLiteral("VendorIDFullName");
    d.contactGridName = QStringLiteral("gridContacts");
    // One width per contact grid column, four in all.
    d.contactWidths = {110, 100, 130, 100};
    d.saveFirstQuestion = QStringLiteral("New vendor must be saved before entering contacts...\nSave now?");
    d.helpContext = 110;
    d.listName = QStringLiteral("frmVendors");
    // A new vendor starts with Suspended set to false.
    d.newDefaults = {{QStringLiteral("Suspended"), false}};
    return d;
}

} // namespace

TfrmVendor::TfrmVendor(QWidget* parent) : PartyForm(vendorForm(), parent)
{
    QWidget* terms = page(QStringLiteral("tabTerms"));
    // Called as a plain function below, so newEdit is a static member of the party form.
    auto edit = &PartyForm::newEdit;
    buildAddressPage();

    // Terms page.
    auto* t = new QFormLayout(terms);
    // The shared discount and terms rows come first, each edit 70 wide.
    addTermsRows(terms, t,
                 {QStringLiteral("Default discount %"), QStringLiteral("Default number of days from invoice date to discount date"),
                  QStringLiteral("Vendor's terms")},
                 70);
    // Bound to the DelayDays field.
    editDelayDays = newDaysEdit(terms, "editDelayDays", QStringLiteral("Default number of days from invoice date to due date"),
                                QStringLiteral("DelayDays"), QStringLiteral("Default number of days to due date"), 70);
    addCurrencyLookup(terms);
    cboVendorType = new ui::LookupCombo(terms);
    cboVendorType->setObjectName(QStringLiteral("cboVendorType"));
    btnVendorType = sideButton(terms, "btnVendorType", QStringLiteral("..."), QStringLiteral("Vendor Types"));
    editDefaultInvDescription = edit(terms, "editDefaultInvDescription", QStringLiteral("Default invoice description"));
    // The tax number edit has no tip.
    editTaxNo = edit(terms, "editTaxNo", {});
    // The widgets above are only created; these rows set their order on the page: days, currency,
    // type, description, tax no.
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
    // The combo shows vendor types and writes the chosen ID into VendorTypeID.
    addLookup(cboVendorType, kVendorTypeID, database::lookups::vendorTypes());
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // Index 2 is tabContacts by the description's page order; each time it becomes current the
        // contacts are located with 0, inside guarded.
        if (page == 2) {
            guarded([this] { locateContact(0); });
        }
    });
    connect(btnVendorType, &QToolButton::clicked, this, [this] { guarded([this] { btnVendorTypeClick(); }); });

    // Last, so that every binding and lookup added above is filled from the current row.
    loadControls();
}

TfrmVendor::~TfrmVendor() = default;

// The current vendor's VendorTypeID is passed as is; a 0 or missing type leaves the list on its
// first row.
void TfrmVendor::btnVendorTypeClick() { showVendorTypes(table().asInteger(kVendorTypeID)); }

// The shared form asks for a contact form through this override; it gets a TfrmVContact with no
// parent.
parties::PartyContactForm* TfrmVendor::newContactForm() { return new TfrmVContact; }

TfrmVendor* showVendor(int vendorId)
{
    // The cast holds as long as the window found or made under this right is always a TfrmVendor,
    // as the factory builds it.
    return static_cast<TfrmVendor*>(parties::showPartyForm(QStringLiteral("Vendors"), vendorId, [] { return new TfrmVendor; }));
}

} // namespace kt7::payables
