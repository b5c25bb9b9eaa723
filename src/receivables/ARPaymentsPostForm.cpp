#include "receivables/ARPaymentsPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentPosting.h"
#include "shell/KT7Form.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

namespace kt7::receivables {

bool paymentEntryWindowOpen()
{
    static const QRegularExpression name(QStringLiteral("^frmARPayment(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w->isVisible() && name.match(w->objectName()).hasMatch()) return true; // a closed one may await deletion
    return false;
}

TfrmARPaymentsPost::TfrmARPaymentsPost(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmARPaymentsPost"));
    setWindowTitle(QStringLiteral("Post AR Payments"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblRecordCount_ = new QLabel(this);
    lblRecordCount_->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount_->setAlignment(Qt::AlignCenter);
    lblRecordCount_->setMinimumWidth(lblRecordCount_->fontMetrics().horizontalAdvance(QStringLiteral("Post AR Payments")) * 2);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblRecordCount_);
    box->addWidget(progressBar_);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &TfrmARPaymentsPost::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    count_ = ARPaymentPostingRun::countToPost(db_);
    lblRecordCount_->setText(ARPaymentPostingRun::countText(count_));
}

void TfrmARPaymentsPost::btnOKClick()
{
    bool locked = false;
    bool waiting = false;
    try {
        if (count_ == 0) {
            done(QDialog::Rejected);
            return;
        }
        if (!ui::accept(ARPaymentPostingRun::mayRun(paymentEntryWindowOpen()), this)) {
            done(QDialog::Rejected);
            return;
        }
        ARPaymentPostingRun run(db_);
        PmtPostingHooks hooks;
        hooks.started = [&](int total) {
            locked = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
            progressBar_->setRange(0, std::max(total, 1));
        };
        hooks.stepped = [&](int n) { progressBar_->setValue(n); };
        run.setHooks(hooks);
        const PmtPostingResult r = run.run([](const QString& text) { return ui::askRetry(text); });
        if (waiting) QApplication::restoreOverrideCursor();
        waiting = false;
        if (!r.notPosted.isEmpty()) ui::messageDlg(paymentsNotPostedMessage(r.notPosted), ui::DlgType::Warning, ui::OK);
    } catch (const std::exception& e) {
        if (waiting) QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
    done(locked ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// The journal vouchers right of the logged-in user, asked without a box.
bool holdsJournalVouchersRight()
{
    shell::TfrmKT7* main = shell::frmKT7();
    if (!main) return false;
    if (!main->SecurityActive) return true;
    shell::RightsSource* users = main->users();
    if (!users || !users->anyUser()) return true;
    return users->right(main->CurrentUser, QStringLiteral("JVs")).value_or(false);
}

} // namespace

bool postPayments(QWidget* caller, bool showWhenEmpty)
{
    auto dialog = std::make_unique<TfrmARPaymentsPost>(database::company(), caller);
    if (dialog->recordCount() == 0 && !showWhenEmpty) return false;
    dialog->adjustSize();
    if (caller) ui::centreOver(dialog.get(), caller);
    if (dialog->exec() != QDialog::Accepted) return false;
    dialog.reset();
    if (holdsJournalVouchersRight()) ledger::postJournalVouchers(caller);
    return true;
}

} // namespace kt7::receivables
