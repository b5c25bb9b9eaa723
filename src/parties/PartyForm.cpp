/*
 * The vendor and customer master form and its contact form, built on the shared master record
 * form. PartyForm builds its address, contacts and notes pages from a Description and binds text
 * edits to fields. Lookup combos and number edits store their values through setField.
 * recordChanged refreshes the title, the address buttons, the numbers and the combos; typing_
 * keeps it off the text of the edit being typed in. The contacts page reads its own cursor on the
 * contact table, ranged to the party's ID, and locateContact narrows it again whenever the party
 * changes.
 */
#include "parties/PartyForm.h"
#include "database/LookupSources.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/CurrenciesForm.h"
#include "parties/PartyContact.h"
#include "parties/TermsFields.h"
#include "parties/PersonForm.h"
#include "parties/PartyListForm.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ModuleWindows.h"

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
#include <QValidator>

namespace kt7::parties {
namespace {

const QString kWebPage = QStringLiteral("WebPage");
const QString kCurrencyID = QStringLiteral("CurrencyID");
const QString kContactID = QStringLiteral("ContactID");

// Turns every input to upper case and accepts it as typed; it is given to the zip code edit.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The contact row's display name, from its first and last name as contactFullName joins them.
QString nameOf(const db::Table& contact)
{
    return contactFullName(contact.asString(QStringLiteral("FirstName")), contact.asString(QStringLiteral("LastName")));
}

} // namespace

// Sets the rules the master record form runs on OK: check, save, after save and record changed.
PartyContactForm::PartyContactForm(const Description& description, QWidget* parent)
    : PersonForm(description.person, parent), idField_(description.idField)
{
    checkRule = [this] { return checkContactFields(table()); };
    // Posts the contact and reports the ContactID read back after the post; this rule never
    // refuses on its own.
    saveRule = [this](qint64& id) {
        table().post();
        id = table().asInteger(kContactID);
        return Decision::allow();
    };
    const QString partyFormName = description.partyFormName;
    // The party's ID is read from the contact row's idField_ at save time and passed with the new
    // contact's ID. Every open party form of that party then moves its grid to the saved contact.
    afterSave = [this, partyFormName](qint64 contactId) {
        PartyForm::showSavedContact(partyFormName, table().asInteger(idField_), int(contactId));
    };
    recordChanged = [this] {
        const QString full = fullName();
        // For example "New Contact at <party name>" while both names are empty, otherwise the
        // contact's full name.
        setWindowTitle((full.isEmpty() ? QStringLiteral("New Contact") : full) + QStringLiteral(" at ") + partyName);
        showButtons();
    };
    loadControls();
}

void PartyContactForm::newContact()
{
    // partyId must be set before this call, because it becomes the new row's link to its party;
    // openContactForm sets it first.
    startInsert();
    table().setValue(idField_, partyId);
    loadControls();
}

bool PartyContactForm::openContact(int contactId) { return locate(kContactID, contactId); }

// A contactId of 0 opens an empty new contact; any other ID must be found. Otherwise the form, not
// yet shown, is deleted and false is returned.
bool PartyForm::openContactForm(int contactId)
{
    PartyContactForm* form = newContactForm();
    form->partyName = table().asString(d_.kind->nameField);
    form->partyId = partyId();
    if (contactId == 0) {
        form->newContact();
    } else if (!form->openContact(contactId)) {
        delete form;
        return false;
    }
    form->show();
    return true;
}

// Opens the kind's table (its name plus ".DAT") and builds the empty pages. The build methods fill
// them later through page(), which needs PageControl1 set here.
PartyForm::PartyForm(Description description, QWidget* parent)
    : MasterRecordForm(description.kind->table + QStringLiteral(".DAT"), datasetOf(description.kind->table), parent),
      d_(std::move(description))
{
    ui::registerWindow(this, d_.windowName);
    setWindowTitle(d_.title);
    PageControl1 = makePages(d_.pages);
    setRules();
}

PartyForm::~PartyForm() = default;

void PartyForm::setRules()
{
    checkRule = [this] {
        // Text that a number field could not read refuses the save before the party's own checks
        // run. The refusal carries the field, so that its edit takes the focus.
        if (!refusedNumbers_.isEmpty()) { // typed text that the field does not take
            const auto first = refusedNumbers_.cbegin();
            return Decision::refuse(first.value(), first.key());
        }
        const Decision d = checkPartyFields(table(), *d_.kind);
        // A refusal refills the combos, so that the terms page's combos show their current lists.
        if (!d) fillCombos(); // the terms page's combos can show
        return d;
    };
    saveRule = [this](qint64& id) {
        const Decision d = saveParty(table(), *d_.kind, &id);
        // After a refused save the combos are refilled only when the description asks for it.
        if (!d && d_.refillOnSaveRefusal) fillCombos();
        return d;
    };
    const QString listName = d_.listName;
    afterSave = [listName](qint64 id) {
        // When the list window is open it moves to the saved party; otherwise nothing happens.
        if (auto* list = ui::findWindow<PartyListForm>(listName)) list->locateParty(int(id));
    };
    const QString newTitle = QStringLiteral("New ") + d_.title;
    recordChanged = [this, newTitle] {
        const QString name = table().asString(d_.kind->nameField);
        // "New <title>" is shown only while inserting with an empty name; otherwise the party's
        // name is shown, even when that name is empty.
        setWindowTitle(table().state() == db::Table::State::Insert && name.isEmpty() ? newTitle : name);
        showAddress();
        // While a number edit is storing its own text, its text is not rewritten from the field.
        if (!typing_) showNumbers();
        showCombos();
    };
}

bool PartyForm::newParty()
{
    db::Database& db = table().database();
    // Reserves a number and an ID for the new party, trying up to PartyAllocationAttempts times;
    // when none is found the kind's message is shown and no insert starts.
    const std::optional<PartyIdentity> identity = allocatePartyIdentity(db, *d_.kind, PartyAllocationAttempts);
    if (!identity) {
        ui::messageDlg(d_.kind->allocationMessage, ui::DlgType::Error, ui::OK);
        return false;
    }
    startInsert();
    table().setValue(d_.kind->numberField, identity->number);
    table().setValue(d_.kind->idField, identity->id);
    db::Table company(db, QStringLiteral("Company.DAT"));
    company.open();
    // The company's default currency is used only when the company table has a row and its ID
    // there is above 0.
    if (!company.isEmpty() && company.asInteger(QStringLiteral("DefaultCurrencyID")) > 0)
        table().setValue(kCurrencyID, company.asInteger(QStringLiteral("DefaultCurrencyID")));
    // The description's defaults are set after the currency, so a default for CurrencyID replaces
    // the company's.
    for (auto it = d_.newDefaults.cbegin(); it != d_.newDefaults.cend(); ++it) table().setValue(it.key(), it.value());
    loadControls();
    // The contacts cursor is narrowed to the new party's ID, which has no contacts yet.
    locateContact(0);
    return true;
}

bool PartyForm::openParty(int partyId)
{
    const bool found = locate(d_.kind->idField, partyId);
    // The contacts are re-ranged even when the party was not found, so the grid always follows the
    // row the table is on.
    locateContact(0);
    return found;
}

// Each combo is kept with its field, so that showCombos and focusRefused can find it.
void PartyForm::addLookup(ui::LookupCombo* combo, const QString& field, const ui::LookupSource& source)
{
    lookups_.append({combo, field});
    // A row chosen, or given up by Delete (none).
    connect(combo, &ui::LookupCombo::keyChosen, this, [this, combo, field] {
        guarded([&] {
            // A currency goes through setCurrency's check against the party's existing use; every
            // other field is stored directly.
            if (field == kCurrencyID) setCurrency(combo->chosenKey());
            else setLookup(field, combo->chosenKey());
        });
    });
    // Delete in the combo chooses no row, and the field is then stored as null.
    combo->setNoneByDelete(true);
    ui::fillLookup(combo, table().database(), source);
}

void PartyForm::fillCombos()
{
    for (const Lookup& l : lookups_) ui::refillLookup(l.combo);
    showCombos();
}

void PartyForm::showCombos()
{
    for (const Lookup& l : lookups_) {
        const QVariant v = table().value(l.field);
        // The value is chosen as an int, and null chooses nothing.
        l.combo->chooseKey(v.isNull() ? QVariant() : QVariant(v.toInt()));
    }
}

void PartyForm::setCurrency(const QVariant& currencyId)
{
    // A null or 0 key both clear the currency. An unchanged value does nothing, so choosing the
    // current currency asks no question.
    const QVariant id = currencyId.isNull() || currencyId.toInt() == 0 ? QVariant() : currencyId;
    if (id == table().value(kCurrencyID)) return;
    // Only a party already saved is asked whether its currency may change; while inserting the
    // change is always taken.
    if (table().state() != db::Table::State::Insert && !ui::accept(mayChangePartyCurrency(table().database(), *d_.kind, partyId()), this)) {
        showCombos(); // the party keeps its currency
        return;
    }
    setField(kCurrencyID, id);
    showCombos();
}

void PartyForm::setLookup(const QString& field, const QVariant& value)
{
    // Same rules as setCurrency (0 or null stored as null, an unchanged value ignored), with no
    // check.
    const QVariant id = value.isNull() || value.toInt() == 0 ? QVariant() : value;
    if (id == table().value(field)) return;
    setField(field, id);
    showCombos();
}

void PartyForm::addNumber(QLineEdit* edit, const QString& field, const ui::NumberField& typed)
{
    numbers_.append({edit, field, typed});
    // The field's refusal (from checkRule) then focuses this edit.
    setFieldControl(field, edit); // a refusal of its typed text focuses it
    // The lambda takes a copy, since later appends to numbers_ can move its elements.
    const Number number = numbers_.last();
    connect(edit, &QLineEdit::textEdited, this, [this, number](const QString& text) { numberEdited(number, text); });
}

void PartyForm::showNumbers()
{
    // Each edit is rewritten from its field, so typed text that was refused is dropped together
    // with its refusal.
    refusedNumbers_.clear();
    for (const Number& n : numbers_) {
        const QVariant v = table().value(n.field);
        QString text;
        if (!v.isNull()) {
            // Whole numbers show as integers and amounts as Money with the "0.00#" pattern; any
            // other kind uses formatFloat's default. A null field shows an empty edit.
            if (n.typed.kind == ui::NumberKind::WholeNumber) text = QString::number(v.toInt());
            else if (n.typed.kind == ui::NumberKind::Amount) text = report::formatFloat(QStringLiteral("0.00#"), v.value<Money>());
            else text = report::formatFloat(QString(), v.toDouble());
        }
        n.edit->setText(text);
    }
}

void PartyForm::numberEdited(const Number& number, const QString& text)
{
    // Each kind has its own reader. Text that reads to no value and gives no error leaves v
    // invalid, and the field is stored as null.
    QVariant v;
    QString refusal;
    if (number.typed.kind == ui::NumberKind::WholeNumber) {
        const auto r = ui::readWholeNumber(text, number.typed);
        refusal = r.error;
        if (r.value) v = *r.value;
    } else if (number.typed.kind == ui::NumberKind::Amount) {
        const auto r = ui::readAmount(text, number.typed);
        refusal = r.error;
        if (r.value) v = QVariant::fromValue(*r.value);
    } else {
        const auto r = ui::readNumber(text, number.typed);
        refusal = r.error;
        if (r.value) v = *r.value;
    }
    if (!refusal.isEmpty()) {
        refusedNumbers_.insert(number.field, refusal); // kept until it reads; saving refuses it
        // The record is being changed all the same (the field keeps its value
        // meanwhile), so that OK checks it and closing asks about it.
        typing_ = true;
        // The field is stored with the value it already has, only to mark the record changed.
        setField(number.field, table().value(number.field));
        typing_ = false;
        return;
    }
    refusedNumbers_.remove(number.field);
    typing_ = true;
    // typing_ keeps recordChanged from putting the formatted value back into the edit while the
    // user types.
    setField(number.field, v);
    typing_ = false;
}

void PartyForm::focusRefused(const QString& field)
{
    QWidget* w = controlOf(field);
    // A lookup field focuses its combo instead of any bound control.
    for (const Lookup& l : lookups_)
        if (l.field == field) w = l.combo;
    focusControl(w);
}

// table() is not const, hence the const_cast; this is the party's own ID field, not its number.
int PartyForm::partyId() const { return const_cast<PartyForm*>(this)->table().asInteger(d_.kind->idField); }

QWidget* PartyForm::page(const QString& name) const
{
    // A page is found by objectName; an unknown name gives nullptr, which the build methods then
    // use as a parent.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->objectName() == name) return PageControl1->widget(i);
    return nullptr;
}

QLineEdit* PartyForm::newEdit(QWidget* parent, const char* name, const QString& hint)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    e->setPlaceholderText(hint);
    // The hint is also the accessible name, because the address lines have no labels.
    e->setAccessibleName(hint); // the address lines have no label of their own
    return e;
}

void PartyForm::newAddressEdits(QWidget* parent, const QString& prefix, const std::array<QLineEdit**, 6>& edits)
{
    static const std::array<std::pair<const char*, const char*>, 6> parts = {{{"AddressLine1", "Address line 1"},
                                                                              {"AddressLine2", "Address line 2"},
                                                                              {"City", "City"},
                                                                              {"StateProv", "State/Province/County"},
                                                                              {"ZipCode", "Zip code"},
                                                                              {"Country", "Country"}}};
    // The names join the prefix and the part: the prefix "edit" gives "editAddressLine1" ...
    // "editCountry". The edits are written through the six pointers in this order.
    for (std::size_t i = 0; i < parts.size(); ++i)
        *edits[i] = newEdit(parent, qPrintable(prefix + QString::fromLatin1(parts[i].first)), QString::fromLatin1(parts[i].second));
    QLineEdit* zipCode = *edits[4];
    // Index 4 is the zip code, which is kept upper case.
    zipCode->setValidator(upperCase(zipCode));
}

QToolButton* PartyForm::sideButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    // Clicking the button does not take focus from the edit beside it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* PartyForm::withButton(QWidget* control, QToolButton* button)
{
    // The box takes the control's parent, and the control gets all the extra width beside its
    // button.
    auto* box = new QWidget(control->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    row->addWidget(button);
    return box;
}

void PartyForm::addTermsRows(QWidget* parent, QFormLayout* rows, const QStringList& hints, int width)
{
    // Hints are read by index, and a missing one is an empty string. The placeholder is cleared,
    // but the tooltip keeps the hint.
    editDiscPC = newEdit(parent, "editDiscPC", hints.value(0));
    editDiscPC->setPlaceholderText({});
    editDiscPC->setMaximumWidth(ui::scaled(width, shell::ScaleFactor()));
    editDiscPC->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}([.,][0-9]{0,4})?")), editDiscPC));
    addNumber(editDiscPC, QStringLiteral("DiscPC"), discountPercentField());
    editDiscDays = newDaysEdit(parent, "editDiscDays", hints.value(1), QStringLiteral("DiscDays"), QStringLiteral("Discount days"), width);
    editNetDays = newDaysEdit(parent, "editNetDays", hints.value(2), QStringLiteral("NetDays"), QStringLiteral("Net days"), width);
    rows->addRow(QStringLiteral("Discount %:"), editDiscPC);
    rows->addRow(QStringLiteral("Discount days:"), editDiscDays);
    rows->addRow(QStringLiteral("Net days:"), editNetDays);
}

QLineEdit* PartyForm::newDaysEdit(QWidget* parent, const char* name, const QString& hint, const QString& field, const QString& caption,
                                  int width)
{
    QLineEdit* e = newEdit(parent, name, hint);
    e->setPlaceholderText({});
    e->setMaximumWidth(ui::scaled(width, shell::ScaleFactor()));
    // An optional minus and up to 4 digits, read as a whole number.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}")), e));
    addNumber(e, field, {.caption = caption, .kind = ui::NumberKind::WholeNumber});
    return e;
}

void PartyForm::addCurrencyLookup(QWidget* parent)
{
    cboCurrency = new ui::LookupCombo(parent);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    btnCurrency = sideButton(parent, "btnCurrency", QStringLiteral("..."), QStringLiteral("Currencies"));
    addLookup(cboCurrency, kCurrencyID, database::lookups::currencies());
    // The "..." button opens the currencies window on the party's current currency.
    connect(btnCurrency, &QToolButton::clicked, this, [this] { guarded([this] { btnCurrencyClick(); }); });
}

void PartyForm::btnCurrencyClick() { ledger::showCurrencies(table().asInteger(kCurrencyID)); }

QValidator* PartyForm::upperCase(QObject* parent) { return new UpperCaseValidator(parent); }

// Every click and menu command goes through runCommand, so a failure in one is handled in one
// place.
void PartyForm::guarded(const std::function<void()>& fn) { ui::runCommand(fn); }

void PartyForm::buildAddressPage()
{
    QWidget* address = page(QStringLiteral("tabAddress"));
    editPartyNo = newEdit(address, qPrintable(d_.numberEditName), {});
    // The number edit is narrowed only when the description gives a maximum length above 0.
    if (d_.numberMaxLength > 0) ui::limitToWidth(editPartyNo, d_.numberMaxLength);
    editPartyName = newEdit(address, qPrintable(d_.nameEditName), {});
    newAddressEdits(address, QStringLiteral("edit"),
                    {&editAddressLine1, &editAddressLine2, &editCity, &editStateProv, &editZipCode, &editCountry});
    editPhone = newEdit(address, "editPhone", QStringLiteral("Main phone"));
    editFax = newEdit(address, "editFax", QStringLiteral("Main fax"));
    editContact = newEdit(address, "editContact", QStringLiteral("Main contact"));
    editEMail = newEdit(address, "editEMail", QStringLiteral("Main E-Mail address"));
    editWebPage = newEdit(address, "editWebPage", {});
    ui::limitToWidth(editWebPage, 30);
    chkSuspended = new QCheckBox(QStringLiteral("Suspended"), address);
    chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    chkSuspended->setToolTip(QStringLiteral("Check here to prevent further invoices from being entered"));
    btnPhone = sideButton(address, "btnPhone", QStringLiteral("Dial"), QStringLiteral("Dial the main phone"));
    btnEMail = sideButton(address, qPrintable(d_.mailButtonName), QStringLiteral("Mail"), QStringLiteral("Send E-Mail"));
    btnWebPage = sideButton(address, "btnWebPage", QStringLiteral("Open"), QStringLiteral("Open the web page"));

    auto* a = new QGridLayout(address);
    int r = 0;
    // A label in column 0 with its buddy spanning columns 1 to 3, then on to the next row.
    auto row = [&](const QString& label, QWidget* w) {
        auto* l = new QLabel(label, address);
        l->setBuddy(w);
        a->addWidget(l, r, 0);
        a->addWidget(w, r, 1, 1, 3);
        ++r;
    };
    auto* numberBox = new QWidget(address);
    auto* nb = new QHBoxLayout(numberBox);
    nb->setContentsMargins(0, 0, 0, 0);
    nb->addWidget(editPartyNo);
    nb->addStretch(1);
    nb->addWidget(chkSuspended);
    editPartyNo->setMaximumWidth(ui::scaled(90, shell::ScaleFactor()));
    row(d_.numberCaption, numberBox);
    row(QStringLiteral("Name:"), editPartyName);
    row(QStringLiteral("Address:"), editAddressLine1);
    // The second address line and the city/state and zip/country pairs have no label of their own.
    // Columns 1 and 2 share the width equally, as set below.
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

    // The web page is not bound like the other edits: its text is stored through webPageToStore
    // and shown by showAddress.
    connect(editWebPage, &QLineEdit::textEdited, this, [this](const QString& text) { editWebPageChange(text); });
    connect(btnPhone, &QToolButton::clicked, this, [this] { guarded([this] { btnPhoneClick(); }); });
    connect(btnEMail, &QToolButton::clicked, this, [this] { guarded([this] { btnEMailClick(); }); });
    connect(btnWebPage, &QToolButton::clicked, this, [this] { guarded([this] { btnWebPageClick(); }); });
}

void PartyForm::buildContactsPage()
{
    QWidget* contacts = page(QStringLiteral("tabContacts"));
    // The contacts have their own cursor on the company database. Its range of 0 to 0 shows only
    // rows keyed 0 until locateContact sets the party's ID.
    contacts_ = std::make_unique<db::Table>(database::company(), d_.kind->contactTable + QStringLiteral(".DAT"));
    contacts_->setIndex(d_.contactIndex);
    contacts_->setRange({0}, {0});
    contacts_->open();
    gridContacts = new ui::CursorGrid(contacts);
    gridContacts->setObjectName(d_.contactGridName);
    gridContacts->bind(
        contacts_.get(),
        {QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("JobTitle"), QStringLiteral("BusinessPhone")},
        {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Job Title"), QStringLiteral("Phone")});
    const double s = shell::ScaleFactor();
    // Only the columns that contactWidths covers get a set width.
    for (int c = 0; c < d_.contactWidths.size(); ++c) gridContacts->setColumnWidth(c, ui::scaled(d_.contactWidths[c], s));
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
    // Menu commands run through guarded. The action is returned, so phone and mail can be enabled
    // by contactsChanged.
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
        // The phone and mail items are enabled for the current contact before the menu pops up.
        contactsChanged();
        contactMenu->popup(gridContacts->viewport()->mapToGlobal(at));
    });
    connect(gridContacts, &ui::CursorGrid::rowActivated, this, [this] { guarded([this] { btnEditContactClick(); }); });
    connect(btnNewContact, &QPushButton::clicked, this, [this] { guarded([this] { btnNewContactClick(); }); });
    connect(btnEditContact, &QPushButton::clicked, this, [this] { guarded([this] { btnEditContactClick(); }); });
    connect(btnDeleteContact, &QPushButton::clicked, this, [this] { guarded([this] { btnDeleteContactClick(); }); });
    connect(gridContacts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { contactsChanged(); });
}

void PartyForm::buildNotesPage() { parties::buildNotesPage(this, page(QStringLiteral("tabNotes")), memoNotes, mnuWordWrap); }

void PartyForm::finishLayout() { layOutPages(PageControl1, d_.helpContext); }

void PartyForm::bindAddress()
{
    const QList<QPair<QLineEdit*, QString>> texts = {
        {editPartyNo, d_.kind->numberField},
        {editPartyName, d_.kind->nameField},
        {editAddressLine1, QStringLiteral("AddressLine1")},
        {editAddressLine2, QStringLiteral("AddressLine2")},
        {editCity, QStringLiteral("City")},
        {editStateProv, QStringLiteral("StateProv")},
        {editZipCode, QStringLiteral("ZipCode")},
        {editCountry, QStringLiteral("Country")},
        {editPhone, QStringLiteral("Phone")},
        {editFax, QStringLiteral("Fax")},
        {editContact, QStringLiteral("Contact")},
        {editEMail, QStringLiteral("EMail")},
    };
    // Each edit is bound to its field by name. WebPage is left out, as noted where it is
    // connected.
    for (const auto& [e, field] : texts) bindText(e, field);
    bindCheck(chkSuspended, QStringLiteral("Suspended"));
    bindMemo(memoNotes, QStringLiteral("Notes"));
}

void PartyForm::showAddress()
{
    // The web page edit is not rewritten while its own text is being stored.
    if (!typing_) editWebPage->setText(table().asString(kWebPage));
    // Each button is enabled only when its field holds text.
    btnPhone->setEnabled(!table().asString(QStringLiteral("Phone")).isEmpty());
    btnEMail->setEnabled(!table().asString(QStringLiteral("EMail")).isEmpty());
    btnWebPage->setEnabled(!table().asString(kWebPage).isEmpty());
}

void PartyForm::editWebPageChange(const QString& text)
{
    typing_ = true;
    setField(kWebPage, webPageToStore(text));
    typing_ = false;
}

void PartyForm::btnPhoneClick()
{
    const QString phone = table().asString(QStringLiteral("Phone"));
    // An empty phone dials nothing. The dialer gets the party's name with the number.
    if (!phone.isEmpty()) dialPhone(table().asString(d_.kind->nameField), phone);
}

void PartyForm::btnEMailClick() { openAddress(partyMailUrl(table().asString(QStringLiteral("EMail")))); }

void PartyForm::btnWebPageClick() { openAddress(partyWebUrl(table().asString(kWebPage))); }

void PartyForm::showSavedContact(const QString& windowName, int partyId, int contactId)
{
    // Windows are matched by name: the form's own name, or that name followed by "_" and more.
    // Only the ones showing the same party are moved.
    for (QWidget* w : ui::windowsInCreationOrder()) {
        const QString name = w->objectName();
        if (name != windowName && !name.startsWith(windowName + QLatin1Char('_'))) continue;
        auto* form = qobject_cast<PartyForm*>(w);
        if (!form || form->partyId() != partyId) continue;
        try {
            form->locateContact(contactId);
        } catch (...) { // positioning is a courtesy
        }
    }
}

void PartyForm::locateContact(int contactId)
{
    const int id = partyId();
    // The range and refresh make the grid show the party's contacts after a party change, a save
    // or a delete.
    contacts_->setRange({id}, {id});
    contacts_->refresh();
    // A contactId of 0, or an ID no longer found, leaves the grid on the first contact.
    if (contactId == 0 || !ui::locateRow(*contacts_, db::Filter::eq(kContactID, contactId))) contacts_->first();
    gridContacts->reload();
    contactsChanged();
}

void PartyForm::contactsChanged()
{
    // Phone and mail are offered only when there is a contact with a business phone or mail
    // address.
    const bool any = !contacts_->isEmpty();
    popContactPhone->setEnabled(any && !contacts_->asString(QStringLiteral("BusinessPhone")).isEmpty());
    popContactEMail->setEnabled(any && !contacts_->asString(QStringLiteral("EMail")).isEmpty());
}

void PartyForm::btnNewContactClick()
{
    gridContacts->setFocus();
    // A contact names its party by ID, so a new party must be saved first. A No, a refused check
    // or a refused save opens no contact form.
    if (table().state() == db::Table::State::Insert) {
        if (ui::messageDlg(d_.saveFirstQuestion, ui::DlgType::Confirmation, ui::Yes | ui::No) != ui::Yes) return;
        qint64 id = 0;
        if (!acceptDecision(checkRule()) || !acceptDecision(saveRule(id))) return;
        if (afterSave) guarded([&] { afterSave(id); });
        loadControls();
        // The contacts are re-ranged to the ID the party was just saved with.
        locateContact(0);
    }
    openContactForm(0);
}

void PartyForm::btnEditContactClick()
{
    // With no contacts, Edit acts as New.
    if (contacts_->isEmpty()) {
        btnNewContactClick();
        return;
    }
    gridContacts->setFocus();
    // When the contact can no longer be opened, the grid is reloaded from the table.
    if (!openContactForm(contacts_->asInteger(kContactID))) locateContact(0);
}

void PartyForm::btnDeleteContactClick()
{
    if (contacts_->isEmpty()) return;
    const QString name = nameOf(*contacts_);
    if (ui::messageDlg(QStringLiteral("Delete '") + name + QStringLiteral("'?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK)
        return;
    // The grid is re-ranged only when runEdit reports that the delete went through.
    if (shell::runEdit(
            datasetOf(d_.kind->contactTable), [this] { contacts_->remove(); }, [this] { contacts_->refresh(); }))
        locateContact(0);
}

void PartyForm::popContactPhoneClick()
{
    if (contacts_->isEmpty()) return;
    const QString phone = contacts_->asString(QStringLiteral("BusinessPhone"));
    // A contact with no business phone dials nothing.
    if (!phone.isEmpty()) dialPhone(nameOf(*contacts_), phone);
}

void PartyForm::popContactEMailClick()
{
    if (!contacts_->isEmpty()) openAddress(partyMailUrl(contacts_->asString(QStringLiteral("EMail"))));
}

void PartyForm::showEvent(QShowEvent* event)
{
    // The sizing below runs on the first show only, so the user's later resizing is kept.
    if (firstShow_) {
        firstShow_ = false;
        // The contacts page holds 15 rows above its buttons, and every column of the grid.
        int columns = 2 * gridContacts->frameWidth() + gridContacts->verticalScrollBar()->sizeHint().width();
        for (int col = 0; col < 4; ++col) columns += gridContacts->columnWidth(col);
        auto gridHeight = [this](int rows) {
            return rows * gridContacts->verticalHeader()->defaultSectionSize() + gridContacts->horizontalHeader()->sizeHint().height()
                   + 2 * gridContacts->frameWidth();
        };
        // 14 rows instead when 15 would leave more than 35 pixels free below the address page's last field.
        gridContacts->setMinimumSize(columns, gridHeight(15));
        QWidget* contactsPage = page(QStringLiteral("tabContacts"));
        QWidget* addressPage = page(QStringLiteral("tabAddress"));
        // For example, page hints of 420 and 380 differ by 40, more than 35, so 14 rows are used.
        // The contacts page is measured while the 15-row minimum is in force.
        const int rows = contactsPage->sizeHint().height() - addressPage->sizeHint().height() > 35 ? 14 : 15;
        gridContacts->setMinimumSize(columns, gridHeight(rows));
        resize(std::max(width(), sizeHint().width()), sizeHint().height());
        // The minimum is released after the resize, so the window can still be made smaller.
        gridContacts->setMinimumSize(0, 0);
    }
    records::MasterRecordForm::showEvent(event);
    // Every show starts on the first page with the number edit focused.
    PageControl1->setCurrentIndex(0);
    editPartyNo->setFocus();
}

PartyForm* showPartyForm(const QString& right, int partyId, const std::function<PartyForm*()>& create)
{
    // A party ID of 0, or a user without the right, opens nothing and returns nullptr.
    if (partyId == 0 || !shell::commandAllowed(right, QString())) return nullptr;
    ui::BusyCursor busy;
    PartyForm* form = create();
    // A party that cannot be found gets no window; the unshown form is deleted.
    if (!form->openParty(partyId)) {
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

} // namespace kt7::parties
