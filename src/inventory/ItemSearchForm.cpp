/*
 * Runs the single item lookup dialog over the company's Item table, kept between uses. The
 * constructor builds the table, find boxes, type combo and grid. pickItem and findItem set the
 * mode, placement, filter, index and start row before exec, then read GetItemID. findKey, which
 * overrides the base, switches the index to match the box being typed in and moves to the first
 * matching row. setBaseFilter, setSearchIndex, LocateItemID and cboItemTypeClick each reload the
 * grid after changing the table.
 */
#include "inventory/ItemSearchForm.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "platform/ui/BusyCursor.h"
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

namespace kt7::inventory {
namespace {

// Description searches use the index "ItemDescription1", while the row match filters on the field
// ItemDescription.
const QString kByNumber = QStringLiteral("ItemNo");
const QString kByDescription = QStringLiteral("ItemDescription1");

} // namespace

TfrmItemSearch::TfrmItemSearch(QWidget* parent) : ui::LookupDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmItemSearch"));
    setWindowTitle(QStringLiteral("Item"));
    // The dialog owns this table, opened on the number index. The grid binds to it, and every
    // locate moves its cursor.
    table_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Item.DAT"));
    table_->setIndex(kByNumber);
    table_->open();

    editFindItemNo = new QLineEdit(this);
    editFindItemNo->setObjectName(QStringLiteral("editFindItemNo"));
    editFindItemDescription = new QLineEdit(this);
    editFindItemDescription->setObjectName(QStringLiteral("editFindItemDescription"));
    cboItemType = new ui::LookupCombo(this);
    cboItemType->setObjectName(QStringLiteral("cboItemType"));
    // The find boxes stand over the grid's columns, with no label of their own.
    editFindItemNo->setAccessibleName(QStringLiteral("Item no."));
    editFindItemDescription->setAccessibleName(QStringLiteral("Description"));
    cboItemType->setAccessibleName(QStringLiteral("Item type"));
    createGridAndButtons();
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid shows number, description and type. The display function swaps a type ID for the
    // combo's text for that key, shows a null as empty, and passes other fields through.
    DBGrid1->bind(table_.get(), {kByNumber, QStringLiteral("ItemDescription"), QStringLiteral("ItemTypeID")}, {},
                  [types = cboItemType](const QString& field, const QVariant& v) {
                      if (field != QLatin1String("ItemTypeID")) return v;
                      return QVariant(v.isNull() ? QString() : types->textOfKey(v.toInt()));
                  });

    // Design sizes scaled by the screen factor.
    const double s = shell::ScaleFactor();
    const int widths[] = {ui::scaled(124, s), ui::scaled(218, s), ui::scaled(164, s)};
    for (int c = 0; c < 3; ++c) DBGrid1->setColumnWidth(c, widths[c]);
    // The client width is the three column widths plus a scaled 16 and 7 fixed pixels.
    const int clientWidth = 3 + ui::scaled(16, s) + 4 + widths[0] + widths[1] + widths[2];
    editFindItemNo->setFixedWidth(widths[0]);
    editFindItemDescription->setFixedWidth(widths[1]);
    // The combo is sized on its own, wider than the type column it stands over.
    cboItemType->setFixedWidth(ui::scaled(183, s));

    auto* finds = new QHBoxLayout;
    finds->setSpacing(ui::scaled(2, s));
    finds->addWidget(editFindItemNo);
    finds->addWidget(editFindItemDescription);
    finds->addWidget(cboItemType);
    finds->addStretch(1);
    layOut(finds);
    setFixedWidth(clientWidth);

    watchFindBox(editFindItemNo);
    watchFindBox(editFindItemDescription);
    // The combo gets this dialog's event filter so that focusing it clears both find boxes.
    cboItemType->installEventFilter(this);
    // A type chosen, or given up by Delete.
    cboItemType->setNoneByDelete(true);
    connect(cboItemType, &ui::LookupCombo::keyChosen, this, [this] { cboItemTypeClick(); });
    loadItemTypes();
}

TfrmItemSearch::~TfrmItemSearch() = default;

TfrmItemSearch* TfrmItemSearch::instance()
{
    // The window registered as "frmItemSearch" is reused; otherwise a parentless one is made,
    // which registers itself in the constructor.
    if (auto* w = ui::findWindow<TfrmItemSearch>(QStringLiteral("frmItemSearch"))) return w;
    return new TfrmItemSearch;
}

void TfrmItemSearch::loadItemTypes()
{
    // Signals stay blocked through the refill and chooseNone, so keyChosen does not fire
    // cboItemTypeClick and reset the table's filter.
    const QSignalBlocker quiet(cboItemType);
    ui::fillLookup(cboItemType, table_->database(), database::lookups::itemTypes());
    // The hint tells what the combo is for while it has nothing to offer.
    ui::whenLookupFilled(cboItemType,
                         [this] { cboItemType->setToolTip(cboItemType->offersNothing() ? QStringLiteral("Item Type Filter") : QString()); });
    cboItemType->chooseNone();
}

void TfrmItemSearch::setBaseFilter(const db::Filter& filter)
{
    BaseFilter = filter;
    table_->setFilter(filter);
    DBGrid1->reload();
}

void TfrmItemSearch::setSearchIndex(const QString& indexName)
{
    table_->setIndex(indexName);
    DBGrid1->reload();
}

void TfrmItemSearch::setFindMode(bool find)
{
    setWindowTitle(find ? QStringLiteral("Find Item") : QStringLiteral("Item"));
    setWindowFlags(find ? Qt::Dialog : Qt::Tool);
}

void TfrmItemSearch::LocateItemID(int itemId)
{
    table_->refresh();
    // The refresh comes before locating, so rows changed since the last use are seen. An ID of 0,
    // or one not found, goes to the first row.
    if (itemId == 0 || !ui::locateRow(*table_, db::Filter::eq(QStringLiteral("ItemID"), itemId))) table_->first();
    DBGrid1->reload();
}

int TfrmItemSearch::GetItemID() const { return table_->isEmpty() ? 0 : table_->asInteger(QStringLiteral("ItemID")); }

void TfrmItemSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    loadItemTypes(); // clears the combo's display; the caller's filter stays
    editFindItemNo->clear();
    editFindItemDescription->clear();
    // The box matching the current index gets the focus, e.g. a description pick starts in the
    // description box.
    QLineEdit* box = table_->indexName().compare(kByNumber, Qt::CaseInsensitive) == 0 ? editFindItemNo : editFindItemDescription;
    box->setFocus();
    DBGrid1->syncToCursor();
    replayInitialKey(box);
}

bool TfrmItemSearch::findKey(QLineEdit* box, QChar key)
{
    // The candidate is the box text plus the key, e.g. "10" and '2' search the prefix "102".
    // Numbers match case-sensitively, descriptions case-insensitively.
    const QString text = box->text() + key;
    bool found;
    if (box == editFindItemNo) {
        if (table_->indexName().compare(kByNumber, Qt::CaseInsensitive) != 0) setSearchIndex(kByNumber);
        found = ui::locateRow(*table_, db::Filter::beginsWith(QStringLiteral("ItemNo"), text));
    } else {
        if (table_->indexName().compare(kByDescription, Qt::CaseInsensitive) != 0) setSearchIndex(kByDescription);
        found = ui::locateRow(*table_, db::Filter::beginsWith(QStringLiteral("ItemDescription"), text, Qt::CaseInsensitive));
    }
    if (!found) {
        QApplication::beep(); // the text never holds a prefix that matches nothing
        return false;
    }
    // The text is written back only after a match, so a key that finds nothing leaves the box
    // unchanged.
    box->setText(text);
    DBGrid1->syncToCursor();
    return true;
}

bool TfrmItemSearch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // Focusing one find box clears the other, so only one prefix shows, matching the single
        // index the search uses.
        if (watched == editFindItemNo) editFindItemDescription->clear();
        else if (watched == editFindItemDescription) editFindItemNo->clear();
        else if (watched == cboItemType) {
            editFindItemNo->clear();
            editFindItemDescription->clear();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Find-box key presses return findBoxKey's result and skip the base's eventFilter.
        if (box == editFindItemNo || box == editFindItemDescription) return findBoxKey(box, k);
    }
    return ui::LookupDialog::eventFilter(watched, event);
}

void TfrmItemSearch::cboItemTypeClick()
{
    // With no type chosen, chosenKey gives a null QVariant, whose toInt() is 0, so the base filter
    // applies alone.
    const int type = cboItemType->chosenKey().toInt();
    db::Filter f = BaseFilter;
    if (type != 0) f = f && db::Filter::eq(QStringLiteral("ItemTypeID"), type);
    table_->setFilter(f);
    // Moving to the first row after refiltering keeps the cursor on a row under the new filter.
    table_->first();
    DBGrid1->reload();
}

std::optional<int> pickItem(QWidget* anchor, int currentItemId, QChar key, bool byDescription, const QRect& below)
{
    TfrmItemSearch* dlg;
    {
        // The busy cursor covers only the setup block and is gone before exec.
        ui::BusyCursor busy;
        dlg = TfrmItemSearch::instance();
        dlg->setFindMode(false);
        dlg->adjustSize();
        if (below.isValid()) ui::placeBelow(dlg, below, anchor);
        else ui::placeBelow(dlg, anchor);
        // The instance persists, so the base filter is cleared here; otherwise a filter left by
        // findItem would still apply.
        dlg->setBaseFilter({});
        dlg->setSearchIndex(byDescription ? kByDescription : kByNumber);
        dlg->LocateItemID(currentItemId);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    const int id = dlg->GetItemID();
    // Accepting with an empty grid gives ID 0, which is returned as nothing.
    if (id == 0) return std::nullopt;
    return id;
}

std::optional<int> findItem(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    TfrmItemSearch* dlg;
    {
        ui::BusyCursor busy;
        dlg = TfrmItemSearch::instance();
        dlg->setFindMode(true);
        dlg->adjustSize();
        ui::centreOver(dlg, caller);
        dlg->setBaseFilter(baseFilter);
        dlg->setSearchIndex(kByDescription);
        // Locating ID 0 starts the find on the first row under the caller's filter.
        dlg->LocateItemID(0);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    const int id = dlg->GetItemID();
    if (id == 0) return std::nullopt;
    return id;
}

} // namespace kt7::inventory
