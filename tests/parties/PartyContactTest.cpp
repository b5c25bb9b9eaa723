// The contact commands shared by the vendor and customer windows: the web page
// as stored and as opened, the mail link, and the dialer and desktop opener
// they call.
#include "parties/PartyContact.h"
#include "platform/system/Environment.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using namespace parties;

TEST(PartyWebPage, StoredWithoutTheLowerCasePrefix)
{
    const QString long30 = "http://www.abcdefghijklmno.com"; // 30 characters
    ASSERT_EQ(long30.size(), 30);
    struct Stored {
        QString typed;
        QVariant stored;
    };
    const QList<Stored> stored = {
        {"", QVariant()},
        {"http://", QVariant()},
        {"http://www.acme.com", "www.acme.com"},
        {long30, long30.mid(7)},                        // all 23 characters after the prefix
        {"HTTP://www.acme.com", "HTTP://www.acme.com"}, // only the lower-case prefix is dropped
        {"https://www.acme.com", "https://www.acme.com"},
        {"www.acme.com", "www.acme.com"},
    };
    for (const Stored& c : stored) EXPECT_EQ(parties::webPageToStore(c.typed), c.stored) << c.typed.toStdString();
}

TEST(PartyWebPage, OpensOnlyWebAddresses)
{
    struct Opened {
        QString page, url; // url "" : nothing is opened
    };
    const QList<Opened> opened = {
        {"", ""},
        {"   ", ""},
        {"www.acme.com", "http://www.acme.com"},            // a plain host goes after "http://"
        {"  www.acme.com  ", "http://www.acme.com"},        // blanks around it are dropped
        {"http://www.acme.com/x", "http://www.acme.com/x"}, // a web scheme of its own: as it is
        {"https://secure.acme.com", "https://secure.acme.com"},
        {"HTTP://www.acme.com/x", "http://www.acme.com/x"}, // in any letter case
        {"HtTpS://secure.acme.com", "https://secure.acme.com"},
        {"www.acme.com/price list", "http://www.acme.com/price%20list"}, // odd characters are encoded
        {"acme.com/a\"b<c>", "http://acme.com/a%22b%3Cc%3E"},
        // Any other scheme is only text after "http://" (a web address, or nothing
        // where that is no address): never a file, a script or a share.
        {"file:///etc/passwd", "http://file///etc/passwd"},
        {"FILE:///etc/passwd", "http://file///etc/passwd"},
        {"smb://server/share", "http://smb//server/share"},
        {"javascript:alert(1)", ""},
        {"mailto:sales@acme.com", ""},
    };
    for (const Opened& c : opened) {
        const QUrl url = parties::partyWebUrl(c.page);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.url.toStdString()) << c.page.toStdString();
        if (url.isValid()) {
            EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "https") << c.page.toStdString();
            EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(' '));
            EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains('"'));
        }
    }
}

TEST(PartyMail, MailLinkIsEncodedAndEmptyOpensNothing)
{
    EXPECT_EQ(parties::partyMailUrl("sales dept@acme.com").toString(QUrl::FullyEncoded), "mailto:sales%20dept@acme.com");
    EXPECT_EQ(parties::partyMailUrl("  ann@acme.com ").toString(QUrl::FullyEncoded), "mailto:ann@acme.com");
    EXPECT_FALSE(parties::partyMailUrl("").isValid());
    EXPECT_FALSE(parties::partyMailUrl("  ").isValid());
}

TEST(PartyContactName, FullNameRunsTheNamesTogetherAndAContactNeedsOne)
{
    EXPECT_EQ(parties::contactFullName("Ann", "Lee"), "Ann Lee");
    EXPECT_EQ(parties::contactFullName("", "Lee"), "Lee");
    EXPECT_EQ(parties::contactFullName("Ann", ""), "Ann");
    EXPECT_EQ(parties::contactFullName("", ""), "");
}

class RecordingOpener : public ShellOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

TEST(PartyContactCommands, OpenAddressOpensOnlyAValidAddress)
{
    RecordingOpener opener;
    setShellOpener(&opener);
    parties::openAddress(parties::partyWebUrl(""));
    parties::openAddress(parties::partyMailUrl(""));
    parties::openAddress(parties::partyWebUrl("javascript:alert(1)"));
    parties::openAddress(parties::partyWebUrl("www.acme.com"));
    setShellOpener(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), "http://www.acme.com");
}

} // namespace
} // namespace kt7::test
