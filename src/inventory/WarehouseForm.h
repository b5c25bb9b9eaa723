#pragma once
// The warehouse edit form: its name. Per use, modeless, freed on close.
#include "records/MasterRecordForm.h"

class QLineEdit;
class QTabWidget;

namespace kt7::inventory {

class TfrmWarehouse : public records::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmWarehouse(QWidget* parent = nullptr);

    void newWarehouse();
    bool openWarehouse(int warehouseId);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editWarehouseName = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::inventory
