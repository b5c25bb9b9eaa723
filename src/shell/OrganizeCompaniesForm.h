#pragma once
// Organize Companies: adds, edits and deletes entries of the company list
// (never the companies' data). "Sample Data" cannot be deleted.
#include "shell/SelectCompanyForm.h"

namespace kt7::shell {

class TfrmOrganizeCompanies : public QDialog {
    Q_OBJECT
public:
    // The dialog's result when the list changed (otherwise Rejected).
    static constexpr int ListChangedResult = QDialog::Accepted;

    explicit TfrmOrganizeCompanies(TfrmKT7* mainWindow, QWidget* parent = nullptr);
    QLineEdit* editCompany = nullptr;
    QListWidget* lboCompanies = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;
    CompanyPicker* picker = nullptr;
    bool ListChanged = false;

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();

protected:
    void done(int result) override;

private:
    void updateButtons();
    TfrmKT7* main_;
};

} // namespace kt7::shell
