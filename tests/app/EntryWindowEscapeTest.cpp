// Escape in the entry windows with lines, on the sample company: it closes the
// window as the close box does (a changed document asks about saving first),
// and an open cell editor takes its own Escape, closing nothing.
#include "support/PgSupport.h"
#include "support/SampleCompanyFixture.h"
#include "support/ScriptedPrompt.h"

#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "ledger/JVForm.h"
#include "payables/APInvoiceForm.h"
#include "receivables/ARInvoiceForm.h"
#include "shell/KT7Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <functional>

namespace kt7::test {
namespace {

class EntryWindowEscapeTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(EntryWindowEscapeTest, EscapeClosesAsTheCloseBoxDoes)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    SampleCompanyFixture sample(SampleCompanyFixture::defaultToday(), QStringLiteral("Canada"), GetParam());
    shell::TfrmKT7 main;
    struct Case {
        const char* name;
        std::function<QWidget*()> open; // a new document, shown
    };
    db::Database& db = sample.db();
    const Case cases[] = {
        {"journal voucher", [&] { auto* w = new ledger::TfrmJV(db); w->newVoucher(); return static_cast<QWidget*>(w); }},
        {"AP invoice", [&] { auto* w = new payables::TfrmAPInvoice(db); w->newInvoice(); return static_cast<QWidget*>(w); }},
        {"AR invoice", [&] { auto* w = new receivables::TfrmARInvoice(db); w->newInvoice(); return static_cast<QWidget*>(w); }},
        {"receipt", [&] { auto* w = new inventory::TfrmInvReceipt(db); w->newDocument(); return static_cast<QWidget*>(w); }},
        {"adjustment", [&] { auto* w = new inventory::TfrmInvAdjustment(db); w->newDocument(); return static_cast<QWidget*>(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        // Unchanged: Escape closes at once.
        QPointer<QWidget> w = c.open();
        w->show();
        QApplication::setActiveWindow(w);
        // From a control that has no Escape of its own (the vendor or customer
        // number edits put their number back on Escape, and keep it).
        QWidget* ok = w->findChild<QWidget*>(QStringLiteral("btnOK"));
        ASSERT_NE(ok, nullptr);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Escape);
        EXPECT_TRUE(!w || !w->isVisible()) << "an unchanged new document closes";
        delete w.data();

        // An open cell editor takes the Escape; the window stays.
        w = c.open();
        w->show();
        QApplication::setActiveWindow(w);
        auto* grid = w->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        const QModelIndex cell = grid->model()->index(0, grid->model()->columnCount() - 1);
        if (cell.isValid() && (grid->model()->flags(cell) & Qt::ItemIsEditable)) {
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            if (QWidget* editor = QApplication::focusWidget(); editor && grid->isAncestorOf(editor)) {
                QTest::keyClick(editor, Qt::Key_Escape);
                EXPECT_TRUE(w && w->isVisible()) << "the editor's Escape closes nothing";
            }
        }
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            prompt.answerAnyWith(ui::No);
            w->close();
            delete w.data();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryWindowEscapeTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
} // namespace kt7::test
