#pragma once
// Small services of the operating system: the logged-on user's name, the
// locale's country and date format, help topics by context number, and opening
// web and e-mail links. Each has a real implementation and can be replaced by
// tests.
#include <QString>
#include <QUrl>

namespace kt7 {

class UserNameSource {
public:
    virtual ~UserNameSource() = default;
    virtual QString userName() const = 0; // "" when unknown
};
UserNameSource& userNameSource();
void setUserNameSource(UserNameSource* s); // not owned; nullptr restores the system's

class LocaleInfo {
public:
    virtual ~LocaleInfo() = default;
    virtual QString country() const = 0;         // two-letter code, "CA"; "" when unknown
    virtual QString shortDateFormat() const = 0; // "M/d/yyyy", "dd.MM.yyyy" ...
    virtual QChar dateSeparator() const = 0;     // "/" in "M/d/yyyy"
};
LocaleInfo& localeInfo();
void setLocaleInfo(LocaleInfo* l); // not owned; nullptr restores the system's

// A fixed locale, for tests and for callers that need a known one.
class FixedLocale : public LocaleInfo {
public:
    FixedLocale(QString country, QString shortDateFormat, QChar separator)
        : country_(std::move(country)), format_(std::move(shortDateFormat)), sep_(separator)
    {
    }
    QString country() const override { return country_; }
    QString shortDateFormat() const override { return format_; }
    QChar dateSeparator() const override { return sep_; }

private:
    QString country_, format_;
    QChar sep_;
};

// Opens links with the desktop's handler (never through a command shell).
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};
ShellOpener& shellOpener();
void setShellOpener(ShellOpener* s); // not owned; nullptr restores the desktop's

// A web link: only http and https addresses are accepted (an invalid URL otherwise).
QUrl webLink(const QString& address);
// A mail link to an address, percent-encoded.
QUrl mailLink(const QString& address);

// Help topics by context number: topic <n> is "help/<n>.html" beside the program.
class HelpService {
public:
    virtual ~HelpService() = default;
    virtual bool showContext(int context) = 0; // false when the topic cannot be shown
};
HelpService& helpService();
void setHelpService(HelpService* h); // not owned; nullptr restores the real one

} // namespace kt7
