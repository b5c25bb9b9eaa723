#pragma once
// The contact commands of the vendor and customer windows (their lists, master
// forms, contact forms and the salesman form): the phone dialer with a name
// and number, a mail or web address opened by the desktop, the addresses
// those open, the web page as it is stored, a contact's name and check, and
// the delete that asks first.
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace kt7::parties {

// Shows the dialer (modally) with a contact's name and phone number; nothing
// when the dialer is not installed.
void dialPhone(const QString& contactName, const QString& phone);
// Opens an address with the desktop's handler; an invalid address opens nothing.
void openAddress(const QUrl& url);

// "mailto:" and the address percent-encoded; invalid for an empty address.
QUrl partyMailUrl(const QString& email);
// The address a web-page button opens: a stored page that begins with a web
// scheme of its own ("https://", "HTTP://") as it is, any other as "http://"
// and the page percent-encoded, so it can name no other scheme ("file://",
// "javascript:"). Invalid (nothing to open) for an empty page.
QUrl partyWebUrl(const QString& webPage);
// The web page as typed, as it is stored: "" is null, a leading "http://"
// (these lower-case letters exactly) is dropped, anything else is kept.
QVariant webPageToStore(const QString& typed);

// A contact's (or salesman's) name: first name, a blank and last name when
// both are present, otherwise the two run together.
QString contactFullName(const QString& firstName, const QString& lastName);
// "Field 'Contact Name' must have a value" (refused on FirstName) when both
// names of the contact are empty.
Decision checkContactFields(const db::Table& contact);

// The delete of the party windows: asks `question` (OK/Cancel), then runs
// `remove` (a rule's delete), showing its refusal; a lock or another failure
// goes to the shared edit-error handler of `dataset`, which may ask to try
// again. True when the row was deleted.
bool deleteWithQuestion(QWidget* window, const QString& question, const QString& dataset, db::Table& table,
                        const std::function<Decision()>& remove);

} // namespace kt7::parties
