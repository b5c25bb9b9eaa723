#pragma once
// The party lookup (vendors or customers): a pick-list of parties searched by
// number or name as the user types, narrowed by party type. One instance per
// party, hidden between uses; its table position, filter, index and base
// filter persist, so every caller sets them first (pickParty and findParty
// below do the whole calling sequence). Subclasses give the party's
// description (its table, fields and types), name the indexes and controls
// and supply the choice check.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyRules.h"
#include "platform/ui/LookupDialog.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kt7::parties {

class PartySearchForm : public ui::LookupDialog {
    Q_OBJECT
public:
    struct Description {
        QString windowName;              // "frmVendorSearch"
        QString caption;                 // "Vendor" (picking); finding is "Find " + caption
        const PartyKind* kind = nullptr; // the party's table, fields and types
        QString byNumber;                // the number index, "VendorNo"
        QString byName;                  // the name index, "VendorName1"
        QString typeTip;                 // the type combo's hint while it is empty
        QString numberEditName;          // objectNames of the find boxes and the type combo
        QString nameEditName;
        QString typeComboName;
        // The name index folds the case of ASCII letters only: a prefix with
        // other letters is also sought with those letters in the other case.
        bool foldOtherLetters = false;
    };

    PartySearchForm(const Description& description, QWidget* parent);
    ~PartySearchForm() override;

    // The caller's restriction (empty: none) and whether a suspended party
    // may be chosen; InitialKey (the character replayed on show) is the lookup base's.
    db::Filter BaseFilter;
    bool AllowSuspended = true;

    db::Table& table() { return *table_; }
    const Description& description() const { return d_; }
    // Sets the base filter and the table's filter to it (the empty filter switches filtering off).
    void setBaseFilter(const db::Filter& filter);
    // The number index (search by number) or the name index (by name).
    void setSearchIndex(const QString& indexName);
    // Tool window captioned with the party (picking), or dialog captioned "Find <party>" (finding).
    void setFindMode(bool find);

    // On the party with this ID; on the first row when 0 or not found.
    void LocatePartyID(int partyId);
    // The party under the cursor; 0 when the list is empty.
    int GetPartyID() const;

    // OK, Enter or a click: refuses a party the check refuses, the dialog staying open.
    void accept() override;

    QLineEdit* editNumber = nullptr;
    QLineEdit* editName = nullptr;
    ui::LookupCombo* cboType = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether the party may be chosen.
    virtual Decision mayChoose(db::Database& db, int partyId, bool allowSuspended) = 0;

private:
    bool findKey(QLineEdit* box, QChar key) override;
    void cboTypeChange();
    void fillTypes();
    Description d_;
    std::unique_ptr<db::Table> table_;
};

// Picking for a document: the lookup (`instance` gives it) opens as a tool
// window just below `anchor`, unfiltered, by number when `byNumber` (the
// caller's number edit has the focus) else by name, on `currentId`, replaying
// `key` (0 for none). Returns the chosen ID (0 for an empty list), or nothing
// when cancelled.
std::optional<int> pickParty(const std::function<PartySearchForm*()>& instance, QWidget* anchor, int currentId, QChar key, bool byNumber,
                             bool allowSuspended);
// Finding in a party list: "Find <party>" centred on `caller`, with the
// list's filter as base filter, by name, any party allowed, replaying `key`.
std::optional<int> findParty(const std::function<PartySearchForm*()>& instance, QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::parties
