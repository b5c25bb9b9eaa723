/*
 * Small helpers shared by the party windows. They dial through the registered dialer window and
 * turn stored mail and web values into addresses for the desktop opener. They also shape a typed
 * web page for storage, name and check a contact, and run a delete that asks first and may retry
 * after a database error. The address builders return an empty QUrl for blank input, and
 * openAddress skips an invalid QUrl, so an empty field opens nothing.
 */
#include "parties/PartyContact.h"

#include "database/LookupSources.h"

#include "ledger/GLAccountRules.h"
#include "platform/db/DbError.h"
#include "platform/system/Environment.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/DialerForm.h"
#include "shell/MainServices.h"

#include <QRegularExpression>

namespace kt7::parties {

void dialPhone(const QString& contactName, const QString& phone)
{
    // The dialer is found by its window name; when no such window exists the call does nothing.
    auto* dialer = ui::findWindow<shell::TfrmDialer>(QStringLiteral("frmDialer"));
    if (!dialer) return;
    dialer->setContactName(contactName);
    dialer->setPhoneNumber(phone);
    dialer->exec();
}

void openAddress(const QUrl& url)
{
    if (url.isValid()) shellOpener().open(url);
}

QUrl partyMailUrl(const QString& email)
{
    // Trimmed first, so a value of only blanks gives an empty, invalid address.
    const QString address = email.trimmed();
    if (address.isEmpty()) return {};
    return mailLink(address);
}

QUrl partyWebUrl(const QString& webPage)
{
    const QString page = webPage.trimmed();
    if (page.isEmpty()) return {};
    // A page stored with a web scheme of its own ("https://", "HTTP://") opens as
    // it is; any other scheme ("file://", "javascript:") is only text after "http://".
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(page).hasMatch()) {
        // The scheme is checked again after parsing, so the result is returned only when it is
        // valid and its scheme reads as http or https.
        const QUrl url(page, QUrl::TolerantMode);
        const QString s = url.scheme().toLower();
        return url.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) ? url : QUrl();
    }
    // The page goes after a fixed scheme; whatever it holds is percent-encoded
    // and cannot add a scheme, a user or a command of its own.
    const QByteArray encoded = QUrl::toPercentEncoding(page, "/:?#[]=&;,+%~.-_!$'()*");
    QUrl url(QStringLiteral("http://") + QString::fromLatin1(encoded), QUrl::StrictMode);
    // In strict mode a malformed result is invalid, and an empty QUrl is returned instead.
    if (!url.isValid() || url.scheme() != QLatin1String("http")) return {};
    return url;
}

QVariant webPageToStore(const QString& typed)
{
    if (typed.isEmpty()) return {};
    if (typed.startsWith(QLatin1String("http://"), Qt::CaseSensitive)) {
        const QString rest = typed.mid(7);
        return rest.isEmpty() ? QVariant() : QVariant(rest);
    }
    return typed;
}

QString contactFullName(const QString& firstName, const QString& lastName) { return database::lookups::fullName(firstName, lastName); }

Decision checkContactFields(const db::Table& contact)
{
    // Refused on FirstName when the joined first and last name is empty.
    if (contactFullName(contact.asString(QStringLiteral("FirstName")), contact.asString(QStringLiteral("LastName"))).isEmpty())
        return records::refuseRequired(QStringLiteral("FirstName"), QStringLiteral("Contact Name"));
    return Decision::allow();
}

bool deleteWithQuestion(QWidget* window, const QString& question, const QString& dataset, db::Table& table,
                        const std::function<Decision()>& remove)
{
    // Anything but OK returns false before remove is called.
    if (ui::messageDlg(question, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return false;
    // remove runs again each time the edit-error handler answers Retry. Any other answer returns
    // false, and an exception that is not a DbError is not caught here.
    for (;;) {
        try {
            return ui::accept(remove(), window);
        } catch (const db::DbError& e) {
            // The table is refreshed before the handler shows the error, and the handler gets a
            // further refresh to run itself.
            table.refresh();
            if (shell::editError(dataset, e, [&table] { table.refresh(); }) != shell::DataAction::Retry) return false;
        }
    }
}

} // namespace kt7::parties
