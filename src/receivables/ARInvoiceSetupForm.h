#pragma once
// Invoice Print Setup (TfrmARInvoiceSetup): the message printed at the foot of
// every invoice, the default number of copies, the style (shown only) and the
// logo. OK stores the settings and the logo together; Cancel discards.
#include "platform/db/Database.h"

#include <QByteArray>
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kt7::receivables {

// A logo file as it may be stored: refused when it is larger than the cap or
// is no picture within the size cap ("Unable to load logo..."); the bytes otherwise.
std::optional<QByteArray> logoFromFile(const QString& path, QString* refusal);

class TfrmARInvoiceSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmARInvoiceSetup(db::Database& db, QWidget* parent = nullptr);

    void btnLoadClick();
    void btnClearClick();
    void btnOKClick();

    QLineEdit* editARInvoiceMessage = nullptr;
    QLineEdit* editARInvoiceCopies = nullptr;
    QRadioButton* rbClassic = nullptr;
    QRadioButton* rbProfessional = nullptr;
    QLabel* imageLogo = nullptr;

private:
    void showLogo();
    db::Database& db_;
    QByteArray logo_;
    bool logoChanged_ = false;
};

} // namespace kt7::receivables
