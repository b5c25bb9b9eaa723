#pragma once
// The banks list: name and currency of every bank, by name, with New, Edit,
// Delete, Print, Refresh, and the bank book and bank reconciliation of the
// selected bank. One instance ("frmBanks"), hidden on close and reused until
// the company is closed.
#include "records/SmallListForm.h"

#include <QHash>
#include <memory>

namespace kt7::ledger {

class TfrmBanks : public records::SmallListForm {
    Q_OBJECT
public:
    TfrmBanks();

    db::Table& tblBank() { return table(); }
    bool LocateBankID(int bankId);

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new bank
    void btnDeleteClick() override;
    void mnuPrintClick() override;
    void mnuRefreshClick() override; // currency names, then the banks
    void mnuBankBookClick();
    void mnuBankRecClick();

private:
    using Names = std::shared_ptr<QHash<int, QString>>;
    explicit TfrmBanks(Names currencyNames);
    void loadCurrencyNames();
    Names currencyNames_; // shown for each bank's CurrencyID
};

// Opens the list from another window (the bank buttons of the cheque and
// payment forms): checks the Banks right, finds or creates the list, restores
// and shows it and positions it on `bankId` (the first row when 0 or
// missing). nullptr when the right was refused.
TfrmBanks* showBanks(int bankId = 0);

} // namespace kt7::ledger
