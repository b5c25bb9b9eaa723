#pragma once
#include "platform/ui/LookupCombo.h"
// AR invoice entry window: the header with the customer, its terms, ship-to
// and taxes, the lines grid with the item lookup, the taxes label and the
// amounts, thin over one ARInvoiceEntry (receivables/ARInvoiceEntry.h), whose
// decisions it shows and whose questions it asks. Created per use, modeless,
// freed on close ("frmARInvoice", a second copy "frmARInvoice_1").
#include "documents/EntryWindow.h"
#include "documents/LineGrid.h"
#include "platform/db/Database.h"
#include "platform/ui/ElidedLabel.h"
#include "receivables/ARInvoiceEntry.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kt7::ui {
class DateEdit;
class FirstShowSize;
} // namespace kt7::ui

namespace kt7::receivables {

class CustomerNumberEdit;

// True while an AR invoice entry window ("frmARInvoice" or a numbered copy) is open.
bool arInvoiceEntryWindowOpen();

class TfrmARInvoice : public QWidget {
    Q_OBJECT
public:
    explicit TfrmARInvoice(db::Database& db, QWidget* parent = nullptr);
    ~TfrmARInvoice() override;

    ARInvoiceEntry& entry() { return *entry_; }

    // The ways in: a new invoice, an existing one located by its ID (false
    // when it is gone; shows it as DisplayInvoice does), a copy.
    void newInvoice();
    bool openInvoice(int arInvoiceId);
    void copyInvoice(int sourceId);

    void btnOKClick();
    void btnCancelClick();

    // Grid commands.
    void appendLine();
    void deleteCurrentLine();
    void lookup(int row, int column, QChar key = QChar());

    CustomerNumberEdit* customer = nullptr;
    QLineEdit* editInvoiceNo = nullptr;
    QLabel* lblPosted = nullptr;
    ui::ElidedLabel* lblAddress = nullptr;
    ui::ElidedLabel* lblShipToAddress = nullptr;
    QLineEdit* editShipToName = nullptr;
    ui::ElidedLabel* lblTerms = nullptr;
    ui::DateEdit* editInvoiceDate = nullptr;
    QLineEdit* editGLPeriod = nullptr;
    QLineEdit* editGLYear = nullptr;
    ui::LookupCombo* cboWarehouse = nullptr;
    QLineEdit* editPurchaseOrderNo = nullptr;
    QCheckBox* chkPrinted = nullptr;
    QLineEdit* editDescription = nullptr;
    documents::LineGrid* DBGrid1 = nullptr;
    QLabel* lblTaxes = nullptr;
    // The customer's currency and its current exchange rate (the rate
    // posting will stamp on the invoice), shown with a customer.
    QLabel* lblCurrency = nullptr;
    QLabel* lblExchangeRate = nullptr;
    QLineEdit* editInvoiceAmount = nullptr;
    QLineEdit* editPaidAmount = nullptr;
    QLineEdit* editOwing = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* pnlBottom = nullptr;

    void showHeader();
    void fillGrid();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's line commands over the document.
    documents::EntryLines lineCommands();
    bool gate();
    bool accept(const Decision& decision);
    void takeHeader();
    // The text of a cell: the quantity, price or description typed, or its refusal.
    Decision takeCell(int row, int column, const QString& text);
    void dropUntouchedLine(int row);
    void positionList();
    // Where Enter, Tab and Shift+Tab lead in the lines grid.
    documents::LineGrid::Step gridStep(int key, int row, int column) const;

    std::unique_ptr<ARInvoiceEntry> entry_;
    documents::StoredDocument stored_; // the invoice as stored when the window read it
    bool filling_ = false;
    bool closing_ = false;
    ui::FirstShowSize* firstShowSize_ = nullptr; // the first show's size, restored by a double-click on pnlBottom
};

} // namespace kt7::receivables
