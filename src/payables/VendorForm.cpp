#include "payables/VendorForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/CurrenciesForm.h"
#include "ledger/PartyContact.h"
#include "payables/VContactForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsForm.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kVendorTypeID = QStringLiteral("VendorTypeID");
const QString kWebPage = QStringLiteral("WebPage");

// Letters typed into the zip code become capitals.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

template <class Fn> void guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

QToolButton* sideButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* withButton(QWidget* control, QToolButton* button)
{
    auto* box = new QWidget(control->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    row->addWidget(button);
    return box;
}

QString numberText(const QVariant& v, bool integer)
{
    if (v.isNull()) return {};
    return integer ? QString::number(v.toInt()) : report::formatFloat(QString(), v.toDouble());
}

} // namespace

TfrmVendor::TfrmVendor(QWidget* parent) : MasterRecordForm(QStringLiteral("Vendor.DAT"), QStringLiteral("tblVendor"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmVendor"));
    setWindowTitle(QStringLiteral("Vendor"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* address = new QWidget;
    address->setObjectName(QStringLiteral("tabAddress"));
    auto* terms = new QWidget;
    terms->setObjectName(QStringLiteral("tabTerms"));
    auto* contacts = new QWidget;
    contacts->setObjectName(QStringLiteral("tabContacts"));
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tabNotes"));
    PageControl1->addTab(address, QStringLiteral("Address"));
    PageControl1->addTab(terms, QStringLiteral("Terms, etc."));
    PageControl1->addTab(contacts, QStringLiteral("Contacts"));
    PageControl1->addTab(notes, QStringLiteral("Notes"));

    auto edit = [](QWidget* page, const char* name, const QString& hint) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        e->setPlaceholderText(hint);
        return e;
    };
    // Address page.
    editVendorNo = edit(address, "editVendorNo", {});
    editVendorName = edit(address, "editVendorName", {});
    editAddressLine1 = edit(address, "editAddressLine1", QStringLiteral("Address line 1"));
    editAddressLine2 = edit(address, "editAddressLine2", QStringLiteral("Address line 2"));
    editCity = edit(address, "editCity", QStringLiteral("City"));
    editStateProv = edit(address, "editStateProv", QStringLiteral("State/Province/County"));
    editZipCode = edit(address, "editZipCode", QStringLiteral("Zip code"));
    editZipCode->setValidator(new UpperCaseValidator(editZipCode));
    editCountry = edit(address, "editCountry", QStringLiteral("Country"));
    editPhone = edit(address, "editPhone", QStringLiteral("Main phone"));
    editFax = edit(address, "editFax", QStringLiteral("Main fax"));
    editContact = edit(address, "editContact", QStringLiteral("Main contact"));
    editEMail = edit(address, "editEMail", QStringLiteral("Main E-Mail address"));
    editWebPage = edit(address, "editWebPage", {});
    editWebPage->setMaxLength(30);
    chkSuspended = new QCheckBox(QStringLiteral("Suspended"), address);
    chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    chkSuspended->setToolTip(QStringLiteral("Check here to prevent further invoices from being entered"));
    btnPhone = sideButton(address, "btnPhone", QStringLiteral("Dial"), QStringLiteral("Dial the main phone"));
    btnEMail = sideButton(address, "btnEMail", QStringLiteral("Mail"), QStringLiteral("Send E-Mail"));
    btnWebPage = sideButton(address, "btnWebPage", QStringLiteral("Open"), QStringLiteral("Open the web page"));

    auto* a = new QGridLayout(address);
    int r = 0;
    auto row = [&](const QString& label, QWidget* w, int span = 3) {
        auto* l = new QLabel(label, address);
        l->setBuddy(w);
        a->addWidget(l, r, 0);
        a->addWidget(w, r, 1, 1, span);
        ++r;
    };
    auto* numberBox = new QWidget(address);
    auto* nb = new QHBoxLayout(numberBox);
    nb->setContentsMargins(0, 0, 0, 0);
    nb->addWidget(editVendorNo);
    nb->addStretch(1);
    nb->addWidget(chkSuspended);
    editVendorNo->setMaximumWidth(ui::scaled(90, shell::ScaleFactor()));
    row(QStringLiteral("Vendor no.:"), numberBox);
    row(QStringLiteral("Name:"), editVendorName);
    row(QStringLiteral("Address:"), editAddressLine1);
    a->addWidget(editAddressLine2, r++, 1, 1, 3);
    a->addWidget(editCity, r, 1);
    a->addWidget(editStateProv, r++, 2, 1, 2);
    a->addWidget(editZipCode, r, 1);
    a->addWidget(editCountry, r++, 2, 1, 2);
    row(QStringLiteral("Phone:"), withButton(editPhone, btnPhone));
    row(QStringLiteral("Fax:"), editFax);
    row(QStringLiteral("Contact:"), editContact);
    row(QStringLiteral("E-Mail:"), withButton(editEMail, btnEMail));
    row(QStringLiteral("Web Page:"), withButton(editWebPage, btnWebPage));
    a->setRowStretch(r, 1);
    a->setColumnStretch(1, 1);
    a->setColumnStretch(2, 1);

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

    // Contacts page.
    contacts_ = std::make_unique<db::Table>(database::company(), QStringLiteral("VContact.DAT"));
    contacts_->setIndex(QStringLiteral("VendorIDFullName"));
    contacts_->setRange({0}, {0});
    contacts_->open();
    gridContacts = new ledger::CursorGrid(contacts);
    gridContacts->setObjectName(QStringLiteral("gridContacts"));
    gridContacts->bind(contacts_.get(),
                       {QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("JobTitle"), QStringLiteral("BusinessPhone")},
                       {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Job Title"), QStringLiteral("Phone")});
    const double s = shell::ScaleFactor();
    const int contactWidths[] = {110, 100, 130, 100};
    for (int c = 0; c < 4; ++c) gridContacts->setColumnWidth(c, ui::scaled(contactWidths[c], s));
    btnNewContact = new QPushButton(QStringLiteral("&New"), contacts);
    btnNewContact->setObjectName(QStringLiteral("btnNewContact"));
    btnEditContact = new QPushButton(QStringLiteral("&Edit"), contacts);
    btnEditContact->setObjectName(QStringLiteral("btnEditContact"));
    btnDeleteContact = new QPushButton(QStringLiteral("&Delete"), contacts);
    btnDeleteContact->setObjectName(QStringLiteral("btnDeleteContact"));
    auto* cb = new QHBoxLayout;
    cb->addWidget(btnNewContact);
    cb->addWidget(btnEditContact);
    cb->addWidget(btnDeleteContact);
    cb->addStretch(1);
    auto* c = new QVBoxLayout(contacts);
    c->addWidget(gridContacts, 1);
    c->addLayout(cb);
    auto* contactMenu = new QMenu(this);
    contactMenu->setObjectName(QStringLiteral("PopupContacts"));
    auto menuItem = [this](QMenu* m, const char* name, const QString& text, std::function<void()> fn) {
        QAction* act = m->addAction(text);
        act->setObjectName(QString::fromLatin1(name));
        connect(act, &QAction::triggered, this, [fn] { guarded(fn); });
        return act;
    };
    menuItem(contactMenu, "popContactNew", QStringLiteral("&New"), [this] { btnNewContactClick(); });
    menuItem(contactMenu, "popContactEdit", QStringLiteral("&Edit"), [this] { btnEditContactClick(); });
    menuItem(contactMenu, "popContactDelete", QStringLiteral("&Delete"), [this] { btnDeleteContactClick(); });
    contactMenu->addSeparator();
    popContactPhone = menuItem(contactMenu, "popContactPhone", QStringLiteral("&Phone"), [this] { popContactPhoneClick(); });
    popContactEMail = menuItem(contactMenu, "popContactEMail", QStringLiteral("E-&Mail"), [this] { popContactEMailClick(); });
    gridContacts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridContacts, &QWidget::customContextMenuRequested, this, [this, contactMenu](const QPoint& at) {
        contactsChanged();
        contactMenu->popup(gridContacts->viewport()->mapToGlobal(at));
    });
    connect(gridContacts, &ledger::CursorGrid::rowActivated, this, [this] { guarded([this] { btnEditContactClick(); }); });
    connect(btnNewContact, &QPushButton::clicked, this, [this] { guarded([this] { btnNewContactClick(); }); });
    connect(btnEditContact, &QPushButton::clicked, this, [this] { guarded([this] { btnEditContactClick(); }); });
    connect(btnDeleteContact, &QPushButton::clicked, this, [this] { guarded([this] { btnDeleteContactClick(); }); });

    // Notes page.
    memoNotes = new QPlainTextEdit(notes);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* n = new QVBoxLayout(notes);
    n->addWidget(memoNotes);
    auto* notesMenu = new QMenu(this);
    mnuWordWrap = notesMenu->addAction(QStringLiteral("Word Wrap"));
    mnuWordWrap->setObjectName(QStringLiteral("mnuWordWrap"));
    mnuWordWrap->setCheckable(true);
    mnuWordWrap->setChecked(true);
    connect(mnuWordWrap, &QAction::toggled, this, [this](bool on) {
        memoNotes->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        memoNotes->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    });
    memoNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(memoNotes, &QWidget::customContextMenuRequested, this,
            [this, notesMenu](const QPoint& at) { notesMenu->popup(memoNotes->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(makeButtons());
    btnHelp->disconnect();
    connect(btnHelp, &QPushButton::clicked, this, [] { ui::showHelp(110); });

    // Bindings.
    bindText(editVendorNo, QStringLiteral("VendorNo"));
    bindText(editVendorName, QStringLiteral("VendorName"));
    bindText(editAddressLine1, QStringLiteral("AddressLine1"));
    bindText(editAddressLine2, QStringLiteral("AddressLine2"));
    bindText(editCity, QStringLiteral("City"));
    bindText(editStateProv, QStringLiteral("StateProv"));
    bindText(editZipCode, QStringLiteral("ZipCode"));
    bindText(editCountry, QStringLiteral("Country"));
    bindText(editPhone, QStringLiteral("Phone"));
    bindText(editFax, QStringLiteral("Fax"));
    bindText(editContact, QStringLiteral("Contact"));
    bindText(editEMail, QStringLiteral("EMail"));
    bindText(editDefaultInvDescription, QStringLiteral("DefaultInvDescription"));
    bindText(editTaxNo, QStringLiteral("TaxNo"));
    bindCheck(chkSuspended, QStringLiteral("Suspended"));
    bindMemo(memoNotes, QStringLiteral("Notes"));
    connect(editWebPage, &QLineEdit::textEdited, this, [this](const QString& text) { editWebPageChange(text); });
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
    connect(btnPhone, &QToolButton::clicked, this, [this] { guarded([this] { btnPhoneClick(); }); });
    connect(btnEMail, &QToolButton::clicked, this, [this] { guarded([this] { btnEMailClick(); }); });
    connect(btnWebPage, &QToolButton::clicked, this, [this] { guarded([this] { btnWebPageClick(); }); });
    connect(btnCurrency, &QToolButton::clicked, this, [this] { guarded([this] { btnCurrencyClick(); }); });
    connect(btnVendorType, &QToolButton::clicked, this, [this] { guarded([this] { btnVendorTypeClick(); }); });
    connect(gridContacts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { contactsChanged(); });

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
        if (!typing_) {
            editWebPage->setText(table().asString(kWebPage));
            showNumbers();
        }
        showCombos();
        btnPhone->setEnabled(!table().asString(QStringLiteral("Phone")).isEmpty());
        btnEMail->setEnabled(!table().asString(QStringLiteral("EMail")).isEmpty());
        btnWebPage->setEnabled(!table().asString(kWebPage).isEmpty());
    };

    loadControls();
}

TfrmVendor::~TfrmVendor() = default;

int TfrmVendor::vendorId() const { return const_cast<TfrmVendor*>(this)->table().asInteger(kVendorID); }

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

void TfrmVendor::editWebPageChange(const QString& text)
{
    typing_ = true;
    setField(kWebPage, ledger::webPageToStore(text));
    typing_ = false;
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

void TfrmVendor::btnPhoneClick()
{
    const QString phone = table().asString(QStringLiteral("Phone"));
    if (!phone.isEmpty()) ledger::dialPhone(table().asString(QStringLiteral("VendorName")), phone);
}

void TfrmVendor::btnEMailClick() { ledger::openAddress(ledger::partyMailUrl(table().asString(QStringLiteral("EMail")))); }

void TfrmVendor::btnWebPageClick() { ledger::openAddress(ledger::partyWebUrl(table().asString(kWebPage))); }

void TfrmVendor::btnCurrencyClick() { ledger::showCurrencies(table().asInteger(kCurrencyID)); }

void TfrmVendor::btnVendorTypeClick() { showVendorTypes(table().asInteger(kVendorTypeID)); }

void TfrmVendor::locateContact(int contactId)
{
    const int id = vendorId();
    contacts_->setRange({id}, {id});
    contacts_->refresh();
    if (contactId == 0 || !ledger::locateRow(*contacts_, db::Filter::eq(QStringLiteral("ContactID"), contactId))) contacts_->first();
    gridContacts->reload();
    contactsChanged();
}

void TfrmVendor::contactsChanged()
{
    const bool any = !contacts_->isEmpty();
    popContactPhone->setEnabled(any && !contacts_->asString(QStringLiteral("BusinessPhone")).isEmpty());
    popContactEMail->setEnabled(any && !contacts_->asString(QStringLiteral("EMail")).isEmpty());
}

void TfrmVendor::btnNewContactClick()
{
    gridContacts->setFocus();
    if (table().state() == db::Table::State::Insert) {
        if (ui::messageDlg(QStringLiteral("New vendor must be saved before entering contacts...\nSave now?"),
                           ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes)
            return;
        if (checkRecord) checkRecord();
        const qint64 id = saveRecord();
        if (afterSave) guarded([&] { afterSave(id); });
        loadControls();
        locateContact(0);
    }
    auto* form = new TfrmVContact;
    form->VendorName = table().asString(QStringLiteral("VendorName"));
    form->VendorID = vendorId();
    form->newContact();
    form->show();
}

void TfrmVendor::btnEditContactClick()
{
    if (contacts_->isEmpty()) {
        btnNewContactClick();
        return;
    }
    gridContacts->setFocus();
    auto* form = new TfrmVContact;
    form->VendorName = table().asString(QStringLiteral("VendorName"));
    form->VendorID = vendorId();
    if (!form->openContact(contacts_->asInteger(QStringLiteral("ContactID")))) {
        delete form;
        locateContact(0);
        return;
    }
    form->show();
}

void TfrmVendor::btnDeleteContactClick()
{
    if (contacts_->isEmpty()) return;
    const QString name = contactFullName(contacts_->asString(QStringLiteral("FirstName")), contacts_->asString(QStringLiteral("LastName")));
    if (ui::messageDlg(QStringLiteral("Delete '") + name + QStringLiteral("'?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK)
        return;
    if (shell::runEdit(QStringLiteral("tblVContact"), [this] { contacts_->remove(); }, [this] { contacts_->refresh(); })) locateContact(0);
}

void TfrmVendor::popContactPhoneClick()
{
    if (contacts_->isEmpty()) return;
    const QString phone = contacts_->asString(QStringLiteral("BusinessPhone"));
    if (!phone.isEmpty())
        ledger::dialPhone(contactFullName(contacts_->asString(QStringLiteral("FirstName")), contacts_->asString(QStringLiteral("LastName"))), phone);
}

void TfrmVendor::popContactEMailClick()
{
    if (!contacts_->isEmpty()) ledger::openAddress(ledger::partyMailUrl(contacts_->asString(QStringLiteral("EMail"))));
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
    return MasterRecordForm::eventFilter(watched, event);
}

void TfrmVendor::showEvent(QShowEvent* event)
{
    if (firstShow_) {
        firstShow_ = false;
        // The contacts page holds 15 rows above its buttons, and every column of the grid.
        int columns = 2 * gridContacts->frameWidth() + gridContacts->verticalScrollBar()->sizeHint().width();
        for (int col = 0; col < 4; ++col) columns += gridContacts->columnWidth(col);
        auto gridHeight = [this](int rows) {
            return rows * gridContacts->verticalHeader()->defaultSectionSize()
                   + gridContacts->horizontalHeader()->sizeHint().height() + 2 * gridContacts->frameWidth();
        };
        // 14 rows instead when 15 would leave more than 35 pixels free below the address page's last field.
        gridContacts->setMinimumSize(columns, gridHeight(15));
        QWidget* contactsPage = PageControl1->widget(2);
        QWidget* addressPage = PageControl1->widget(0);
        const int rows = contactsPage->sizeHint().height() - addressPage->sizeHint().height() > 35 ? 14 : 15;
        gridContacts->setMinimumSize(columns, gridHeight(rows));
        resize(std::max(width(), sizeHint().width()), sizeHint().height());
        gridContacts->setMinimumSize(0, 0);
    }
    MasterRecordForm::showEvent(event);
    PageControl1->setCurrentIndex(0);
    editVendorNo->setFocus();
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
