/*
 * Provides the real implementations of the user-name, locale, link-opening and help services, each
 * held behind a global pointer that starts at its system object. The setters let tests put their
 * own object in place, and nullptr puts the system object back. webLink and mailLink build the
 * URLs that the opener is given.
 */
#include "platform/system/Environment.h"
#include "platform/system/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <pwd.h>
#include <unistd.h>

namespace kt7 {
namespace {

class SystemUserName : public UserNameSource {
public:
    QString userName() const override
    {
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        // Looks up the effective user in the password database; when that fails or gives no name,
        // the USER environment variable is used.
        if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return qEnvironmentVariable("USER");
    }
};

class SystemLocale : public LocaleInfo {
public:
    QString country() const override
    {
        const QString name = QLocale::system().name(); // "en_CA"
        const qsizetype us = name.indexOf(QLatin1Char('_'));
        // "en_CA" gives "CA"; a locale name with no underscore gives an empty country.
        return us < 0 ? QString() : name.mid(us + 1, 2);
    }
    QString shortDateFormat() const override { return QLocale::system().dateFormat(QLocale::ShortFormat); }
    QChar dateSeparator() const override
    {
        // The first character that is neither a letter nor a space is taken: "dd.MM.yyyy" gives
        // '.'; a format with none falls back to '/'.
        for (QChar c : shortDateFormat())
            if (!c.isLetter() && !c.isSpace()) return c;
        return QLatin1Char('/');
    }
};

class DesktopOpener : public ShellOpener {
public:
    bool open(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

class FileHelp : public HelpService {
public:
    bool showContext(int context) override
    {
        // Context 12 resolves to "help/12.html" in the program directory; a missing file returns
        // false without calling the opener.
        const QString topic = QDir(paths().programDir()).filePath(QStringLiteral("help/%1.html").arg(context));
        if (!QFileInfo::exists(topic)) return false;
        // Goes through the installed opener, so a test opener also receives help topics.
        return shellOpener().open(QUrl::fromLocalFile(topic));
    }
};

SystemUserName g_userName;
SystemLocale g_locale;
DesktopOpener g_opener;
FileHelp g_help;
UserNameSource* g_userNameSource = &g_userName;
LocaleInfo* g_localeInfo = &g_locale;
ShellOpener* g_shellOpener = &g_opener;
HelpService* g_helpService = &g_help;

} // namespace

UserNameSource& userNameSource() { return *g_userNameSource; }
void setUserNameSource(UserNameSource* s) { g_userNameSource = s ? s : &g_userName; }
LocaleInfo& localeInfo() { return *g_localeInfo; }
void setLocaleInfo(LocaleInfo* l) { g_localeInfo = l ? l : &g_locale; }
ShellOpener& shellOpener() { return *g_shellOpener; }
void setShellOpener(ShellOpener* s) { g_shellOpener = s ? s : &g_opener; }
HelpService& helpService() { return *g_helpService; }
void setHelpService(HelpService* h) { g_helpService = h ? h : &g_help; }

QUrl webLink(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) return {};
    return url;
}

QUrl mailLink(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Decoded mode takes the address as literal text, so characters such as '%' are encoded by
    // QUrl rather than read as escapes.
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

} // namespace kt7
