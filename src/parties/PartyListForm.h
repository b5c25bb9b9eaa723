#pragma once
// The party list windows (vendors, customers): number, name, phone, contact
// and balance of every party, by name or number, with New, Edit, Delete, Find,
// Filter, Print, Refresh, the party's invoices and payments, and the phone and
// e-mail conveniences. One instance each, hidden on close and reused until the
// company is closed. Subclasses describe the party (its PartyKind for the
// table, fields, balance and delete; its indexes, columns and commands) and
// name the party's own form, lookup, filter dialog and print.
#include "parties/PartyRules.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/WindowRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;

namespace kt7::parties {

class PartyFilterForm;
class PartyForm;
class PartySearchForm;

class PartyListForm : public QMainWindow {
    Q_OBJECT
public:
    struct Command {
        QString menuName, popupName, caption; // "mnuCheques", "popCheques", "&Cheques"
        QString right, rightCaption;          // "APCheques", "AP Cheques"
        // The documents' list, opened on the party through the window
        // registry; the command stays off while no such list is registered.
        QString window; // "frmAPCheques"
    };
    struct Description {
        QString windowName;              // "frmVendors"
        QString title;                   // "Vendors"; " (Filtered)" is added while filtered
        const PartyKind* kind = nullptr; // the party's table, fields, balance table and delete
        QString nameIndex;               // "VendorName1"
        QString numberIndex;             // "VendorNo"
        QStringList fields;              // the grid's fields, the ID (shown as the balance) last
        QStringList captions;
        QList<int> widths;                         // designed column widths, scaled by the screen factor
        QString sortNumberName, sortNumberCaption; // "mnuSortVendorNo", "&Vendor no."
        Command invoices, payments;
        QString helpCaption; // "Vendors &Help"
        int helpContext = 0;
        // The party's own windows: its form (New, Edit), its lookup (Find),
        // its filter dialog (Filter; reset, when it exists, as the list is
        // opened from another window) and its print.
        std::function<PartyForm*()> newForm;
        std::function<PartySearchForm*()> search;
        std::function<PartyFilterForm*()> filterDialog;
        QString filterName; // "frmVendorsFilter"
        std::function<void(db::Database&, const QString& indexName, const db::Filter&)> preview;
    };

    PartyListForm(Description description, QWidget* parent);
    ~PartyListForm() override;

    std::unique_ptr<db::Table> tblParty;
    ui::CursorGrid* grid = nullptr;
    QWidget* panelButtons = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the list is filtered
    QAction* mnuSortNumber = nullptr;
    QAction* mnuSortName = nullptr;
    QAction* mnuInvoices = nullptr;
    QAction* mnuPayments = nullptr;
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;

    // Every show: grid focus, first row, caption (with " (Filtered)" while filtered).
    void FormShow();
    // Filters the list (the empty filter, or on = false, switches filtering off).
    void setPartyFilter(const db::Filter& filter, bool on);
    const db::Filter& partyFilter() const { return filter_; }
    bool locateParty(int partyId);
    // The balance column's text for a party: its balance row in the list's
    // format, "" without a row.
    QString balanceText(int partyId);

    // Commands.
    void btnNewClick();
    void btnEditClick(); // an empty list opens a new party
    void btnDeleteClick();
    void btnFindClick(QChar key = QChar());
    void mnuFilterClick();
    void mnuPrintClick();
    void mnuInvoicesClick();
    void mnuPaymentsClick();
    void popPhoneClick();
    void popEMailClick();
    void mnuRefreshClick();
    void sortBy(bool byName);

    // After the list was found or created for another window: resets the
    // filter dialog, clears the filter, shows the list and positions it on
    // `partyId` (the first row when 0 or missing).
    void showOn(int partyId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void updateRowCommands();
    // The party's own form, opened on `partyId`, or on a new party for 0.
    void openPartyForm(int partyId);
    void runDocuments(const Command& command);
    Description d_;
    db::Filter filter_;
    QHash<int, QString> balances_; // balance texts of the rows shown, read as they are painted
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens a party list from another window (the party buttons of documents):
// checks the list's right, finds and refreshes or creates the list, and shows
// it on `partyId`. nullptr when the right was refused.
PartyListForm* showPartyList(const QString& right, const QString& windowName, const std::function<PartyListForm*()>& create, int partyId);

} // namespace kt7::parties
