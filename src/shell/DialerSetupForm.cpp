/*
 * Lets the user choose the dialer's port, and stores the choice as the DialerPort setting.
 * showEvent reads the setting through parseDialerPort and checks the matching radio button.
 * btnOKClick turns the checked button back into "com1" to "com4", or into a device path that
 * passes the same parser, and writes it. Because both sides use parseDialerPort, the dialer reads
 * back exactly what this window stores.
 */
#include "shell/DialerSetupForm.h"
#include "platform/ui/DialogButtons.h"

#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt7::shell {
namespace {
const QString kGeneral = QStringLiteral("General");
const QString kDialerPort = QStringLiteral("DialerPort");
} // namespace

TfrmDialerSetup::TfrmDialerSetup(DialerSettings settings, QWidget* parent) : QDialog(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("frmDialerSetup"));
    setWindowTitle(QStringLiteral("Dialer Setup"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("General"));

    // All five radio buttons have this group box as parent, so Qt keeps them mutually exclusive.
    auto* group = new QGroupBox(QStringLiteral("Port"), page);
    group->setObjectName(QStringLiteral("rgPort"));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        rbPort_[i] = new QRadioButton(QStringLiteral("COM") + QString::number(i + 1), group);
        rbPort_[i]->setObjectName(QStringLiteral("rbCOM") + QString::number(i + 1));
        // For example, COM2 lands at row 1, column 0 and COM3 at row 0, column 1.
        grid->addWidget(rbPort_[i], i % 2, i / 2); // two columns, filled down first
    }
    rbDevice_ = new QRadioButton(QStringLiteral("Device:"), group);
    rbDevice_->setObjectName(QStringLiteral("rbDevice"));
    editDevice_ = new QLineEdit(group);
    editDevice_->setObjectName(QStringLiteral("editDevice"));
    editDevice_->setAccessibleName(QStringLiteral("Device")); // named by the choice before it
    editDevice_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    grid->addWidget(rbDevice_, 2, 0);
    grid->addWidget(editDevice_, 2, 1);
    // textEdited fires only when the user types, not on setText, so filling the edit in showEvent
    // leaves the choice unchanged.
    connect(editDevice_, &QLineEdit::textEdited, rbDevice_, [this] { rbDevice_->setChecked(true); });

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::createOkCancel(this, btnOK, btnCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDialerSetup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDialerSetup::showEvent(QShowEvent* event)
{
    QString value = QStringLiteral("com1");
    // The setting is read on each show, so the dialog reflects the stored value. A value naming
    // nothing leaves the buttons as they were.
    if (settings_.readString) value = settings_.readString(kGeneral, kDialerPort, value);
    const DialerPortValue v = parseDialerPort(value);
    if (v.comIndex >= 0) {
        rbPort_[v.comIndex]->setChecked(true);
    } else if (!v.devicePath.isEmpty()) {
        rbDevice_->setChecked(true);
        editDevice_->setText(v.devicePath);
    }
    QDialog::showEvent(event);
}

void TfrmDialerSetup::btnOKClick()
{
    QString value;
    for (int i = 0; i < 4; ++i)
        if (rbPort_[i]->isChecked()) value = QStringLiteral("com") + QString::number(i + 1);
    // The device choice is trimmed and must pass parseDialerPort. So "  /dev/ttyUSB0 " is saved as
    // "/dev/ttyUSB0", while "ttyUSB0" or "/dev/" keep the dialog open with focus on the edit.
    if (rbDevice_->isChecked()) {
        value = editDevice_->text().trimmed();
        if (parseDialerPort(value).devicePath.isEmpty()) {
            ui::showMessage(QStringLiteral("Enter the path of a serial device, such as /dev/ttyUSB0"));
            editDevice_->setFocus();
            return;
        }
    }
    // Without a writer the choice is not stored, yet the dialog still closes as accepted.
    if (settings_.writeString) settings_.writeString(kGeneral, kDialerPort, value);
    accept();
}

} // namespace kt7::shell
