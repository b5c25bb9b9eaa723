// The dialer against a pseudo-terminal standing in for the modem: the test holds
// the master side and reads exactly what the dialer sent.
#include "shell/DialerForm.h"
#include "shell/DialerSetupForm.h"

#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "support/FakeModem.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using kt7::shell::TfrmDialer;
using kt7::shell::TfrmDialerSetup;

using kt7::test::FakeModem;

// "KT7.ini" in memory.
struct FakeIni {
    QMap<QString, QString> values; // "Section/Key" -> value
    // Counts every write, so a cancel or a refused value can be shown to write nothing.
    int writes = 0;
    // The reader returns the default for a missing key and the writer stores and counts. Both
    // capture this, so the FakeIni must outlive the dialog using them; in DialerTest it is
    // declared before dialer, which makes it built first and destroyed last.
    kt7::shell::DialerSettings settings()
    {
        return {[this](const QString& s, const QString& k, const QString& def) { return values.value(s + '/' + k, def); },
                [this](const QString& s, const QString& k, const QString& v) {
                    values[s + '/' + k] = v;
                    ++writes;
                }};
    }
};

// A port that records what was asked of it and fails to open.
struct RecordingPorts {
    QStringList opened;
    // Each port the factory makes points at this object's list, so every attempted path is logged
    // here whichever port made it.
    kt7::SerialPortFactory factory()
    {
        return [this] {
            struct Port : kt7::SerialPort {
                QStringList* log;
                // Logs the path and fails, so the dialer's open-failure path runs without a real
                // device.
                bool open(const QString& path) override
                {
                    log->append(path);
                    return false;
                }
                bool write(const QByteArray&, int) override { return false; }
                void close() override {}
                bool isOpen() const override { return false; }
            };
            auto p = std::make_unique<Port>();
            p->log = &opened;
            return std::unique_ptr<kt7::SerialPort>(std::move(p));
        };
    }
};

// Answers every box with OK and notes what the modem had received at that moment.
class ModemWatchingPrompt : public kt7::ui::Prompt {
public:
    // Becomes the active prompt for its lifetime and restores, on destruction, the one that was
    // current before.
    ModemWatchingPrompt(FakeModem& modem, TfrmDialer& dialer) : modem_(modem), dialer_(dialer) { kt7::ui::setPrompt(this); }
    ~ModemWatchingPrompt() override { kt7::ui::setPrompt(previous_); }
    kt7::ui::Button ask(const kt7::ui::PromptRequest& r) override
    {
        texts << r.text;
        // Appends what the modem had received at the moment the box appeared, showing the dial
        // command went out before the user confirmed.
        receivedBeforeOK += modem_.received();
        // Records whether the dialer had already hidden when the box appeared.
        dialerVisible = dialer_.isVisible();
        return kt7::ui::OK;
    }
    QString choose(const kt7::ui::PromptRequest&) override { return {}; }

    QStringList texts;
    QByteArray receivedBeforeOK;
    bool dialerVisible = true;

private:
    // Declared before the other members, so it captures the current prompt before the constructor
    // body replaces it.
    kt7::ui::Prompt* previous_ = &kt7::ui::prompt();
    FakeModem& modem_;
    TfrmDialer& dialer_;
};

class DialerTest : public ::testing::Test {
protected:
    // A short write timeout makes a modem that accepts nothing fail quickly.
    DialerTest() : dialer(ini.settings()) { dialer.setWriteTimeout(200); }
    QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(name); }

    FakeIni ini;
    FakeModem modem;
    TfrmDialer dialer;
};

TEST_F(DialerTest, DialsTheNumberAsStoredAndHangsUpAfterConfirmation)
{
    ASSERT_FALSE(modem.path().isEmpty());
    ini.values["General/DialerPort"] = modem.path();
    dialer.setContactName(QStringLiteral("Acme Supplies"));
    dialer.setPhoneNumber(QStringLiteral("1-800 555-0199,,22*#W"));
    dialer.show();
    EXPECT_EQ(dialer.findChild<QLabel*>("lblMessage")->text(), QStringLiteral("Phone 'Acme Supplies'\nat 1-800 555-0199,,22*#W"));

    ModemWatchingPrompt prompt(modem, dialer);
    button(dialer, "btnOK")->click();

    EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("Pick up the phone.\nClick OK after dialing has completed.")});
    // The dial command, ATDT plus the number exactly as stored and CR LF, reached the modem before
    // the box was answered, and the dialer had already hidden.
    EXPECT_EQ(prompt.receivedBeforeOK, QByteArray("ATDT1-800 555-0199,,22*#W\r\n"));
    EXPECT_FALSE(prompt.dialerVisible);
    EXPECT_EQ(modem.received(), QByteArray("ATH\r\n")); // only after the box was confirmed
    EXPECT_FALSE(dialer.isVisible());
    EXPECT_EQ(dialer.result(), QDialog::Accepted);
}

TEST_F(DialerTest, ModemThatTakesNothingFailsTheDial)
{
    ASSERT_FALSE(modem.path().isEmpty());
    ini.values["General/DialerPort"] = modem.path();
    // From here the modem accepts no data, so the dial write times out.
    modem.stall();
    dialer.setPhoneNumber(QStringLiteral("5550199"));
    dialer.show();
    {
        kt7::test::ScriptedPrompt p;
        p.expect(QStringLiteral("Unable to dial number."));
        button(dialer, "btnOK")->click();
    }
    EXPECT_FALSE(dialer.isVisible());
}

TEST_F(DialerTest, NumberWithControlCharactersIsRefusedUnsent)
{
    ASSERT_FALSE(modem.path().isEmpty());
    ini.values["General/DialerPort"] = modem.path();
    RecordingPorts ports;
    dialer.setPortFactory(ports.factory());
    // Each number holds a control character (CR, LF, ESC or tab). The dialer refuses it before
    // opening any port, checked after the loop.
    for (const char* number : {"555\r\nATZ", "555\nATH0", "555\r", "555\x1b", "555\t1"}) {
        SCOPED_TRACE(number);
        dialer.setPhoneNumber(QString::fromLatin1(number));
        dialer.show();
        kt7::test::ScriptedPrompt p;
        p.expect(QStringLiteral("The phone number contains control characters and cannot be dialed."));
        button(dialer, "btnOK")->click();
        EXPECT_FALSE(dialer.isVisible());
    }
    EXPECT_TRUE(ports.opened.isEmpty());
    // Spaces, punctuation and letters, as in "ext.", are still dialable.
    EXPECT_TRUE(kt7::shell::isDialableNumber(QStringLiteral("(555) 019-9, ext. 22")));
}

TEST_F(DialerTest, EmptyNumberClosesWithoutTouchingAPort)
{
    RecordingPorts ports;
    dialer.setPortFactory(ports.factory());
    dialer.setPhoneNumber(QString());
    dialer.show();
    kt7::test::ScriptedPrompt p; // no box at all
    // With no number the dialog just closes: no box and no port.
    button(dialer, "btnOK")->click();
    EXPECT_TRUE(ports.opened.isEmpty());
    EXPECT_FALSE(dialer.isVisible());
}

TEST_F(DialerTest, PortComesFromTheSettingAndOddValuesKeepThePrevious)
{
    RecordingPorts ports;
    dialer.setPortFactory(ports.factory());
    dialer.setPhoneNumber(QStringLiteral("5550199"));
    struct Step {
        const char* setting; // nullptr: key missing
        const char* device;
        const char* message;
    };
    // Each step rereads the setting. A lower-case comN from com1 to com4 maps to /dev/ttyS(N-1);
    // for example com3 gives /dev/ttyS2, shown as COM3. An absolute path is used as it is. A
    // missing, empty, upper-case, out-of-range or relative value keeps the previous step's port,
    // which starts as COM1.
    const Step steps[] = {
        {"COM2", "/dev/ttyS0", "Unable to open COM1"}, // capitals: the first port is kept
        {nullptr, "/dev/ttyS0", "Unable to open COM1"},
        {"com3", "/dev/ttyS2", "Unable to open COM3"},
        {"", "/dev/ttyS2", "Unable to open COM3"},
        {"com5", "/dev/ttyS2", "Unable to open COM3"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "Unable to open /dev/ttyUSB0"},
        {"com4", "/dev/ttyS3", "Unable to open COM4"},
        {"ttyUSB0", "/dev/ttyS3", "Unable to open COM4"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.setting ? s.setting : "(missing)");
        if (s.setting) ini.values["General/DialerPort"] = QString::fromLatin1(s.setting);
        else ini.values.remove("General/DialerPort");
        ports.opened.clear();
        dialer.show();
        kt7::test::ScriptedPrompt p;
        // The failure box names the port as the user knows it, under the application title.
        p.expect(QString::fromLatin1(s.message), kt7::ui::appTitle(), kt7::ui::OK);
        button(dialer, "btnOK")->click();
        EXPECT_EQ(ports.opened, QStringList{QString::fromLatin1(s.device)});
    }
}

TEST(DialerSetup, ShowsAndStoresThePort)
{
    struct Case {
        const char* stored;   // nullptr: key missing
        const char* selected; // radio checked when shown, nullptr: none
        const char* choose;   // radio clicked before OK, nullptr: none
        const char* device;   // typed into the device edit
        const char* written;
    };
    // A missing setting shows COM1 checked, and a recognised value checks its radio. COM2 in
    // capitals checks none, and OK then writes an empty value. Typed device text is trimmed before
    // it is written.
    const Case cases[] = {
        {nullptr, "rbCOM1", nullptr, "", "com1"},
        {"com3", "rbCOM3", "rbCOM2", "", "com2"},
        {"COM2", nullptr, nullptr, "", ""}, // nothing selected writes an empty value
        {"com4", "rbCOM4", "rbDevice", " /dev/ttyUSB1 ", "/dev/ttyUSB1"},
        {"/dev/ttyACM0", "rbDevice", nullptr, nullptr, "/dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        FakeIni ini;
        if (c.stored) ini.values["General/DialerPort"] = QString::fromLatin1(c.stored);
        TfrmDialerSetup setup(ini.settings());
        setup.show();
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("Dialer Setup"));
        for (QRadioButton* rb : setup.findChildren<QRadioButton*>())
            EXPECT_EQ(rb->isChecked(), c.selected && rb->objectName() == QLatin1String(c.selected)) << rb->objectName().toStdString();
        if (c.choose) setup.findChild<QRadioButton*>(c.choose)->click();
        // A null or empty device leaves the edit as shown. For a stored path that is the path
        // itself, which OK writes back.
        if (c.device && *c.device) setup.findChild<QLineEdit*>("editDevice")->setText(c.device);
        setup.findChild<QPushButton*>("btnOK")->click();
        EXPECT_EQ(ini.values.value("General/DialerPort"), QString::fromLatin1(c.written));
        EXPECT_FALSE(setup.isVisible());
    }
}

TEST_F(DialerTest, SetupOpensTheSetupDialogModally)
{
    ini.values["General/DialerPort"] = QStringLiteral("com2");
    dialer.show();
    QString shown;
    bool com2 = false;
    // Runs inside the modal setup dialog's loop. It records which dialog is modal and whether com2
    // showed as COM2, then cancels.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        shown = w->objectName();
        com2 = w->findChild<QRadioButton*>("rbCOM2")->isChecked();
        w->findChild<QPushButton*>("btnCancel")->click();
    });
    button(dialer, "btnSetup")->click();
    EXPECT_EQ(shown, QStringLiteral("frmDialerSetup"));
    EXPECT_TRUE(com2);
    // Cancelling setup writes nothing to the settings.
    EXPECT_EQ(ini.writes, 0);
    EXPECT_TRUE(dialer.findChildren<TfrmDialerSetup*>().isEmpty()); // freed on close
}

TEST(DialerSetup, CancelAndAnUnusableDeviceWriteNothing)
{
    FakeIni ini;
    ini.values["General/DialerPort"] = QStringLiteral("com2");
    {
        TfrmDialerSetup setup(ini.settings());
        setup.show();
        // Choosing COM4 and then cancelling must leave com2 stored.
        setup.findChild<QRadioButton*>("rbCOM4")->click();
        setup.findChild<QPushButton*>("btnCancel")->click();
    }
    TfrmDialerSetup setup(ini.settings());
    setup.show();
    setup.findChild<QRadioButton*>("rbDevice")->click();
    // A relative name is not accepted as a device, so OK shows a hint and keeps the dialog open
    // without writing.
    setup.findChild<QLineEdit*>("editDevice")->setText(QStringLiteral("ttyUSB0"));
    {
        kt7::test::ScriptedPrompt p;
        p.expect(QStringLiteral("Enter the path of a serial device, such as /dev/ttyUSB0"));
        setup.findChild<QPushButton*>("btnOK")->click();
    }
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(ini.writes, 0);
    EXPECT_EQ(ini.values.value("General/DialerPort"), QStringLiteral("com2"));
}

} // namespace
