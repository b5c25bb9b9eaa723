// The customer form's own fields: the ship-to address, the credit limit and
// the choices a new customer starts with. What it shares with the vendor form
// (numbering, terms, currency, save refusals, contacts) is tested over both
// in tests/parties/PartyFormTest.cpp.
#include "ReceivablesFixture.h"

#include "receivables/CustomerForm.h"
#include "platform/system/Error.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kt7::test {
namespace {

using receivables::TfrmCustomer;

QVariant customerField(db::Database& db, const QString& no, const QString& field)
{
    db::Table t(db, "Customer.DAT");
    t.open();
    return t.locate({"CustomerNo"}, {no}) ? t.value(field) : QVariant("<missing>");
}

class CustomerFormTest : public ReceivablesTest {};

TEST_P(CustomerFormTest, NewCustomerShowsItsChoicesAndStoresItsOwnFieldsAsTyped)
{
    QPointer<TfrmCustomer> form = new TfrmCustomer;
    ASSERT_TRUE(form->newCustomer());
    form->show();
    EXPECT_FALSE(form->chkCOD->isChecked());
    EXPECT_TRUE(form->chkPrintStatement->isChecked());
    EXPECT_TRUE(form->chkAllowBackorders->isChecked());
    QTest::keyClicks(form->editCustomerName, "Acme Supply");
    QTest::keyClicks(form->editShipToZipCode, "m5v 2t6");
    QTest::keyClicks(form->editCreditLimit, "2500.5");
    EXPECT_EQ(shownRefusal([&] { return form->btnOKClick(); }), "");
    EXPECT_EQ(customerField(db(), "1001", "ShipToZipCode").toString(), "M5V 2T6") << "typed letters become capitals";
    EXPECT_EQ(customerField(db(), "1001", "CreditLimit").value<Money>(), Money::fromUnits(25'005'000));
}

KT7_RECEIVABLES_ENGINES(CustomerFormTest);

} // namespace
} // namespace kt7::test
