#pragma once
// The type tables (vendor, customer and item types): the edit form of one
// type's name, per use, modeless, freed on close; and the list of every type
// by name with New, Edit, Delete, Print and Refresh, one instance, hidden on
// close. Subclasses name the table and supply the type's rules and print; a
// type with more fields than its name adds its rows to the General page.
#include "records/MasterListForm.h"
#include "records/MasterRecordForm.h"

class QFormLayout;
class QLineEdit;
class QTabWidget;

namespace kt7::parties {

class PartyTypeForm : public records::MasterRecordForm {
    Q_OBJECT
public:
    struct Description {
        QString table, dataset; // "VendType.DAT", "tblVendType"
        QString windowName;     // "frmVendorType"
        QString title;          // "Vendor Type"; a new one is "New Vendor Type"
        QString idField;        // "VendorTypeID"
        int helpContext = 0;
        int nameMinimumWidth = 240; // of the name box, before scaling; 0 for none
    };

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTypeName = nullptr;

    void newType();
    bool openType(int typeId); // false when missing

protected:
    PartyTypeForm(const Description& description, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    QFormLayout* generalLayout = nullptr; // the General page's rows ("Name:" first)

private:
    QString idField_;
};

class PartyTypesForm : public records::MasterListForm {
    Q_OBJECT
public:
    struct Description {
        QString windowName; // "frmVendorTypes"
        QString title;      // "Vendor Types"
        QString table;      // "VendType.DAT"
        QString idField;    // "VendorTypeID"
        int helpContext = 0;
    };

protected:
    explicit PartyTypesForm(const Description& description);
};

} // namespace kt7::parties
