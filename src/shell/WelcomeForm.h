#pragma once
// Welcome, shown at start-up while no company but the sample is known: look
// at the sample company or set up one's own. Cancel ends the program.
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace kt7::shell {

class TfrmKT7;

class TfrmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWelcome(TfrmKT7* mainWindow, QWidget* parent = nullptr);
    QRadioButton* rbSample = nullptr;
    QRadioButton* rbOwnCompany = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOKClick();

private:
    TfrmKT7* main_;
};

} // namespace kt7::shell
