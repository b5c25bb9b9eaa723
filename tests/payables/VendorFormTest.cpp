// The vendor form: numbering and defaults of a new vendor, and the save rules
// and messages with the control each one focuses. What it shares with the
// customer form is tested over both in tests/parties/PartyFormTest.cpp.
#include "PayablesFixture.h"

#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "platform/system/Error.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace kt7::test {
namespace {

using payables::TfrmVendor;

// Gives the refusal text that shownRefusal caught while OK ran; the tests expect an empty string
// when the save went through.
QString okRefusal(ledger::MasterRecordForm& form)
{
    return shownRefusal([&] { return form.btnOKClick(); });
}

// Opens its own table each call, so it reads what was stored rather than the form's buffer; a
// number not found gives the text "<missing>", so a comparison fails plainly instead of matching a
// null.
QVariant vendorField(db::Database& db, const QString& no, const QString& field)
{
    db::Table t(db, "Vendor.DAT");
    t.open();
    return t.locate({"VendorNo"}, {no}) ? t.value(field) : QVariant("<missing>");
}

class VendorFormTest : public PayablesTest {};

// On the fresh company the first new vendor gets number 1001 and ID 10000; each later call to
// newVendor moves both on by one.
TEST_P(VendorFormTest, NewVendorTakesTheNextNumberTheHomeCurrencyAndIsNotSuspended)
{
    // A QPointer lets the test see the form delete itself after Cancel.
    QPointer<TfrmVendor> form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    EXPECT_EQ(form->windowTitle(), "New Vendor");
    EXPECT_EQ(form->editVendorNo->text(), "1001");
    EXPECT_EQ(form->vendorId(), 10000);
    EXPECT_EQ(form->cboCurrency->currentData().toInt(), home);
    EXPECT_FALSE(form->chkSuspended->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    // Cancelled: the number and ID are used up all the same.
    form->btnCancelClick();
    // Cancel only schedules the deletion; sending the deferred-delete events runs it now, so
    // isNull can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorNo", "1001"), 0);

    form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    // 1002, not 1001: the cancelled vendor still used up its number.
    EXPECT_EQ(form->editVendorNo->text(), "1002");
    QTest::keyClicks(form->editVendorName, "Acme Supply");
    QTest::keyClicks(form->editZipCode, "k1a 0b1");
    EXPECT_EQ(form->windowTitle(), "Acme Supply");
    EXPECT_EQ(okRefusal(*form), "");
    // ID 10001 follows the cancelled 10000 in the same way.
    EXPECT_EQ(vendorField(db(), "1002", "VendorID").toInt(), 10001);
    EXPECT_EQ(vendorField(db(), "1002", "ZipCode").toString(), "K1A 0B1") << "typed letters become capitals";
    EXPECT_EQ(vendorField(db(), "1002", "CurrencyID").toInt(), home);
    EXPECT_FALSE(vendorField(db(), "1002", "Suspended").toBool());

    // Typed terms are stored as typed.
    form = new TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    QTest::keyClicks(form->editVendorName, "Terms Ltd");
    QTest::keyClicks(form->editDiscPC, "2.5");
    QTest::keyClicks(form->editDiscDays, "10");
    EXPECT_EQ(okRefusal(*form), "");
    // Number 1003, since 1002 was saved above.
    EXPECT_EQ(vendorField(db(), "1003", "DiscPC").toDouble(), 2.5);
    EXPECT_EQ(vendorField(db(), "1003", "DiscDays").toInt(), 10);
}

TEST_P(VendorFormTest, SaveRefusalsFocusTheirControlAndKeepTheForm)
{
    // Vendor 2001 exists so that the "number taken" case meets the uniqueness rule.
    addVendor(db(), 20000, "2001", "Existing", home);
    // The currency is added and then removed, so its ID names no row; the "currency gone" case
    // sets it on the form.
    const int gone = addCurrency(db(), "Gone");
    {
        db::Table c(db(), "Currency.DAT");
        c.open();
        ASSERT_TRUE(c.locate({"CurrencyID"}, {gone}));
        c.remove();
    }
    struct Case {
        const char* what;
        QString number, name;
        std::function<void(TfrmVendor&)> change;
        QString message;
        const char* focus;
        int page;
    };
    // Each case gives the refusal text, the objectName of the control that must get the focus and
    // the tab index that must show it.
    const QList<Case> cases = {
        {"no number", "", "Acme", {}, "Field 'Vendor no.' must have a value", "editVendorNo", 0},
        {"no name", "3001", "", {}, "Field 'Vendor Name' must have a value", "editVendorName", 0},
        {"no currency", "3001", "Acme", [](TfrmVendor& f) { f.setCurrency({}); }, "Field 'Currency' must have a value",
         "cboCurrency", 1},
        {"currency gone", "3001", "Acme", [&](TfrmVendor& f) { f.setCurrency(gone); }, "Currency no longer exists",
         "cboCurrency", 1},
        {"type gone", "3001", "Acme", [](TfrmVendor& f) { f.setVendorType(77); }, "Vendor Type no longer exists",
         "cboVendorType", 1},
        {"number taken", "2001", "Acme", {}, "Vendor no. must be unique", "editVendorNo", 0},
        // typed terms: refused where they are typed, never changed into something else
        {"discount above 100", "3001", "Acme", [](TfrmVendor& f) { QTest::keyClicks(f.editDiscPC, "150"); },
         "Discount % must be between 0 and 100", "editDiscPC", 1},
        {"negative discount", "3001", "Acme", [](TfrmVendor& f) { QTest::keyClicks(f.editDiscPC, "-10"); },
         "Discount % must be between 0 and 100", "editDiscPC", 1},
        {"discount with a decimal comma", "3001", "Acme", [](TfrmVendor& f) { QTest::keyClicks(f.editDiscPC, "2,5"); },
         "Discount %: '2,5' is not a number", "editDiscPC", 1},
    };
    ScriptedPrompt p; // nothing is asked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TfrmVendor> form = new TfrmVendor;
        ASSERT_TRUE(form->newVendor());
        form->show();
        // The form fills in the next number; it is cleared first so each case types its own
        // number, empty for "no number".
        form->editVendorNo->selectAll();
        QTest::keyClick(form->editVendorNo, Qt::Key_Backspace);
        QTest::keyClicks(form->editVendorNo, c.number);
        QTest::keyClicks(form->editVendorName, c.name);
        if (c.change) c.change(*form);
        EXPECT_EQ(okRefusal(*form), c.message);
        ASSERT_FALSE(form.isNull()) << "the form stays open";
        EXPECT_EQ(form->focusWidget() ? form->focusWidget()->objectName() : QString(), c.focus);
        EXPECT_EQ(form->PageControl1->currentIndex(), c.page);
        // A refused save leaves the record still being inserted, so the user can correct it and
        // press OK again.
        EXPECT_EQ(form->table().state(), db::Table::State::Insert);
        // Each case is cancelled, so the next one starts from a new form and nothing is saved.
        form->btnCancelClick();
    }
    // No case may have stored a vendor, however it was refused.
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorName", "Acme"), 0);
}

KT7_PAYABLES_ENGINES(VendorFormTest);

} // namespace
} // namespace kt7::test
