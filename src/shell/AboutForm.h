#pragma once
// The About box and the splash shown while the program loads.
#include <QDialog>
#include <QWidget>

namespace kt7::shell {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    TfrmSplash();
};

// The version every company record is stamped with.

} // namespace kt7::shell
