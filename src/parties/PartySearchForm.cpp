/*
 * Implements the party lookup: the constructor opens the party table, builds the three find boxes
 * over the grid's number, name and type columns, and fills the type combo. Typed keys reach
 * findKey, which switches to the box's index and seeks the typed prefix, while a type choice
 * narrows the base filter through cboTypeChange. The table's cursor, filter and index outlive each
 * use, so pickParty and findParty reset them in a fixed order (mode, size, place, base filter,
 * index, suspended flag, locate, initial key) before exec, then read the chosen ID.
 */
#include "parties/PartySearchForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace kt7::parties {

PartySearchForm::PartySearchForm(const Description& description, QWidget* parent) : ui::LookupDialog(parent), d_(description)
{
    ui::registerWindow(this, d_.windowName);
    setWindowTitle(d_.caption);
    // The file is the kind's table plus ".DAT" ("Vendor" gives "Vendor.DAT"), opened on the name
    // index so the list starts in name order.
    table_ = std::make_unique<db::Table>(database::company(), d_.kind->table + QStringLiteral(".DAT"));
    table_->setIndex(d_.byName);
    table_->open();

    editNumber = new QLineEdit(this);
    editNumber->setObjectName(d_.numberEditName);
    editName = new QLineEdit(this);
    editName->setObjectName(d_.nameEditName);
    cboType = new ui::LookupCombo(this);
    cboType->setObjectName(d_.typeComboName);
    // The find boxes stand over the grid's columns, with no label of their own.
    editNumber->setAccessibleName(d_.caption + QStringLiteral(" no."));
    editName->setAccessibleName(d_.caption + QStringLiteral(" name"));
    cboType->setAccessibleName(d_.caption + QStringLiteral(" type"));
    createGridAndButtons();
    grid->bind(table_.get(), {d_.kind->numberField, d_.kind->nameField, d_.kind->typeField}, {},
               [this](const QString& field, const QVariant& v) {
                   if (field != d_.kind->typeField) return v;
                   return QVariant(v.isNull() ? QString() : cboType->textOfKey(v.toInt()));
               });

    // Design sizes scaled by the screen factor.
    const double s = shell::ScaleFactor();
    const int widths[] = {ui::scaled(69, s), ui::scaled(217, s), ui::scaled(164, s)};
    for (int c = 0; c < 3; ++c) grid->setColumnWidth(c, widths[c]);
    // At scale 1 this is 3 + 16 + 4 + 69 + 217 + 164 = 473; the fixed width keeps the find boxes
    // lined up over their columns.
    const int clientWidth = 3 + ui::scaled(16, s) + 4 + widths[0] + widths[1] + widths[2];
    editNumber->setFixedWidth(widths[0]);
    editName->setFixedWidth(widths[1]);
    cboType->setFixedWidth(ui::scaled(183, s));

    auto* finds = new QHBoxLayout;
    finds->setSpacing(ui::scaled(2, s));
    finds->addWidget(editNumber);
    finds->addWidget(editName);
    finds->addWidget(cboType);
    finds->addStretch(1);
    layOut(finds);
    setFixedWidth(clientWidth);

    watchFindBox(editNumber);
    watchFindBox(editName);
    cboType->installEventFilter(this);
    cboType->setNoneByDelete(true);
    // Every type choice rebuilds the table filter from BaseFilter, so the two never drift apart.
    connect(cboType, &ui::LookupCombo::choiceChanged, this, [this] { cboTypeChange(); });
    fillTypes();
}

PartySearchForm::~PartySearchForm() = default;

void PartySearchForm::fillTypes()
{
    // With the combo's signals blocked, filling it and choosing none leave the table filter alone;
    // the callers reset that filter through setBaseFilter.
    const QSignalBlocker quiet(cboType);
    ui::fillLookup(cboType, table_->database(), {d_.kind->typeTable, d_.kind->typeField, {QStringLiteral("TypeName")}, QStringLiteral("TypeName1"), {}, {}});
    // The hint says what the combo is for while it has nothing to offer.
    ui::whenLookupFilled(cboType, [this] { cboType->setToolTip(cboType->offersNothing() ? d_.typeTip : QString()); });
    cboType->chooseNone();
}

void PartySearchForm::setBaseFilter(const db::Filter& filter)
{
    // Kept apart from the table's filter so cboTypeChange can add a type to it and drop the type
    // again.
    BaseFilter = filter;
    table_->setFilter(filter);
    grid->reload();
}

void PartySearchForm::setSearchIndex(const QString& indexName)
{
    // The index name is compared without case, and the grid is reloaded only when the index really
    // changes.
    if (table_->indexName().compare(indexName, Qt::CaseInsensitive) == 0) return;
    table_->setIndex(indexName);
    grid->reload();
}

void PartySearchForm::setFindMode(bool find)
{
    setWindowTitle(find ? QStringLiteral("Find ") + d_.caption : d_.caption);
    setWindowFlags(find ? Qt::Dialog : Qt::Tool);
}

void PartySearchForm::LocatePartyID(int partyId)
{
    // Refreshed first so parties written while the dialog was hidden can be located.
    table_->refresh();
    grid->reload();
    // An ID of 0, or one the filter hides, leaves the cursor on the first row.
    if (partyId == 0 || !ui::locateRow(*table_, db::Filter::eq(d_.kind->idField, partyId))) table_->first();
    grid->syncToCursor();
}

int PartySearchForm::GetPartyID() const { return table_->isEmpty() ? 0 : table_->asInteger(d_.kind->idField); }

void PartySearchForm::accept()
{
    // An empty list closes without a check and yields ID 0; a refused party returns here and the
    // dialog stays open.
    if (!table_->isEmpty() && !ui::accept(mayChoose(table_->database(), GetPartyID(), AllowSuspended), this)) return;
    QDialog::accept();
}

void PartySearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Types are refilled on each show, the find boxes emptied, and focus goes to the box matching
    // the current index before replayInitialKey types the opening key into it.
    fillTypes();
    grid->reload();
    editNumber->clear();
    editName->clear();
    QLineEdit* box = table_->indexName().compare(d_.byNumber, Qt::CaseInsensitive) == 0 ? editNumber : editName;
    box->setFocus();
    grid->syncToCursor();
    replayInitialKey(box);
}

bool PartySearchForm::findKey(QLineEdit* box, QChar key)
{
    // The typed text is bound as a value and compared as a prefix: "%" and "_"
    // are plain characters. The search seeks the text in the index and takes
    // the party there when it begins with the text (the parties that do are
    // next to one another in that order), so it costs the same however many
    // parties there are.
    const QString text = box->text() + key;
    const bool byNumber = box == editNumber;
    setSearchIndex(byNumber ? d_.byNumber : d_.byName);
    const QString field = byNumber ? d_.kind->numberField : d_.kind->nameField;
    const Qt::CaseSensitivity cs = byNumber ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The row the cursor stood on, so a failed search can put it back; 0 for an empty table.
    const qint64 before = table_->isEmpty() ? 0 : table_->rowId();
    QStringList variants{text};
    // Example with folding on: "Zoé" yields "Zoé" (the same as the text, so not added again) and
    // "ZoÉ", giving two variants; ASCII letters stay as typed.
    if (!byNumber && d_.foldOtherLetters) {
        for (const bool upper : {false, true}) {
            QString v = text;
            for (QChar& ch : v)
                if (ch.unicode() > 127) ch = upper ? ch.toUpper() : ch.toLower();
            if (!variants.contains(v)) variants << v;
        }
    }
    bool found = false;
    for (const QString& v : variants) {
        table_->findNearest({v});
        // Each variant is tested against the typed text itself, case-sensitively for numbers and
        // case-insensitively for names, so a hit through a variant still has to begin with what
        // was typed.
        found = !table_->eof() && !table_->isEmpty() && table_->asString(field).startsWith(text, cs);
        if (found) break;
    }
    if (!found) {
        // A miss restores the earlier row, beeps and refuses the key, so the box only ever holds a
        // prefix that matched.
        if (before != 0) table_->gotoRowId(before);
        QApplication::beep();
        return false;
    }
    box->setText(text);
    grid->syncToCursor();
    return true;
}

bool PartySearchForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only one box holds a search at a time: entering a box empties the other one, and entering
    // the type combo empties both.
    if (event->type() == QEvent::FocusIn) {
        if (watched == editNumber) editName->clear();
        else if (watched == editName) editNumber->clear();
        else if (watched == cboType) {
            editNumber->clear();
            editName->clear();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Key presses on the type combo are not find keys and reach it untouched.
        if (!box) return false;
        return findBoxKey(box, k);
    }
    return QDialog::eventFilter(watched, event);
}

void PartySearchForm::cboTypeChange()
{
    const QVariant type = cboType->chosenKey();
    db::Filter f = BaseFilter;
    // No type chosen leaves an invalid key, and then the base filter alone applies.
    if (type.isValid()) f = f && db::Filter::eq(d_.kind->typeField, type.toInt());
    table_->setFilter(f);
    table_->first();
    grid->reload();
}

std::optional<int> pickParty(const std::function<PartySearchForm*()>& instance, QWidget* anchor, int currentId, QChar key, bool byNumber,
                             bool allowSuspended)
{
    PartySearchForm* dlg;
    {
        // The busy cursor lasts only for the setup; it is gone before exec runs the modal loop.
        ui::BusyCursor busy;
        dlg = instance();
        dlg->setFindMode(false);
        dlg->adjustSize();
        // Just under the box: 4 pixels in from its left edge, overlapping its bottom by 3.
        if (anchor) ui::placeBelow(dlg, QRect(anchor->mapToGlobal(QPoint(4, 0)), QSize(anchor->width(), anchor->height() - 3)), anchor);
        else ui::centreOnScreen(dlg);
        // The empty filter clears any base filter that an earlier find left on the shared
        // instance.
        dlg->setBaseFilter({});
        dlg->setSearchIndex(byNumber ? dlg->description().byNumber : dlg->description().byName);
        dlg->AllowSuspended = allowSuspended;
        dlg->LocatePartyID(currentId);
        dlg->InitialKey = key;
    }
    // Cancel gives nothing; OK on an empty list gives 0.
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetPartyID();
}

std::optional<int> findParty(const std::function<PartySearchForm*()>& instance, QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    PartySearchForm* dlg;
    {
        ui::BusyCursor busy;
        dlg = instance();
        dlg->setFindMode(true);
        dlg->adjustSize();
        ui::centreOver(dlg, caller);
        dlg->setBaseFilter(baseFilter);
        dlg->setSearchIndex(dlg->description().byName);
        // Finding starts on the first row and allows suspended parties, since it only moves within
        // a list.
        dlg->AllowSuspended = true;
        dlg->LocatePartyID(0);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetPartyID();
}

} // namespace kt7::parties
