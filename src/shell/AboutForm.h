#pragma once
// The About box and the splash shown while the program loads.
#include <QDialog>

class QBoxLayout;
#include <QWidget>

namespace kt7::shell {

// The program icon, the publisher line, the product name and its version,
// added to `box` (the About box, the splash and Welcome show them alike).
void addProductLines(QBoxLayout* box, QWidget* parent);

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
