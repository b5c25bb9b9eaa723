#pragma once
// Chooses the dialer's port: COM1 to COM4, or the path of another serial
// device; stored as "DialerPort" in section "General" of the settings file.
#include "shell/DialerForm.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kt7::shell {

class TfrmDialerSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialerSetup(DialerSettings settings, QWidget* parent = nullptr);

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DialerSettings settings_;
    QRadioButton* rbPort_[4] = {};
    QRadioButton* rbDevice_ = nullptr;
    QLineEdit* editDevice_ = nullptr;
};

} // namespace kt7::shell
