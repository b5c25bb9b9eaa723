#pragma once
// The party types (vendor types, customer types): the edit form of one type's
// name, per use, modeless, freed on close; and the list of every type by
// name with New, Edit, Delete, Print and Refresh, one instance, hidden on
// close. Subclasses name the table and supply the type's rules and print.
#include "ledger/BankingListForm.h"
#include "ledger/MasterRecordForm.h"

#include <functional>
#include <optional>

class QLineEdit;
class QTabWidget;

namespace kt7::ledger {

class PartyTypeForm : public MasterRecordForm {
    Q_OBJECT
public:
    struct Description {
        QString table, dataset; // "VendType.DAT", "tblVendType"
        QString windowName;     // "frmVendorType"
        QString title;          // "Vendor Type"; a new one is "New Vendor Type"
        QString idField;        // "VendorTypeID"
        int helpContext = 0;
    };

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTypeName = nullptr;

    void newType();
    bool openType(int typeId); // false when missing

protected:
    PartyTypeForm(const Description& description, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    QString idField_;
};

class PartyTypesForm : public BankingListForm {
    Q_OBJECT
public:
    struct Description {
        QString windowName; // "frmVendorTypes"
        QString title;      // "Vendor Types"
        QString table;      // "VendType.DAT"
        QString idField;    // "VendorTypeID"
        int helpContext = 0;
    };

    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new type
    void btnDeleteClick() override;

protected:
    explicit PartyTypesForm(const Description& description);

    virtual PartyTypeForm* newTypeForm() = 0;
    // The delete of the cursor's type (the type's rule).
    virtual std::optional<MasterDelete> typeDelete(db::Table& types) = 0;

private:
    QString idField_;
};

// Opens a small list from a form's button: checks the list's right, finds or
// creates the list, restores it (refreshed when it was shown), shows it and
// positions it on `id` (the first row when 0 or missing). nullptr when refused.
BankingListForm* showMasterList(const QString& right, const QString& rightCaption, const QString& windowName,
                                const std::function<BankingListForm*()>& create, int id);

} // namespace kt7::ledger
