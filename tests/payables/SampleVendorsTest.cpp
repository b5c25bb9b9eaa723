// The vendor windows on the sample company: the list with its balances, the
// next vendor number the sample's counter gives, and the delete refused for a
// vendor whose posted invoices the sample holds.
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "payables/VendorForm.h"
#include "payables/VendorsForm.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace kt7::test {
namespace {

TEST(SampleVendors, ListNumbersAndDeleteFollowTheSampleRows)
{
    SampleCompanyFixture sample;
    {
        shell::TfrmKT7 main; // the rights check asks the main window
        payables::TfrmVendors* list = payables::showVendors();
        ASSERT_TRUE(list);
        ASSERT_GT(list->grid->model()->rowCount(), 0);
        // Every vendor with a balance row shows it; the sample's are all owed amounts.
        int withBalance = 0;
        for (int r = 0; r < list->grid->model()->rowCount(); ++r)
            if (!list->grid->model()->index(r, 4).data().toString().isEmpty()) ++withBalance;
        EXPECT_GT(withBalance, 0);

        // The sample's counter makes the first vendor entered number 1011, ID 10010.
        auto* form = new payables::TfrmVendor;
        ASSERT_TRUE(form->newVendor());
        EXPECT_EQ(form->editVendorNo->text(), "1011");
        EXPECT_EQ(form->vendorId(), 10010);
        form->btnCancelClick();

        // A vendor with the sample's posted invoices stays.
        list->FormShow();
        const QString what = list->tblVendor->asString("VendorNo") + ": " + list->tblVendor->asString("VendorName");
        const int id = list->tblVendor->asInteger("VendorID");
        ScriptedPrompt p;
        p.expect("Delete '" + what + "'?", ui::OK);
        p.expect("Unable to delete '" + what + "'...\nInvoice(s) exist for this vendor", ui::OK);
        list->btnDeleteClick();
        db::Table v(sample.db(), "Vendor.DAT");
        v.open();
        EXPECT_TRUE(v.locate({"VendorID"}, {id}));
        const QList<QWidget*> windows = ui::windowsInCreationOrder();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (*it != &main) delete *it;
    }
}

} // namespace
} // namespace kt7::test
