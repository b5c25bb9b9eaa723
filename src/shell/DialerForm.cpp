/*
 * Dials a contact's number through a modem on a serial port, and lets the user pick that port. At
 * each OK click, takePortSetting reads the DialerPort setting, and parseDialerPort and
 * comPortDevice turn it into a device path. A port made by portFactory_ is opened, the dial
 * command is written, and after the user confirms, the hang-up command follows. Setup opens
 * TfrmDialerSetup with a copy of the same settings accessors, so a port saved there is used from
 * the next OK click on.
 */
#include "shell/DialerForm.h"

#include "platform/ui/Prompt.h"
#include "shell/DialerSetupForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::shell {
namespace {

// DialerSetupForm.cpp reads and writes the same section and key.
const QString kGeneral = QStringLiteral("General");
const QString kDialerPort = QStringLiteral("DialerPort");

void errorBox(const QString& text) { ui::messageBox(text, ui::appTitle(), ui::OK, ui::Icon::Error); }

} // namespace

// The index is not range-checked: 2 gives /dev/ttyS2, and any int is appended as it is.
QString comPortDevice(int portIndex) { return QStringLiteral("/dev/ttyS") + QString::number(portIndex); }

DialerPortValue parseDialerPort(const QString& value)
{
    DialerPortValue v;
    // The match is exact and case-sensitive: "com3" gives index 2, while "COM3" or "com5" leave
    // comIndex at -1.
    for (int i = 0; i < 4; ++i)
        if (value == QStringLiteral("com") + QString::number(i + 1)) v.comIndex = i;
    // The length test turns down the bare prefix "/dev/" itself, while "/dev/ttyUSB0" is kept
    // whole as devicePath.
    if (value.startsWith(QLatin1String("/dev/")) && value.size() > 5) v.devicePath = value;
    return v;
}

bool isDialableNumber(const QString& number)
{
    // Carriage return, line feed and tab fall in this category, so "123\r\nATH" is refused.
    // Digits, spaces, dashes and commas pass.
    for (QChar c : number)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

// Until the setting is first read, the port is COM1's device /dev/ttyS0, made by
// makeSystemSerialPort.
TfrmDialer::TfrmDialer(DialerSettings settings, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), portFactory_(&makeSystemSerialPort), portDevice_(comPortDevice(0))
{
    setObjectName(QStringLiteral("frmDialer"));
    setWindowTitle(QStringLiteral("Dialer"));
    resize(266, 100);

    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblMessage_->setAlignment(Qt::AlignCenter);
    // With plain text, a name such as "<b>x</b>" is shown literally rather than read as markup.
    lblMessage_->setTextFormat(Qt::PlainText);

    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnSetup_ = new QPushButton(QStringLiteral("Setup..."), this);
    btnSetup_->setObjectName(QStringLiteral("btnSetup"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnSetup_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage_, 1);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, &TfrmDialer::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetup_, &QPushButton::clicked, this, &TfrmDialer::btnSetupClick);
}

void TfrmDialer::showEvent(QShowEvent* event)
{
    // The label is rebuilt on each show, so the number and name set just before showing appear on
    // the reused instance.
    lblMessage_->setText(QStringLiteral("Phone '") + contactName_ + QStringLiteral("'\nat ") + phoneNumber_);
    QDialog::showEvent(event);
}

// Accept, reject and closing from the title bar all pass through here, so the focus reset runs for
// each of them.
void TfrmDialer::done(int result)
{
    btnOK_->setFocus(); // ready for the next use
    QDialog::done(result);
}

void TfrmDialer::takePortSetting()
{
    QString value = QStringLiteral("com1");
    if (settings_.readString) value = settings_.readString(kGeneral, kDialerPort, value);
    const DialerPortValue v = parseDialerPort(value);
    // A COM choice sets both index and device. A device path leaves portIndex_ alone, because
    // portName then shows the path instead.
    if (v.comIndex >= 0) {
        portIndex_ = v.comIndex;
        portDevice_ = comPortDevice(v.comIndex);
        portIsPath_ = false;
    } else if (!v.devicePath.isEmpty()) {
        portDevice_ = v.devicePath;
        portIsPath_ = true;
    }
}

// Used only in messages: index 0 gives "COM1".
QString TfrmDialer::portName() const { return portIsPath_ ? portDevice_ : QStringLiteral("COM") + QString::number(portIndex_ + 1); }

void TfrmDialer::btnOKClick()
{
    // An empty number closes the dialer as accepted without touching any port.
    if (phoneNumber_.isEmpty()) {
        accept();
        return;
    }
    if (!isDialableNumber(phoneNumber_)) {
        errorBox(QStringLiteral("The phone number contains control characters and cannot be dialed."));
        accept();
        return;
    }
    // The setting is read just before opening, so a port saved by Setup since the last call is
    // used.
    takePortSetting();
    // A cleared factory is treated like a port that fails to open.
    std::unique_ptr<SerialPort> port = portFactory_ ? portFactory_() : nullptr;
    if (!port || !port->open(portDevice_)) {
        errorBox(QStringLiteral("Unable to open ") + portName());
        accept();
        return;
    }
    // The number goes out as UTF-8 between the dial prefix and CR LF, e.g. "123" becomes
    // "ATDT123\r\n".
    const QByteArray dial = QByteArrayLiteral("ATDT") + phoneNumber_.toUtf8() + QByteArrayLiteral("\r\n");
    if (port->write(dial, writeTimeoutMs_)) {
        hide();
        // The line stays off-hook until the user confirms; then the modem hangs up
        // and the call goes on through the handset.
        ui::messageBox(QStringLiteral("Pick up the phone.\nClick OK after dialing has completed."), ui::appTitle(), ui::OK,
                       ui::Icon::Information);
        port->write(QByteArrayLiteral("ATH\r\n"), writeTimeoutMs_);
    } else {
        errorBox(QStringLiteral("Unable to dial number."));
    }
    // The port is closed on both the dialed path and the failed-write path, before the dialer
    // closes as accepted.
    port->close();
    accept();
}

void TfrmDialer::btnSetupClick()
{
    // With WA_DeleteOnClose, the setup window is freed when its exec ends, rather than living on
    // as a child of the dialer.
    auto* setup = new TfrmDialerSetup(settings_, this);
    setup->setAttribute(Qt::WA_DeleteOnClose);
    setup->exec();
}

} // namespace kt7::shell
