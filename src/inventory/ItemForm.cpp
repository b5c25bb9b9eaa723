/*
 * The item edit form over Item.DAT, built on MasterRecordForm, which loads the record into the
 * bound controls and writes edits back to fields. The constructor builds three pages, binds each
 * control to its field and plugs the item rules into the form's hooks: checkItem before saving,
 * saveItem for the write, and locating the saved ID in an open items list afterwards. Type and
 * sub-account combos are filled once from lookup sources and re-selected from the record by
 * showReferences on every record change. Money edits switch between an editing format and a
 * display format on focus through the event filter. newItem and copyItem reserve an item number
 * before inserting, and copyItem runs its checks before taking a number.
 */
#include "inventory/ItemForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Help.h"

#include "inventory/ItemRules.h"
#include "inventory/ItemTypesForm.h"
#include "inventory/ItemsForm.h"
#include "ledger/AccountNumberEdit.h"
#include "ledger/GLAccountRules.h"
#include "platform/db/DbError.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::inventory {
namespace {

const QString kDescription = QStringLiteral("ItemDescription");
const QString kType = QStringLiteral("ItemTypeID");
const QString kTaxCodes = QStringLiteral("TaxCodes");

// One GL account row on the GL Accounts page; the prefix builds its field names, e.g. "COGS" gives
// COGSGLAccountID and COGSSubAccount1ID to COGSSubAccount3ID.
struct AccountRow {
    const char* prefix;
    const char* label;
    const char* controlName; // edit<name>, cbo<name>, btn<name>
};
const AccountRow kAccountRows[] = {{"Sales", "Sales:", "SalesGLAccount"},
                                   {"COGS", "Cost of Goods Sold:", "COGSGLAccount"},
                                   {"Inventory", "Inventory:", "InventoryGLAccount"}};

// "Sales" gives "SalesGLAccountID".
QString accountField(const QString& prefix) { return prefix + QStringLiteral("GLAccountID"); }

} // namespace

TfrmItem::TfrmItem(QWidget* parent) : MasterRecordForm(QStringLiteral("Item.DAT"), QStringLiteral("tblItem"), parent)
{
    ui::registerWindow(this, QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("Item"));
    PageControl1 = makePages({{QStringLiteral("tabGeneral"), QStringLiteral("General")},
                              {QStringLiteral("tabGLAccounts"), QStringLiteral("GL Accounts")},
                              {QStringLiteral("tabNotes"), QStringLiteral("Notes")}});
    QWidget* general = PageControl1->widget(0);
    QWidget* glAccounts = PageControl1->widget(1);
    QWidget* notes = PageControl1->widget(2);

    // General.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    editItemNo = new QLineEdit(general);
    named(editItemNo, "editItemNo");
    chkSuspended = new QCheckBox(QStringLiteral("Suspended"), general);
    named(chkSuspended, "chkSuspended");
    chkSuspended->setToolTip(QStringLiteral("Check here to prevent further transactions from being entered"));
    editItemDescription = new QLineEdit(general);
    named(editItemDescription, "editItemDescription");
    cboItemType = new ui::LookupCombo(general);
    named(cboItemType, "cboItemType");
    btnItemType = new QToolButton(general);
    named(btnItemType, "btnItemType");
    btnItemType->setText(QStringLiteral("..."));
    editUnitPrice = new QLineEdit(general);
    named(editUnitPrice, "editUnitPrice");
    editTaxCodes = new QLineEdit(general);
    named(editTaxCodes, "editTaxCodes");
    editTaxCodes->setToolTip(QStringLiteral("Applicable taxes.  example: PG  (PST and GST)"));
    // Up to three letters of either case; "PGX" is accepted, while "PG1" or a fourth letter is
    // refused as it is typed.
    editTaxCodes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), editTaxCodes));
    editWgtAvgCost = new QLineEdit(general);
    named(editWgtAvgCost, "editWgtAvgCost");
    editWgtAvgCost->setToolTip(QStringLiteral("Weighted Average Cost (calculated automatically)"));
    chkReadOnly = new QCheckBox(QStringLiteral("Read Only"), general);
    named(chkReadOnly, "chkReadOnly");
    editStandardCost = new QLineEdit(general);
    named(editStandardCost, "editStandardCost");

    auto* noRow = new QHBoxLayout;
    noRow->addWidget(editItemNo, 1);
    noRow->addSpacing(12);
    noRow->addWidget(chkSuspended);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(cboItemType, 1);
    typeRow->addWidget(btnItemType);
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(editWgtAvgCost, 1);
    costRow->addSpacing(12);
    costRow->addWidget(chkReadOnly);
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Item no.:"), noRow);
    g->addRow(QStringLiteral("Description:"), editItemDescription);
    g->addRow(QStringLiteral("Item Type:"), typeRow);
    g->addRow(QStringLiteral("Unit Price:"), editUnitPrice);
    g->addRow(QStringLiteral("Tax Codes:"), editTaxCodes);
    g->addRow(QStringLiteral("Wgt Avg Cost:"), costRow);
    g->addRow(QStringLiteral("Standard Cost:"), editStandardCost);

    // GL Accounts: one row per account, its three sub-accounts below it.
    auto* a = new QGridLayout(glAccounts);
    int gridRow = 0;
    for (const AccountRow& r : kAccountRows) {
        const QString prefix = QString::fromLatin1(r.prefix);
        auto* acc = new ledger::AccountNumberEdit(glAccounts);
        bindAccount(acc, QString::fromLatin1(r.controlName), accountField(prefix));
        accounts_.insert(prefix, acc);
        a->addWidget(new QLabel(QString::fromLatin1(r.label), glAccounts), gridRow, 0);
        a->addWidget(acc, gridRow, 1, 1, 3);
        ++gridRow;
        a->addWidget(new QLabel(QStringLiteral("Subaccounts:"), glAccounts), gridRow, 0);
        for (int d = 1; d <= 3; ++d) {
            // The field name ends in the digit and "ID", e.g. "InventorySubAccount3ID";
            // fillSubAccounts reads the dimension back from the third character from the end.
            const QString subField = prefix + QStringLiteral("SubAccount%1ID").arg(d);
            auto* combo = new ui::LookupCombo(glAccounts);
            combo->setObjectName(QStringLiteral("cbo") + prefix + QStringLiteral("SubAccount%1").arg(d));
            combo->showColumns(0, 0, false);
            // A sub-account chosen, or given up by Delete.
            combo->setNoneByDelete(true);
            // The chosen key, or none after Delete, is written straight to the record field.
            connect(combo, &ui::LookupCombo::keyChosen, this, [this, combo, subField] { setField(subField, combo->chosenKey()); });
            subAccounts_.insert(subField, combo);
            // Registering the combo as the field's control lets the base form tie the field to
            // this widget.
            setFieldControl(subField, combo);
            a->addWidget(combo, gridRow, d);
        }
        ++gridRow;
    }
    a->setColumnStretch(1, 1);
    a->setColumnStretch(2, 1);
    a->setColumnStretch(3, 1);
    // The empty row below the last sub-accounts takes the spare height, so the rows stay packed at
    // the top.
    a->setRowStretch(gridRow, 1);

    memoNotes = new QPlainTextEdit(notes);
    named(memoNotes, "memoNotes");
    auto* n = new QVBoxLayout(notes);
    n->addWidget(memoNotes);

    layOutPages(PageControl1, 710);
    // Each account edit is given the form's Cancel button.
    for (ledger::AccountNumberEdit* acc : std::as_const(accounts_)) acc->setCancelButton(btnCancel);

    bindText(editItemNo, QStringLiteral("ItemNo"));
    bindText(editItemDescription, kDescription);
    bindText(editTaxCodes, kTaxCodes);
    bindCheck(chkSuspended, QStringLiteral("Suspended"));
    bindMemo(memoNotes, QStringLiteral("Notes"));
    bindMoney(editUnitPrice, QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"));
    bindMoney(editWgtAvgCost, QStringLiteral("WgtAvgCost"), QStringLiteral("Wgt Avg Cost"));
    bindMoney(editStandardCost, QStringLiteral("StandardCost"), QStringLiteral("Standard Cost"));
    // textEdited fires only for user edits, and setText does not fire it again. The normalised
    // codes are written to both the edit and the field only when they differ from what was typed.
    connect(editTaxCodes, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString codes = normalTaxCodes(text);
        if (codes != text) {
            editTaxCodes->setText(codes);
            setField(kTaxCodes, codes);
        }
    });
    setFieldControl(kType, cboItemType);
    // A type chosen, or given up by Delete.
    cboItemType->setNoneByDelete(true);
    connect(cboItemType, &ui::LookupCombo::keyChosen, this, [this] { setField(kType, cboItemType->chosenKey()); });
    connect(btnItemType, &QToolButton::clicked, this, [this] {
        try {
            btnItemTypeClick();
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
    // The form starts with the cost locked and shaded. The edit is not visible yet, so
    // chkReadOnlyClick gives it no focus here.
    chkReadOnly->setChecked(true);
    chkReadOnlyClick();
    connect(chkReadOnly, &QCheckBox::clicked, this, [this] { chkReadOnlyClick(); });

    checkRule = [this] { return checkItem(table().database(), table()); };
    saveRule = [this](qint64& id) { return saveItem(table(), &id); };
    afterSave = [](qint64 id) {
        // When the items list is open, it moves to the saved item; the ID is narrowed from qint64
        // to int.
        if (auto* list = ui::findWindow<TfrmItems>(QStringLiteral("frmItems"))) list->LocateItemID(int(id));
    };
    recordChanged = [this] {
        const QString description = table().asString(kDescription);
        // A new record with no description yet is titled "New Item"; an existing one takes its
        // description, even when that is empty.
        if (table().state() == db::Table::State::Insert) setWindowTitle(description.isEmpty() ? QStringLiteral("New Item") : description);
        else setWindowTitle(description);
        showReferences();
    };
    fillItemTypes();
    fillSubAccounts();
    loadControls();
}

void TfrmItem::fillItemTypes()
{
    ui::fillLookup(cboItemType, table().database(), database::lookups::itemTypes());
}

void TfrmItem::fillSubAccounts()
{
    for (auto it = subAccounts_.cbegin(); it != subAccounts_.cend(); ++it) {
        // With a key like "SalesSubAccount2ID", size()-3 points at '2', so dimension 2's
        // sub-accounts fill that combo.
        const int dimension = it.key().at(it.key().size() - 3).digitValue();
        ui::LookupCombo* combo = it.value();
        ui::fillLookup(combo, table().database(), database::lookups::subAccounts(dimension));
    }
}

void TfrmItem::showReferences()
{
    const QVariant type = table().value(kType);
    // A null field selects nothing; otherwise the value is passed as an int key, matching the keys
    // chooseKey is given elsewhere.
    cboItemType->chooseKey(type.isNull() ? QVariant() : QVariant(type.toInt()));
    for (auto it = subAccounts_.cbegin(); it != subAccounts_.cend(); ++it) {
        const QVariant id = table().value(it.key());
        it.value()->chooseKey(id.isNull() ? QVariant() : QVariant(id.toInt()));
    }
    for (ledger::AccountNumberEdit* acc : std::as_const(accounts_))
        if (!acc->edit->hasFocus()) acc->refresh();
}

void TfrmItem::bindMoney(QLineEdit* edit, const QString& field, const QString& caption)
{
    // The event filter uses this map to find the field behind a focused or unfocused money edit.
    moneyFields_.insert(edit, field);
    edit->installEventFilter(this);
    bindNumber(
        edit, field,
        [caption](const QString& text) {
            // Edited as "0.00#", shown with a negative in parentheses.
            const ui::TypedNumber<Money> m =
                ui::readAmount(text, {.caption = caption, .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
            if (!m.ok()) throw UserError(m.error);
            // Empty text parses to no value and stores a null field rather than zero; unreadable
            // text raises a UserError naming the caption.
            return m.value ? QVariant::fromValue(*m.value) : QVariant();
        },
        [this, edit, field] { showMoney(edit, field, edit->hasFocus()); });
}

void TfrmItem::showMoney(QLineEdit* edit, const QString& field, bool editing)
{
    // A null field shows blank rather than a formatted zero.
    if (table().isNull(field)) {
        edit->clear();
        return;
    }
    const Money m = table().asMoney(field);
    // With focus, the plain "0.00#" form is shown for editing; without it, the debit/credit
    // display format is used.
    edit->setText(editing ? report::formatFloat(QStringLiteral("0.00#"), m) : report::formatFloat(report::DebitCreditFormat, m));
}

void TfrmItem::newItem()
{
    // The number is reserved before startInsert, so a failure here leaves the form without a
    // half-made insert.
    const ItemNumbers numbers = allocateItemNumbers(table().database()); // raises when no number can be had
    startInsert();
    itemNewRecord(table(), numbers);
    loadControls();
}

void TfrmItem::copyItem(int sourceItemId)
{
    db::Table source(table().database(), QStringLiteral("Item.DAT"));
    source.open();
    // A source gone or not copyable is refused before a number is taken.
    if (!source.locate({QStringLiteral("ItemID")}, {sourceItemId})) throw db::recordChanged(QStringLiteral("Item.DAT"));
    if (const Decision d = mayCopyItem(table().database(), source); !d) throw UserError(d.message);
    // The number is taken only after both checks pass, so a refused copy uses up no item number.
    newItem();
    copyItemFields(source, table());
    setField(kDescription, table().value(kDescription)); // a copy counts as a change
    // The controls are reloaded so they show the copied fields rather than the blank new record.
    loadControls();
    setWindowTitle(QStringLiteral("New (copied) Item"));
}

bool TfrmItem::openItem(int itemId) { return locate(QStringLiteral("ItemID"), itemId); }

void TfrmItem::chkReadOnlyClick()
{
    const bool readOnly = chkReadOnly->isChecked();
    editWgtAvgCost->setReadOnly(readOnly);
    // Read-only, the edit is shaded like the window behind it; writable, it is white again.
    QPalette shade = editWgtAvgCost->palette();
    // The colours are taken from the form's own palette, so the edit follows the current style.
    shade.setColor(QPalette::Base, readOnly ? palette().color(QPalette::Window) : palette().color(QPalette::Base));
    editWgtAvgCost->setPalette(shade);
    // Focus moves only when the cost has just become writable on a visible form, not during
    // construction.
    if (!readOnly && isVisible()) editWgtAvgCost->setFocus();
}

// The item types window opens on the record's current type.
void TfrmItem::btnItemTypeClick() { showItemTypes(table().asInteger(kType)); }

bool TfrmItem::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && moneyFields_.contains(edit)) {
        const QString field = moneyFields_.value(edit);
        // FocusIn shows the editing format and FocusOut the display format. After a refused value
        // the text is left alone, so the user still sees what was typed.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !numberRefused(field))
            showMoney(edit, field, event->type() == QEvent::FocusIn);
    }
    return MasterRecordForm::eventFilter(watched, event);
}

void TfrmItem::showEvent(QShowEvent* event)
{
    MasterRecordForm::showEvent(event);
    // Each time the form is shown it returns to the General page with the item number focused.
    PageControl1->setCurrentIndex(0);
    editItemNo->setFocus();
}

} // namespace kt7::inventory
