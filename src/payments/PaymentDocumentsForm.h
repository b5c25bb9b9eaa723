#pragma once
// What the AP cheques and AR payments lists share: a list of bank documents
// (date, cheque number, amount, the party's number and name, period, Posted,
// Reconciled) by date and cheque number, descending; the party's names and
// contacts kept beside the grid; Find, Post and Reconciled in the Records
// menu; Outstanding, Filter and Sort by in the View menu; Reconciled, Phone
// and E-Mail in the pop-up before the party's command; Filter and Find on the
// toolbar; the caption after Outstanding and the filter; the delete of an
// unposted document with its lines; and unposted documents offered for
// posting when the list closes.
#include "records/SmallListForm.h"

#include <QHash>
#include <functional>
#include <memory>

class QDialog;

namespace kt7::payments {

class PaymentDocumentsForm : public records::SmallListForm {
    Q_OBJECT
public:
    void FormShow() override;
    void mnuRefreshClick() override;
    void mnuReconciledClick();
    void mnuOutstandingClick();
    virtual void mnuFindClick() = 0;
    virtual void mnuFilterClick() = 0;
    virtual void mnuPostClick() = 0;
    // The party's window (vendor or customer) for the current document.
    virtual void partyClick() = 0;
    void popPhoneClick();
    void popEMailClick();
    QAction* popPhone = nullptr;
    QAction* popEMail = nullptr;
    bool outstanding() const { return outstanding_; }
    // The base caption, with "(Outstanding)", "(Filtered)" or both.
    QString caption() const;

protected:
    struct Setup {
        QString objectName{}, caption{}, tableName{}, indexName{}, idField{};
        QString dateField{};    // the document's date
        QString partyField{};   // VendorID, CustomerID
        QString partyNoTitle{}; // its number column
        int partyNoWidth = 67;
        int helpContext = 0;
        QString helpCaption{};
        // The parties: table, ID, number and name fields.
        QString partyTable{}, partyIdField{}, partyNoField{}, partyNameField{};
        // The party's command in the View menu and the pop-up ("mnuVendor").
        const char* partyCommand = nullptr;
        QString partyMenuText{}, partyPopupText{};
        // The period column's text from the period and year.
        std::function<QString(const QVariant& period, const QVariant& year)> periodText{};
        // The cheque number column's text; null: as stored, left-aligned.
        std::function<QString(const QVariant& chequeNo)> chequeNoText{};
        // The Sort by items: Date and Cheque no.
        QString sortDateText{}, sortChequeNoText{};
        // The pop-up's Reconciled, Phone and E-Mail, and whether a separator
        // stays between them and Delete.
        QString popReconciledText{}, popPhoneText{}, popEMailText{};
        bool popupSeparator = false;
        // Phone and E-Mail count only when not blank (else: when not empty).
        bool contactTrimmed = false;
        QString findTip{}; // the Find button's tip
    };
    explicit PaymentDocumentsForm(const Setup& setup);

    struct Party {
        QString no, name, phone, email;
    };
    // The current document's party (empty without one).
    Party currentParty();
    void loadParties();
    // Phone and E-Mail enabled, Reconciled ticked, after the current document.
    void updateRowCommands();
    // The title follows the filter state; the View menu's Filter tick too.
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }
    void setOutstanding(bool outstanding);
    // The table narrowed as the list's filter and Outstanding say.
    virtual void applyFilter() = 0;
    // Sorts by cheque number or by date, ticking the Sort by item.
    void sortBy(bool byChequeNo);
    bool sortedByChequeNo() const;
    // Positions the list on the document with this ID; false when missing.
    bool locateDocument(int id);
    // Delete: asks `question`, then deletes the current (unposted) document
    // and its lines through the shared document delete (refused as locked
    // while its entry window, here or on another workstation, has it open for
    // change); a posted one is refused with its number.
    void deleteCurrentDocument(const QString& question, const QString& lines, const QString& numberText);
    // A dialog of the list, sized and centred over it.
    int showDialog(QDialog* dialog);
    // Offers the unposted documents for posting when the list closes.
    virtual void postOnClose() = 0;
    void closeEvent(QCloseEvent* event) override;

private:
    QString checkedContact(const QString& value) const;
    Setup setup_;
    std::shared_ptr<QHash<int, Party>> parties_;
    bool outstanding_ = false;
    bool filtered_ = false;
    QAction* outstandingAction_ = nullptr;
    QAction* filterAction_ = nullptr;
    QAction* sortByDate_ = nullptr;
    QAction* sortByNumber_ = nullptr;
    QList<QAction*> reconciledActions_;
};

} // namespace kt7::payments
