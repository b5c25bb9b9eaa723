#pragma once
// The item lookup: a pick-list of the items searched by number or description
// as the user types, narrowed by item type. One instance ("frmItemSearch"),
// found by its object name and kept hidden between uses; its position,
// filter, index and start row persist, so every caller sets them first
// (pickItem and findItem below do the whole calling sequence).
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupDialog.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QHash>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::inventory {

class TfrmItemSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit TfrmItemSearch(QWidget* parent = nullptr);
    ~TfrmItemSearch() override;
    // The live instance, created when missing.
    static TfrmItemSearch* instance();

    // The caller's restriction (the empty filter for none); InitialKey (the
    // character replayed on show) is the lookup base's.
    db::Filter BaseFilter;

    db::Table& tblItem() { return *table_; }
    // Sets the base filter and the table's filter to it (the empty filter switches filtering off).
    void setBaseFilter(const db::Filter& filter);
    // "ItemNo" (search by number) or "ItemDescription1" (by description).
    void setSearchIndex(const QString& indexName);
    // Tool window captioned "Item" (picking on a line), or dialog captioned "Find Item" (finding in a list).
    void setFindMode(bool find);

    // Positions on the item (0, or an item not under the filter: the first row).
    void LocateItemID(int itemId);
    // The current row's ItemID, 0 when the grid is empty.
    int GetItemID() const;

    QLineEdit* editFindItemNo = nullptr;
    QLineEdit* editFindItemDescription = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    ui::CursorGrid* DBGrid1 = nullptr; // the base's grid

    // The item type chosen in the combo: the base filter narrowed to it (0: the base filter alone).
    void cboItemTypeClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void loadItemTypes();
    std::unique_ptr<db::Table> table_;
};

// Picking on a document line: the lookup opens just below `anchor` (a
// widget, or the rectangle `below` in global coordinates when given) as the
// tool window "Item", unfiltered, by number or by description, on
// `currentItemId`, replaying `key` (0 for none). Returns the chosen ItemID,
// or nothing when cancelled or the list is empty.
std::optional<int> pickItem(QWidget* anchor, int currentItemId, QChar key, bool byDescription = false, const QRect& below = {});
// Finding in a list window: "Find Item" centred on `caller`, with the
// caller's filter as base filter, by description, on the first row, replaying `key`.
std::optional<int> findItem(QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::inventory
