// A vendor name holding U+0000 (pasted from another program) through the
// vendor's record form: refused on both engines alike, naming the field as
// the import refuses such text, and nothing stored.
#include "PayablesFixture.h"

#include "payables/VendorForm.h"
#include "platform/db/Query.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace kt7::test {
namespace {

class VendorNameTest : public PayablesTest {};

TEST_P(VendorNameTest, ANameHoldingU0000IsRefusedNamingTheFieldAndNothingIsStored)
{
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QPointer<payables::TfrmVendor> form = new payables::TfrmVendor;
    ASSERT_TRUE(form->newVendor());
    form->show();
    const QString number = form->editVendorNo->text();
    form->editVendorName->setFocus();
    QGuiApplication::clipboard()->setText(withNul);
    QTest::keySequence(form->editVendorName, QKeySequence::Paste);
    ASSERT_EQ(form->editVendorName->text(), withNul) << "the pasted text is shown whole";

    // OK, as the user clicks it: the form shows what its save raised.
    auto clickOK = [&] {
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        return form.isNull() || !form->isVisible();
    };
    EXPECT_EQ(shownRefusal(clickOK), QStringLiteral(u"Field 'VendorName': 'a\uFFFDb' is not valid text"));
    ASSERT_FALSE(form.isNull()) << "the form stays open";
    EXPECT_EQ(form->editVendorName->text(), withNul) << "what was typed is kept";
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorNo", number), 0);

    // The name typed again without it is taken.
    form->editVendorName->selectAll();
    QTest::keyClicks(form->editVendorName, "ab");
    EXPECT_EQ(shownRefusal(clickOK), QString());
    EXPECT_EQ(countWhere(db(), "Vendor", "VendorName", "ab"), 1);
    delete form;
}

KT7_PAYABLES_ENGINES(VendorNameTest);

} // namespace
} // namespace kt7::test
