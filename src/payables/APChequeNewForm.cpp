#include "payables/APChequeNewForm.h"

#include "database/CompanyDatabase.h"
#include "database/FiscalPeriod.h"
#include "ledger/JVEntry.h"
#include "payables/APChequeRun.h"
#include "platform/db/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::payables {

TfrmAPChequeNew* TfrmAPChequeNew::instance()
{
    if (auto* w = ui::findWindow<TfrmAPChequeNew>(QStringLiteral("frmAPChequeNew"))) return w;
    return new TfrmAPChequeNew;
}

TfrmAPChequeNew::TfrmAPChequeNew() : QDialog(nullptr)
{
    ui::registerWindow(this, QStringLiteral("frmAPChequeNew"));
    setWindowTitle(QStringLiteral("New Cheque(s) Selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* mode = new QGroupBox(QStringLiteral("Auto/Manual"), this);
    optAutoCreate_ = new QRadioButton(QStringLiteral("AutoCreate Batch"), mode);
    optAutoCreate_->setObjectName(QStringLiteral("optAutoCreate"));
    optAutoCreate_->setChecked(true);
    optSingleCheque_ = new QRadioButton(QStringLiteral("Single Cheque"), mode);
    optSingleCheque_->setObjectName(QStringLiteral("optSingleCheque"));
    auto* modeBox = new QHBoxLayout(mode);
    modeBox->addWidget(optAutoCreate_);
    modeBox->addWidget(optSingleCheque_);

    grpSelection_ = new QGroupBox(QStringLiteral("AutoCreate Selection"), this);
    cboCurrency_ = new QComboBox(grpSelection_);
    cboCurrency_->setObjectName(QStringLiteral("cboCurrency"));
    cboVendor_ = new QComboBox(grpSelection_);
    cboVendor_->setObjectName(QStringLiteral("cboVendor"));
    editDueDate_ = new ui::DateEdit(grpSelection_);
    editDueDate_->setObjectName(QStringLiteral("editDueDate"));
    editChequeDate_ = new ui::DateEdit(grpSelection_);
    editChequeDate_->setObjectName(QStringLiteral("editChequeDate"));
    editPeriod_ = new QLineEdit(grpSelection_);
    editPeriod_->setObjectName(QStringLiteral("editPeriod"));
    editPeriod_->setMaxLength(2);
    editYear_ = new QLineEdit(grpSelection_);
    editYear_->setObjectName(QStringLiteral("editYear"));
    editYear_->setMaxLength(4);
    auto* period = new QHBoxLayout;
    period->addWidget(editPeriod_);
    period->addWidget(new QLabel(QStringLiteral("/"), grpSelection_));
    period->addWidget(editYear_);
    auto* form = new QFormLayout(grpSelection_);
    form->addRow(QStringLiteral("Currency:"), cboCurrency_);
    form->addRow(QStringLiteral("Vendor:"), cboVendor_);
    form->addRow(QStringLiteral("Due Date:"), editDueDate_);
    form->addRow(QStringLiteral("Cheque Date:"), editChequeDate_);
    form->addRow(QStringLiteral("Period:"), period);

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
    auto* box = new QVBoxLayout(this);
    box->addWidget(mode);
    box->addWidget(grpSelection_);
    box->addWidget(progressBar_);
    box->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    db::Database& db = database::company();
    db::Query c(db);
    c.lines() << R"(SELECT "CurrencyID", "CurrencyName" FROM "Currency" ORDER BY "CurrencyName", "CurrencyID")";
    cboCurrency_->addItem(QString(), QVariant());
    for (c.open(); c.next();) cboCurrency_->addItem(c.asString("CurrencyName"), c.value("CurrencyID"));
    db::Query v(db);
    v.lines() << R"(SELECT "VendorID", "VendorName" FROM "Vendor" ORDER BY "VendorName", "VendorNo")";
    cboVendor_->addItem(QString(), QVariant());
    for (v.open(); v.next();) cboVendor_->addItem(v.asString("VendorName"), v.value("VendorID"));
    const QDate today = kt7::clock().today();
    editDueDate_->setDate(today);
    editChequeDate_->setDate(today);
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db), today);
    editPeriod_->setText(QString::number(p.period));
    editYear_->setText(QString::number(p.year));

    connect(optSingleCheque_, &QRadioButton::toggled, grpSelection_, [this](bool single) { grpSelection_->setEnabled(!single); });
    connect(ok, &QPushButton::clicked, this, &TfrmAPChequeNew::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAPChequeNew::btnCancelClick);
}

int TfrmAPChequeNew::GetCurrencyID() const { return cboCurrency_->currentData().isValid() ? cboCurrency_->currentData().toInt() : 0; }
int TfrmAPChequeNew::GetVendorID() const { return cboVendor_->currentData().isValid() ? cboVendor_->currentData().toInt() : 0; }
bool TfrmAPChequeNew::singleCheque() const { return optSingleCheque_->isChecked(); }

void TfrmAPChequeNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    progressBar_->setVisible(false);
    progressBar_->setValue(0);
    created_ = 0;
    if (GetCurrencyID() == 0) {
        db::Query q(database::company());
        q.lines() << R"(SELECT "DefaultCurrencyID" FROM "Company")";
        q.open();
        if (q.next() && q.value(0).toInt() > 0) cboCurrency_->setCurrentIndex(std::max(0, cboCurrency_->findData(q.value(0).toInt())));
    }
    snapshot_ = {cboCurrency_->currentIndex(), cboVendor_->currentIndex(), optSingleCheque_->isChecked(), editDueDate_->text(),
                 editChequeDate_->text(),      editPeriod_->text(),        editYear_->text()};
}

void TfrmAPChequeNew::btnCancelClick()
{
    cboCurrency_->setCurrentIndex(snapshot_.currency);
    cboVendor_->setCurrentIndex(snapshot_.vendor);
    (snapshot_.single ? optSingleCheque_ : optAutoCreate_)->setChecked(true);
    editDueDate_->setText(snapshot_.due);
    editChequeDate_->setText(snapshot_.cheque);
    editPeriod_->setText(snapshot_.period);
    editYear_->setText(snapshot_.year);
    reject();
}

void TfrmAPChequeNew::btnOKClick()
{
    try {
        if (optSingleCheque_->isChecked()) {
            accept();
            return;
        }
        ChequeRunOptions o;
        o.currencyId = GetCurrencyID();
        if (GetVendorID() > 0) o.vendorId = GetVendorID();
        try {
            o.dueDate = editDueDate_->date();
        } catch (const UserError& e) {
            ui::accept(Decision::refuse(e.message(), QStringLiteral("editDueDate")), this);
            return;
        }
        try {
            o.chequeDate = editChequeDate_->date();
        } catch (const UserError& e) {
            ui::accept(Decision::refuse(e.message(), QStringLiteral("editChequeDate")), this);
            return;
        }
        bool ok = false;
        o.glPeriod = editPeriod_->text().trimmed().toInt(&ok);
        if (!ok || o.glPeriod < 1 || o.glPeriod > 12) {
            ui::accept(Decision::refuse(QStringLiteral("Period must be between 1 and 12"), QStringLiteral("editPeriod")), this);
            return;
        }
        const QString yearText = editYear_->text().trimmed();
        const int typed = yearText.toInt(&ok);
        if (ok && typed >= 1900) o.glYear = typed;
        else {
            try {
                o.glYear = ledger::yearFromTwoDigits(yearText).value_or(0);
            } catch (const UserError& e) {
                ui::accept(Decision::refuse(e.message(), QStringLiteral("editYear")), this);
                return;
            }
        }
        db::Database& db = database::company();
        Decision d = ChequeRun::check(db, o);
        if (d.needsConfirmation()) {
            if (!ui::accept(d, this)) return;
            d = ChequeRun::check(db, o, true);
        }
        if (!ui::accept(d, this)) return;

        QApplication::setOverrideCursor(Qt::WaitCursor);
        ChequeRun run(db);
        ChequeRunHooks hooks;
        hooks.started = [&](int rows) {
            progressBar_->setVisible(true);
            progressBar_->setRange(0, std::max(rows, 1));
        };
        hooks.stepped = [&](int n) { progressBar_->setValue(n); };
        run.setHooks(hooks);
        QString failure;
        try {
            run.run(o, [](const QString& text) {
                QApplication::restoreOverrideCursor();
                const bool again = ui::askRetry(text);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                return again;
            });
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        QApplication::restoreOverrideCursor();
        created_ = run.written();
        ui::messageDlg(chequesCreatedMessage(created_), ui::DlgType::Information, ui::OK);
        if (!failure.isEmpty()) ui::messageDlg(failure, ui::DlgType::Error, ui::OK);
        if (created_ > 0) accept();
        else reject();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::showFailure(e);
    }
}

} // namespace kt7::payables
