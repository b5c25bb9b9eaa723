#pragma once
// The salesmen list: last and first name, job title and phone of every
// salesman, by last name then first name, with New, Edit, Delete, Print,
// Refresh and the phone and e-mail conveniences. One instance ("frmSalesmen"),
// hidden on close and reused until the company is closed.
#include "records/MasterListForm.h"

class QAction;

namespace kt7::receivables {

class TfrmSalesmen : public records::MasterListForm {
    Q_OBJECT
public:
    TfrmSalesmen();

    db::Table& tblSalesman() { return table(); }
    bool LocateSalesmanID(int salesmanId) { return locateID(salesmanId); }

    void mnuPrintClick() override;
    void popPhoneClick();
    void popEMailClick();

    QAction* popPhone = nullptr; // enabled while the salesman has a business phone
    QAction* popEMail = nullptr; // enabled while the salesman has an e-mail address

protected:
    records::MasterRecordForm* newForm() override;
    std::optional<records::MasterDelete> recordDelete(db::Table& salesmen) override;

private:
    void updatePopup();
};

// Opens the list from the customer form's salesman button: checks the
// Salesmen right, finds or creates the list, restores and shows it and
// positions it on `salesmanId` (the first row when 0 or missing). nullptr when refused.
TfrmSalesmen* showSalesmen(int salesmanId = 0);

} // namespace kt7::receivables
