#include "receivables/ARInvoicesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoicePosting.h"
#include "shell/KT7Form.h"
#include "shell/ModuleWindows.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace kt7::receivables {

TfrmARInvoicesPost::TfrmARInvoicesPost(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmARInvoicesPost"));
    setWindowTitle(QStringLiteral("Post AR Invoices"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblRecordCount = new QLabel(this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblRecordCount);
    box->addWidget(ProgressBar1);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &TfrmARInvoicesPost::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    count_ = ARInvoicePostingRun::countPostable(db_);
    lblRecordCount->setText(QString::number(count_) + QStringLiteral(" printed invoice(s) to be posted"));
}

void TfrmARInvoicesPost::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        if (count_ == 0) {
            done(QDialog::Rejected);
            return;
        }
        // The run looks at no window: the dialog tells it whether an entry window is open.
        if (!ui::accept(ARInvoicePostingRun::mayRun(arInvoiceEntryWindowOpen()), this)) {
            done(QDialog::Rejected);
            return;
        }
        ARInvoicePostingRun run(db_);
        ARPostingHooks hooks;
        hooks.started = [&](int total) {
            locked = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
            ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(0);
        };
        hooks.stepped = [&](int n) { ProgressBar1->setValue(n); };
        run.setHooks(hooks);
        const ARInvoicePostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
        if (waiting) QApplication::restoreOverrideCursor();
        waiting = false;
        if (!r.notPosted.isEmpty()) ui::messageDlg(notPostedMessage(r.notPosted), ui::DlgType::Warning, ui::OK);
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// Whether the logged-in user holds `right`, asked without a refusal box.
bool holdsRight(const QString& right)
{
    shell::TfrmKT7* main = shell::frmKT7();
    if (!main) return false;
    if (!main->SecurityActive) return true;
    shell::RightsSource* users = main->users();
    if (!users || main->CurrentUser.isEmpty()) return false;
    if (!users->anyUser()) return true;
    return users->right(main->CurrentUser, right).value_or(false);
}

} // namespace

bool postARInvoices(QWidget* caller)
{
    bool ran = false;
    {
        auto dialog = std::make_unique<TfrmARInvoicesPost>(database::company(), caller);
        dialog->adjustSize();
        if (caller) ui::centreOver(dialog.get(), caller);
        ran = dialog->exec() == QDialog::Accepted;
    }
    // The vouchers wait for the ledger's posting, offered to a user who may post them.
    if (ran && holdsRight(QStringLiteral("JVs"))) ledger::postJournalVouchers(caller);
    return ran;
}

} // namespace kt7::receivables
