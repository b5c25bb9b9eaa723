#pragma once
// The party field of documents (a vendor or a customer): a party-number edit
// beside a party combo ("name  number") and a button that opens the party's
// list on the party. Any character typed into the edit opens the party lookup
// with that character (Ctrl+Enter or a click opens it without one); the edit
// always shows the document's party number again when left or on Esc; Delete
// in the edit or the combo clears the party. The control reads and writes the
// document through two functions. Subclasses name the table and controls and
// supply the lookup, the list and the choice check.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyRules.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace kt7::parties {

class PartyNumberEdit : public QWidget {
    Q_OBJECT
public:
    // The party's table and the names of its fields and of the controls.
    struct Description {
        const PartyKind* kind = nullptr; // the party's table and fields
        QString nameIndex;               // the combo's order: "VendorName1"
        QString editName;                // objectNames of the edit, the combo and the button
        QString comboName;
        QString buttonName;
        QString buttonTip; // the button's tooltip
    };

    // The document's party (null or 0 for none), and a setter that writes it
    // (putting the document into edit first); the setter returns false when
    // the document could not be changed.
    using Reader = std::function<QVariant()>;
    using Writer = std::function<bool(const QVariant& partyId)>;

    PartyNumberEdit(const Description& description, QWidget* parent);
    ~PartyNumberEdit() override;

    void bind(Reader read, Writer write);
    // False: a suspended party is refused.
    void setAllowSuspended(bool allow) { allowSuspended_ = allow; }
    // Refills the edit and the combo from the document (whenever it changes).
    void refresh();

    // Opens the lookup under the edit, replaying `key` (0 for none); on OK the
    // chosen party is written.
    void openLookup(QChar key);
    // Delete: the party is cleared.
    void clearParty();
    // The party the user took in the combo, by its key (checked like a
    // lookup choice); none (Delete) clears the party.
    void choose(const QVariant& key);
    // The button: the party's list, unfiltered, on the document's party.
    void showPartyList();
    // The party number of an id ("" when none or missing).
    QString numberOf(const QVariant& partyId) const;

    QLineEdit* edit = nullptr;
    ui::LookupCombo* combo = nullptr;
    QToolButton* button = nullptr;

signals:
    // Enter in the edit while it shows a party (the form moves on to its next field).
    void enterWithParty();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The party lookup under `anchor` (nullopt on Cancel, 0 for none chosen).
    virtual std::optional<int> pick(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended) = 0;
    // Whether the document may take the party.
    virtual Decision mayChoose(db::Database& db, int partyId, bool allowSuspended) = 0;
    // Opens the party's list on `partyId`.
    virtual void showList(int partyId) = 0;

private:
    bool write(const QVariant& id);
    Description d_;
    db::Database* db_ = nullptr;
    Reader read_;
    Writer write_;
    bool allowSuspended_ = false;
    bool refreshing_ = false;
    // The number refresh() last showed: leaving the edit or Esc shows it
    // again without a look-up (the window may be closing, its server gone).
    QString shown_;
};

} // namespace kt7::parties
