#include "payables/VendorForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/CurrenciesForm.h"
#include "payables/VContactForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsForm.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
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

QString numberText(const QVariant& v, bool integer)
{
    if (v.isNull()) return {};
    return integer ? QString::number(v.toInt()) : report::formatFloat(QString(), v.toDouble());
}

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
    numbers_ = {{editDiscPC, QStringLiteral("DiscPC")},
                {editDiscDays, QStringLiteral("DiscDays")},
                {editNetDays, QStringLiteral("NetDays")},
                {editDelayDays, QStringLiteral("DelayDays")}};
    for (const auto& [e, field] : numbers_) {
        const bool integer = e != editDiscPC;
        const QString f = field;
        QLineEdit* box = e;
        connect(e, &QLineEdit::textEdited, this, [this, box, f, integer](const QString& text) { numberEdited(box, f, integer, text); });
    }
    fillCombos();
    connect(cboCurrency, &QComboBox::activated, this,
            [this](int row) { guarded([&] { setCurrency(cboCurrency->itemData(row)); }); });
    connect(cboVendorType, &QComboBox::activated, this,
            [this](int row) { guarded([&] { setVendorType(cboVendorType->itemData(row)); }); });
    for (QComboBox* combo : {cboCurrency, cboVendorType}) combo->installEventFilter(this);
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

    checkRecord = [this] {
        try {
            checkVendorFields(table());
        } catch (const FieldError& e) {
            fillCombos(); // the terms page's combos can show
            focusField(e.field());
            throw;
        }
    };
    saveRecord = [this] {
        try {
            return saveVendor(table());
        } catch (const FieldError& e) {
            focusField(e.field());
            throw;
        }
    };
    afterSave = [](qint64 id) {
        if (auto* list = ui::findWindow<TfrmVendors>(QStringLiteral("frmVendors"))) list->LocateVendorID(int(id));
    };
    recordChanged = [this] {
        const QString name = table().asString(QStringLiteral("VendorName"));
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? QStringLiteral("New Vendor") : name);
        showAddress();
        if (!typing_) showNumbers();
        showCombos();
    };

    loadControls();
}

TfrmVendor::~TfrmVendor() = default;

bool TfrmVendor::newVendor()
{
    db::Database& db = table().database();
    const std::optional<VendorIdentity> identity = allocateVendorIdentity(db);
    if (!identity) {
        ui::messageDlg(VendorAllocationMessage, ui::DlgType::Error, ui::OK);
        return false;
    }
    startInsert();
    table().setValue(QStringLiteral("VendorNo"), identity->vendorNo);
    table().setValue(kVendorID, identity->vendorId);
    db::Table company(db, QStringLiteral("Company.DAT"));
    company.open();
    if (!company.isEmpty() && company.asInteger(QStringLiteral("DefaultCurrencyID")) > 0)
        table().setValue(kCurrencyID, company.asInteger(QStringLiteral("DefaultCurrencyID")));
    table().setValue(QStringLiteral("Suspended"), false);
    loadControls();
    locateContact(0);
    return true;
}

bool TfrmVendor::openVendor(int vendorId)
{
    const bool found = locate(kVendorID, vendorId);
    locateContact(0);
    return found;
}

void TfrmVendor::fillCombos()
{
    auto fill = [this](QComboBox* combo, const QString& tableName, const QString& index, const QString& idField,
                       const QString& nameField) {
        db::Table t(table().database(), tableName);
        t.setIndex(index);
        t.open();
        combo->blockSignals(true);
        combo->clear();
        for (t.first(); !t.eof(); t.next()) combo->addItem(t.asString(nameField), t.asInteger(idField));
        combo->blockSignals(false);
    };
    fill(cboCurrency, QStringLiteral("Currency.DAT"), QStringLiteral("CurrencyName1"), kCurrencyID, QStringLiteral("CurrencyName"));
    fill(cboVendorType, QStringLiteral("VendType.DAT"), QStringLiteral("TypeName1"), kVendorTypeID, QStringLiteral("TypeName"));
    showCombos();
}

void TfrmVendor::showCombos()
{
    const QVariant currency = table().value(kCurrencyID);
    cboCurrency->setCurrentIndex(currency.isNull() ? -1 : cboCurrency->findData(currency.toInt()));
    const QVariant type = table().value(kVendorTypeID);
    cboVendorType->setCurrentIndex(type.isNull() ? -1 : cboVendorType->findData(type.toInt()));
}

void TfrmVendor::showNumbers()
{
    for (const auto& [e, field] : numbers_) e->setText(numberText(table().value(field), e != editDiscPC));
}

void TfrmVendor::numberEdited(QLineEdit* edit, const QString& field, bool integer, const QString& text)
{
    QVariant v;
    const QString t = text.trimmed();
    if (!t.isEmpty() && t != QLatin1String("-")) {
        bool ok = false;
        if (integer) v = t.toInt(&ok);
        else v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return;
    }
    typing_ = true;
    setField(field, v);
    typing_ = false;
    Q_UNUSED(edit);
}

void TfrmVendor::setCurrency(const QVariant& currencyId)
{
    const QVariant id = currencyId.isNull() || currencyId.toInt() == 0 ? QVariant() : currencyId;
    if (id == table().value(kCurrencyID)) return;
    if (table().state() != db::Table::State::Insert && !ui::accept(mayChangeVendorCurrency(table().database(), vendorId()), this)) {
        showCombos(); // the vendor keeps its currency
        return;
    }
    setField(kCurrencyID, id);
    showCombos();
}

void TfrmVendor::setVendorType(const QVariant& vendorTypeId)
{
    const QVariant id = vendorTypeId.isNull() || vendorTypeId.toInt() == 0 ? QVariant() : vendorTypeId;
    if (id == table().value(kVendorTypeID)) return;
    setField(kVendorTypeID, id);
    showCombos();
}

void TfrmVendor::btnCurrencyClick() { ledger::showCurrencies(table().asInteger(kCurrencyID)); }

void TfrmVendor::btnVendorTypeClick() { showVendorTypes(table().asInteger(kVendorTypeID)); }

bool TfrmVendor::openContactForm(int contactId)
{
    auto* form = new TfrmVContact;
    form->VendorName = table().asString(QStringLiteral("VendorName"));
    form->VendorID = vendorId();
    if (contactId == 0) {
        form->newContact();
    } else if (!form->openContact(contactId)) {
        delete form;
        return false;
    }
    form->show();
    return true;
}

void TfrmVendor::focusField(const QString& field)
{
    QWidget* w = controlOf(field);
    if (field == kCurrencyID) w = cboCurrency;
    else if (field == kVendorTypeID) w = cboVendorType;
    if (!w) return;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(w)) PageControl1->setCurrentIndex(i);
    w->setFocus();
}

bool TfrmVendor::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboCurrency || watched == cboVendorType) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guarded([&] {
            if (watched == cboCurrency) setCurrency(QVariant());
            else setVendorType(QVariant());
        });
        return true;
    }
    return PartyForm::eventFilter(watched, event);
}

TfrmVendor* showVendor(int vendorId)
{
    if (vendorId == 0 || !shell::commandAllowed(QStringLiteral("Vendors"), QString())) return nullptr;
    ui::BusyCursor busy;
    auto* form = new TfrmVendor;
    if (!form->openVendor(vendorId)) {
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

} // namespace kt7::payables
