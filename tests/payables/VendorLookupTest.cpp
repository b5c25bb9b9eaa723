// The vendor lookup driven by keys on the offscreen platform: the key that
// opened it is replayed, typing searches by number (exact case) or name (any
// case) with "%" and "_" taken literally, the type narrows the caller's base
// filter, a suspended vendor is refused where the caller asks, and the vendor
// edit control of documents writes the chosen ID.
#include "PayablesFixture.h"

#include "payables/VendorNumberEdit.h"
#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kt7::test {
namespace {

using payables::TfrmVendorSearch;

// Runs `drive` once the modal dialog is up and its replayed key has arrived.
void whenShown(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive] {
        QCoreApplication::sendPostedEvents();
        drive();
    });
}

QString current(TfrmVendorSearch* dlg) { return dlg->tblVendor().isEmpty() ? "-" : dlg->tblVendor().asString("VendorNo"); }

class VendorLookupTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        if (IsSkipped()) return;
        us = addCurrency(db(), "US dollars");
        supplies = addVendorType(db(), "Supplies");
        addVendor(db(), 10000, "1001", "Acme Supply", home, {{"VendorTypeID", supplies}});
        addVendor(db(), 10001, "2005", "A1B Trading", home);
        addVendor(db(), 10002, "20_5", "A_B Company", us, {{"VendorTypeID", supplies}});
        addVendor(db(), 10003, "301", "Old Co", home, {{"Suspended", true}});
        addVendor(db(), 10004, "B100", "bolt works", us);
    }
    int us = 0, supplies = 0;
};

TEST_P(VendorLookupTest, FindsByNumberAndNamePrefixWithWildcardsTakenLiterally)
{
    struct Case {
        const char* what;
        bool byNumber;
        QString typed;
        QString text, vendor; // the search text kept and the vendor found
    };
    const QList<Case> cases = {
        {"number prefix", true, "10", "10", "1001"},
        {"underscore is a plain character", true, "20_", "20_", "20_5"},
        {"percent is a plain character", true, "30%", "30", "301"}, // no number begins "30%": dropped
        {"number search minds the case", true, "b", "", ""},
        {"name prefix in any case", false, "ACME", "ACME", "1001"},
        {"underscore in a name", false, "a_", "a_", "20_5"},
        {"percent in a name finds nothing", false, "a%", "a", "2005"},
        {"name in lower case found by capitals", false, "BOLT", "BOLT", "B100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text, vendor;
        whenShown([&] {
            TfrmVendorSearch* dlg = TfrmVendorSearch::instance();
            QLineEdit* box = c.byNumber ? dlg->editVendorNo : dlg->editVendorName;
            for (QChar ch : c.typed) QTest::keyClick(box, ch.toLatin1());
            text = box->text();
            vendor = current(dlg);
            dlg->reject();
        });
        EXPECT_FALSE(payables::findVendor(nullptr, {}, QChar()).has_value()) << "cancelled";
        EXPECT_EQ(text, c.text);
        if (!c.vendor.isEmpty()) EXPECT_EQ(vendor, c.vendor);
    }
}

TEST_P(VendorLookupTest, PickingReplaysTheKeyAndRefusesASuspendedVendor)
{
    // A document's number edit had the focus: by number, with the typed "3" in the number edit.
    QStringList seen;
    whenShown([&] {
        TfrmVendorSearch* dlg = TfrmVendorSearch::instance();
        seen << dlg->windowTitle() << dlg->tblVendor().indexName() << dlg->editVendorNo->text() << current(dlg);
        {
            ScriptedPrompt p;
            p.expect("Vendor '301: Old Co' has been suspended", ui::OK);
            dlg->btnOK->click();
        }
        seen << (dlg->isVisible() ? "open" : "closed");
        QTest::keyClick(dlg->editVendorNo, Qt::Key_Backspace);
        dlg->editVendorNo->clear();
        QTest::keyClick(dlg->editVendorNo, '2');
        dlg->btnOK->click();
    });
    const std::optional<int> id = payables::pickVendor(nullptr, 0, '3', /*byNumber*/ true, /*allowSuspended*/ false);
    EXPECT_EQ(seen, (QStringList{"Vendor", "VendorNo", "3", "301", "open"}));
    EXPECT_EQ(id, 10001);

    // A cheque may pick it; the current vendor is where the lookup starts.
    whenShown([&] {
        TfrmVendorSearch* dlg = TfrmVendorSearch::instance();
        seen = {dlg->tblVendor().indexName(), current(dlg)};
        dlg->btnOK->click();
    });
    EXPECT_EQ(payables::pickVendor(nullptr, 10003, QChar(), false, true), 10003);
    EXPECT_EQ(seen, (QStringList{"VendorName1", "301"}));
}

TEST_P(VendorLookupTest, TypeNarrowsTheCallersFilterAndClearingReturnsToIt)
{
    QStringList seen;
    auto shown = [](TfrmVendorSearch* dlg) {
        QStringList numbers;
        db::Table& t = dlg->tblVendor();
        for (t.first(); !t.eof(); t.next()) numbers << t.asString("VendorNo");
        t.first();
        return numbers.join(',');
    };
    whenShown([&] {
        TfrmVendorSearch* dlg = TfrmVendorSearch::instance();
        seen << dlg->windowTitle() << shown(dlg);
        dlg->cboVendorType->setCurrentIndex(dlg->cboVendorType->findText("Supplies"));
        seen << shown(dlg);
        QTest::keyClick(dlg->cboVendorType, Qt::Key_Delete);
        seen << shown(dlg);
        dlg->reject();
    });
    payables::findVendor(nullptr, db::Filter::eq("CurrencyID", us), QChar());
    EXPECT_EQ(seen, (QStringList{"Find Vendor", "20_5,B100", "20_5", "20_5,B100"}));

    // OK on an empty list gives 0.
    whenShown([&] { TfrmVendorSearch::instance()->btnOK->click(); });
    EXPECT_EQ(payables::findVendor(nullptr, db::Filter::eq("CurrencyID", 4242), QChar()), 0);
}

TEST_P(VendorLookupTest, VendorEditOfADocumentWritesTheChosenVendor)
{
    QVariant vendorId; // the document's field
    QWidget window;
    auto* edit = new payables::VendorNumberEdit(&window);
    edit->bind([&] { return vendorId; }, [&](const QVariant& id) {
        vendorId = id;
        return true;
    });
    window.show();
    EXPECT_EQ(edit->edit->text(), "");

    // A typed "B" opens the lookup with it; OK writes the vendor.
    QString replayed;
    whenShown([&] {
        TfrmVendorSearch* dlg = TfrmVendorSearch::instance();
        replayed = dlg->editVendorName->text() + dlg->editVendorNo->text();
        dlg->btnOK->click();
    });
    QTest::keyClick(edit->edit, 'B');
    EXPECT_EQ(replayed.toLower(), "b");
    EXPECT_EQ(vendorId, 10004);
    EXPECT_EQ(edit->edit->text(), "B100");
    EXPECT_EQ(edit->combo->currentText(), "bolt works");

    // Cancel leaves the vendor; Esc shows the document's number again.
    whenShown([&] { TfrmVendorSearch::instance()->reject(); });
    QTest::keyClick(edit->edit, 'a');
    EXPECT_EQ(vendorId, 10004);
    edit->edit->setText("zz");
    QTest::keyClick(edit->edit, Qt::Key_Escape);
    EXPECT_EQ(edit->edit->text(), "B100");

    // A suspended vendor chosen in the combo is refused; Delete clears the vendor.
    {
        ScriptedPrompt p;
        p.expect("Vendor '301: Old Co' has been suspended", ui::OK);
        edit->chooseRow(edit->combo->findText("Old Co"));
    }
    EXPECT_EQ(vendorId, 10004);
    QTest::keyClick(edit->edit, Qt::Key_Delete);
    EXPECT_TRUE(vendorId.isNull());
    EXPECT_EQ(edit->edit->text(), "");
}

KT7_PAYABLES_ENGINES(VendorLookupTest);

} // namespace
} // namespace kt7::test
