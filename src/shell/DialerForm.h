#pragma once
// The phone dialer: dials a contact's number through a modem on a serial port
// ("ATDT" + number, then "ATH" once the user has picked up the handset). One
// instance for the whole run, reused modally; callers set ContactName and
// PhoneNumber and show it.
#include "platform/system/SerialPort.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace kt7::shell {

// Access to the settings file "KT7.ini" (section, key, value), as the shell's
// settings reader provides it.
struct DialerSettings {
    std::function<QString(const QString& section, const QString& key, const QString& defaultValue)> readString;
    std::function<void(const QString& section, const QString& key, const QString& value)> writeString;
};

// The device of port "COM1" to "COM4" (index 0 to 3): /dev/ttyS0 to /dev/ttyS3.
QString comPortDevice(int portIndex);

// What a "DialerPort" value names: "com1" to "com4" (lowercase, exactly) give
// COM port index 0 to 3; a path under /dev/ names a device; any other text
// names nothing (the dialer keeps its port).
struct DialerPortValue {
    int comIndex = -1;
    QString devicePath;
    bool names() const { return comIndex >= 0 || !devicePath.isEmpty(); }
};
DialerPortValue parseDialerPort(const QString& value);

// True when the number holds no control character (a line break would let the
// number carry modem commands of its own). Dial characters pass as they are.
bool isDialableNumber(const QString& number);

class TfrmDialer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialer(DialerSettings settings, QWidget* parent = nullptr);

    QString PhoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(const QString& number) { phoneNumber_ = number; }
    QString ContactName() const { return contactName_; }
    void setContactName(const QString& name) { contactName_ = name; }

    // The COM port last taken from the setting (0 to 3), and the device dialed
    // through (a COM port's device, or a device path named by the setup).
    int PortIndex() const { return portIndex_; }
    QString portDevice() const { return portDevice_; }

    // How ports are made (the system's serial port unless a test sets another),
    // and how long a write may wait for the port before dialing fails.
    void setPortFactory(SerialPortFactory factory) { portFactory_ = std::move(factory); }
    void setWriteTimeout(int ms) { writeTimeoutMs_ = ms; }

public slots:
    void btnOKClick();
    void btnSetupClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void takePortSetting();
    QString portName() const;

    DialerSettings settings_;
    SerialPortFactory portFactory_;
    int writeTimeoutMs_ = 3000;
    QString phoneNumber_;
    QString contactName_;
    int portIndex_ = 0;
    QString portDevice_;
    bool portIsPath_ = false;
    QLabel* lblMessage_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnSetup_ = nullptr;
};

} // namespace kt7::shell
