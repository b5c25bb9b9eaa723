#pragma once
// New Cheque(s) Selection (TfrmAPChequeNew): "Single Cheque" returns so that
// the list opens an empty cheque; "AutoCreate Batch" runs ChequeRun for the
// chosen currency, vendor, due date, cheque date and period. One instance,
// hidden on close; its entries persist between uses.
#include "platform/ui/LookupCombo.h"
#include "payables/APChequeRun.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QGroupBox;

namespace kt7::ui {
class DateEdit;
}

namespace kt7::payables {

class TfrmAPChequeNew : public QDialog {
    Q_OBJECT
public:
    TfrmAPChequeNew();
    static TfrmAPChequeNew* instance();

    int GetCurrencyID() const;
    int GetVendorID() const;
    bool singleCheque() const;
    int created() const { return created_; }

    void btnOKClick();
    void btnCancelClick();
    void reject() override;

    // The batch's choices as entered, each entry read by its rule (the
    // vendor chosen still there); a refusal focuses the entry, says why and
    // gives nothing.
    std::optional<ChequeRunOptions> options();

    // Reads the period edit (1 to 12) and the year edit (ui::yearOfBox: two
    // digits typed, or the four-digit year the edit shows, untouched); a
    // refusal focuses the edit and says why.
    // Each edit is also read when left (TypedBoxes.h), a refused text staying.
    std::optional<int> readPeriod();
    std::optional<int> readYear();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The date of a date edit; a refusal focuses the edit and says why.
    std::optional<QDate> readDate(ui::DateEdit* edit);
    bool refuse(const QString& message, QLineEdit* edit);
    // The period and year as typed; raise kt7::UserError with their rule's message.
    int periodTyped() const;
    int yearTyped() const;

    // A date edit's text, and the date it holds while that text is the one it
    // showed for it (put back as that date, never read again from its text).
    struct DateShown {
        QString text;
        std::optional<QDate> held;
        static DateShown of(ui::DateEdit* edit);
        void restore(ui::DateEdit* edit) const;
    };
    struct Snapshot {
        QVariant currency, vendor; // the keys chosen
        bool single = false;
        DateShown due, cheque;
        QString period, year;
    };
    Snapshot snapshot_;
    QRadioButton* optAutoCreate_;
    QRadioButton* optSingleCheque_;
    QGroupBox* grpSelection_;
    ui::LookupCombo* cboCurrency_;
    ui::LookupCombo* cboVendor_;
    ui::DateEdit* editDueDate_;
    ui::DateEdit* editChequeDate_;
    QLineEdit* editPeriod_;
    QLineEdit* editYear_;
    QProgressBar* progressBar_;
    int created_ = 0;
};

} // namespace kt7::payables
