#pragma once
// The vendor type edit form: the type's name. Per use, modeless, freed on close.
#include "ledger/MasterRecordForm.h"

class QLineEdit;
class QTabWidget;

namespace kt7::payables {

class TfrmVendorType : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmVendorType(QWidget* parent = nullptr);

    void newVendorType();
    bool openVendorType(int vendorTypeId); // false when missing

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editTypeName = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::payables
