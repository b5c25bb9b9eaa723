#include "ledger/GLHistoryFilterForm.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::ledger {

TfrmGLHistoryFilter::TfrmGLHistoryFilter(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmGLHistoryFilter"));
    setWindowTitle(QStringLiteral("GL History Filter"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* account = new QHBoxLayout;
    editGLAccount = new QLineEdit;
    editGLAccount->setObjectName(QStringLiteral("editGLAccount"));
    editGLAccount->setMaxLength(10);
    editGLAccount->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('9')) * 12);
    cboGLAccount = new QComboBox;
    cboGLAccount->setObjectName(QStringLiteral("cboGLAccount"));
    cboGLAccount->setMinimumContentsLength(24);
    account->addWidget(editGLAccount);
    account->addWidget(cboGLAccount, 1);
    form->addRow(QStringLiteral("Account:"), account);
    cboAccountType = new QComboBox;
    cboAccountType->setObjectName(QStringLiteral("cboAccountType"));
    cboAccountType->addItem(QString());
    cboAccountType->addItems(accountTypeWords());
    form->addRow(QStringLiteral("Type:"), cboAccountType);
    cboSource = new QComboBox;
    cboSource->setObjectName(QStringLiteral("cboSource"));
    cboSource->addItems({QString(), QStringLiteral("AP Invoices"), QStringLiteral("AP Cheques"), QStringLiteral("AR Invoices"),
                         QStringLiteral("AR Payments"), QStringLiteral("GL JVs")});
    form->addRow(QStringLiteral("Source:"), cboSource);
    yearBox = new AllNumberBox(AllNumberBox::Kind::Year, QStringLiteral("editYear"), QStringLiteral("UpDownYear"),
                               QStringLiteral("chkYearAll"));
    form->addRow(QStringLiteral("Year:"), yearBox);
    periodBox = new AllNumberBox(AllNumberBox::Kind::Period, QStringLiteral("editPeriod"), QStringLiteral("UpDownPeriod"),
                                 QStringLiteral("chkPeriodAll"));
    form->addRow(QStringLiteral("Period:"), periodBox);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btnReset = new QPushButton(QStringLiteral("&Reset"));
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto guarded = [this](const std::function<void()>& f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        };
    };
    connect(btnReset, &QPushButton::clicked, this, guarded([this] { btnResetClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guarded([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Typing a number follows it in the combo; leaving the edit checks it.
    connect(editGLAccount, &QLineEdit::textEdited, this, [this](const QString& text) {
        setComboAccount(accountIdOfNumber(text));
    });
    connect(editGLAccount, &QLineEdit::editingFinished, this, guarded([this] {
        QWidget* next = QApplication::focusWidget();
        if (next == btnCancel || next == btnReset || !isVisible()) return;
        editGLAccountExit();
    }));
    connect(cboGLAccount, &QComboBox::activated, this, [this](int index) {
        const int id = cboGLAccount->itemData(index).toInt();
        db::Query q(database::company());
        q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
        q.bind(QStringLiteral("id"), id);
        q.open();
        editGLAccount->setText(q.next() ? q.asString(QStringLiteral("GLAccount")) : QString());
        cboAccountType->setCurrentIndex(0);
    });
    connect(cboAccountType, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        setComboAccount(0);
        editGLAccount->clear();
    });
    fillAccounts();
}

TfrmGLHistoryFilter* TfrmGLHistoryFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmGLHistoryFilter>(QStringLiteral("frmGLHistoryFilter"))) return w;
    return new TfrmGLHistoryFilter;
}

void TfrmGLHistoryFilter::fillAccounts()
{
    const int current = GetGLAccountID();
    filling_ = true;
    cboGLAccount->clear();
    cboGLAccount->addItem(QString(), 0);
    db::Query q(database::company());
    q.lines() << R"(SELECT "GLAccountID", "AccountName" FROM "GLAccnt" ORDER BY "AccountName", "GLAccountID")";
    for (q.open(); q.next();)
        cboGLAccount->addItem(q.asString(QStringLiteral("AccountName")), q.asInteger(QStringLiteral("GLAccountID")));
    filling_ = false;
    setComboAccount(current);
}

int TfrmGLHistoryFilter::accountIdOfNumber(const QString& number) const
{
    if (number.isEmpty()) return 0;
    db::Query q(database::company());
    q.lines() << R"(SELECT "GLAccountID" FROM "GLAccnt" WHERE "GLAccount" = :number)";
    q.bind(QStringLiteral("number"), number);
    q.open();
    return q.next() ? q.asInteger(QStringLiteral("GLAccountID")) : 0;
}

void TfrmGLHistoryFilter::setComboAccount(int glAccountId)
{
    const int at = glAccountId ? cboGLAccount->findData(glAccountId) : 0;
    cboGLAccount->setCurrentIndex(std::max(0, at));
}

void TfrmGLHistoryFilter::setGLAccountID(int glAccountId)
{
    fillAccounts();
    setComboAccount(glAccountId);
    db::Query q(database::company());
    q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
    q.bind(QStringLiteral("id"), glAccountId);
    q.open();
    editGLAccount->setText(q.next() ? q.asString(QStringLiteral("GLAccount")) : QString());
    if (glAccountId) cboAccountType->setCurrentIndex(0);
    saved_.account = GetGLAccountID();
}

int TfrmGLHistoryFilter::GetGLAccountID() const { return cboGLAccount->currentData().toInt(); }

void TfrmGLHistoryFilter::setYear(int year)
{
    yearBox->setValue(year);
    saved_.year = yearBox->state();
}

void TfrmGLHistoryFilter::editGLAccountExit()
{
    const QString number = editGLAccount->text();
    if (number.isEmpty()) return;
    const int id = accountIdOfNumber(number);
    if (!id) {
        setComboAccount(0);
        editGLAccount->setFocus();
        editGLAccount->selectAll();
        throw UserError(QStringLiteral("Account no. '%1' not found").arg(number));
    }
    setComboAccount(id);
    cboAccountType->setCurrentIndex(0);
}

GLHistoryChoice TfrmGLHistoryFilter::choice()
{
    if (!editGLAccount->text().isEmpty() && GetGLAccountID() == 0) editGLAccountExit();
    GLHistoryChoice c;
    c.glAccountId = GetGLAccountID();
    if (c.glAccountId) cboAccountType->setCurrentIndex(0);
    c.accountType = std::max(0, cboAccountType->currentIndex());
    c.source = GLHistorySource(std::max(0, cboSource->currentIndex()));
    if (yearBox->edit->hasFocus()) yearBox->editExit();
    if (periodBox->edit->hasFocus()) periodBox->editExit();
    try {
        c.year = yearBox->value();
    } catch (...) {
        yearBox->edit->setFocus();
        yearBox->edit->selectAll();
        throw;
    }
    try {
        c.period = periodBox->value();
    } catch (...) {
        periodBox->edit->setFocus();
        periodBox->edit->selectAll();
        throw;
    }
    return c;
}

void TfrmGLHistoryFilter::prepareFor(TfrmGLHistory* window)
{
    window_ = window;
    fillAccounts();
    saved_.account = GetGLAccountID();
    saved_.type = cboAccountType->currentIndex();
    saved_.source = cboSource->currentIndex();
    saved_.year = yearBox->state();
    saved_.period = periodBox->state();
}

void TfrmGLHistoryFilter::showFor(TfrmGLHistory* window)
{
    prepareFor(window);
    adjustSize();
    if (window) ui::centreOver(this, window);
    exec();
}

void TfrmGLHistoryFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    editGLAccount->setFocus();
    editGLAccount->selectAll();
}

void TfrmGLHistoryFilter::btnOKClick()
{
    const GLHistoryChoice c = choice(); // raises with the dialog still open
    if (window_) {
        ui::BusyCursor busy;
        window_->applyChoice(c);
        window_->FormShow();
    }
    editGLAccount->setFocus();
    accept();
}

void TfrmGLHistoryFilter::btnCancelClick()
{
    setComboAccount(saved_.account);
    if (saved_.account) {
        db::Query q(database::company());
        q.lines() << R"(SELECT "GLAccount" FROM "GLAccnt" WHERE "GLAccountID" = :id)";
        q.bind(QStringLiteral("id"), saved_.account);
        q.open();
        editGLAccount->setText(q.next() ? q.asString(QStringLiteral("GLAccount")) : QString());
    } else {
        editGLAccount->clear();
    }
    cboAccountType->setCurrentIndex(saved_.type);
    cboSource->setCurrentIndex(saved_.source);
    yearBox->restore(saved_.year);
    periodBox->restore(saved_.period);
    editGLAccount->setFocus();
    reject();
}

void TfrmGLHistoryFilter::btnResetClick()
{
    cboAccountType->setCurrentIndex(0);
    cboSource->setCurrentIndex(0);
    setComboAccount(0);
    editGLAccount->clear();
    yearBox->setAll(true);
    periodBox->setAll(true);
    if (isVisible()) editGLAccount->setFocus();
}

void TfrmGLHistoryFilter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        if (cboAccountType->hasFocus()) {
            cboAccountType->setCurrentIndex(0);
            return;
        }
        if (cboSource->hasFocus()) {
            cboSource->setCurrentIndex(0);
            return;
        }
        if (cboGLAccount->hasFocus()) {
            setComboAccount(0);
            editGLAccount->clear();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace kt7::ledger
