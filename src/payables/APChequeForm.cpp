#include "payables/APChequeForm.h"

#include "documents/LineGrid.h"
#include "documents/EntryWindow.h"
#include "payments/InvoiceChoiceDelegate.h"
#include "payments/PaymentDocumentWindow.h"
#include "database/CompanyDatabase.h"
#include "ledger/BanksForm.h"
#include "payables/APInvoice.h"
#include "payables/VendorNumberEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/Decision.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Scaling.h"
#include "shell/KT7Form.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/WindowRegistry.h"

#include <QScopedValueRollback>
#include <QCheckBox>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt7::payables {

using kt7::Money;

namespace {

QString money(Money m) { return report::formatFloat(report::DebitCreditFormat, m); }
QString date(const QDate& d) { return report::formatDate(QStringLiteral("dd mmm yy"), d); }

// A payment as typed or as shown ("1,234.50", "(50.00)" for a credit); empty is 0.
ui::TypedNumber<Money> readPayment(const QString& typed)
{
    return ui::readAmount(
        typed, {.caption = QStringLiteral("Payment"), .kind = ui::NumberKind::Amount, .negatives = ui::NegativeShown::Parentheses});
}

} // namespace

bool chequeEntryWindowOpen()
{
    static const QRegularExpression name(QStringLiteral("^frmAPCheque(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

TfrmAPCheque::TfrmAPCheque(QWidget* parent)
    : QDialog(parent), entry_(std::make_unique<APChequeEntry>(database::company())),
      stored_(
          database::company(), {QStringLiteral("APCheq"), QStringLiteral("APInvChq"), QStringLiteral("ChequeID")}, QStringLiteral("cheque"),
          [this](int id) { return locateCheque(id); }, [this] { btnCancelClick(); })
{
    ui::registerWindow(this, QStringLiteral("frmAPCheque"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AP Cheque"));
    ui::setWindowHelp(this, 130);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // A suspended vendor may still be paid.
    editVendor_ = new VendorNumberEdit(this);
    editVendor_->setAllowSuspended(true);
    lblAddress_ = new ui::ElidedLabel(this);
    named(lblAddress_, "lblAddress");
    lblTerms_ = new ui::ElidedLabel(this);
    named(lblTerms_, "lblTerms");
    cboBank_ = new ui::LookupCombo(this);
    named(cboBank_, "cboBank");
    editChequeNo_ = new QLineEdit(this);
    named(editChequeNo_, "editChequeNo");
    editChequeDate_ = new ui::DateEdit(this);
    named(editChequeDate_, "editChequeDate");
    editChequeDate_->setCalendarCaption(QStringLiteral("Cheque Date"));
    editChequeDate_->setDisplayFormat(QStringLiteral("dd MMM yy"));
    const payments::PeriodEdits periodEdits = payments::makePeriodEdits(this, 4);
    editGLPeriod_ = periodEdits.period;
    editGLYear_ = periodEdits.year;
    chkVoid_ = new QCheckBox(QStringLiteral("Void"), this);
    named(chkVoid_, "chkVoid");
    editChequeAmount_ = new QLineEdit(this);
    named(editChequeAmount_, "editChequeAmount");
    editChequeAmount_->setReadOnly(true);
    editChequeAmount_->setFocusPolicy(Qt::ClickFocus);
    editChequeAmount_->setAlignment(Qt::AlignRight);
    editChequeAmount_->installEventFilter(this);
    const payments::DocumentStateLabels state = payments::makeDocumentStateLabels(this);
    lblPosted_ = state.posted;
    lblReconciled_ = state.reconciled;

    // Banks to choose from, by name.
    db::Database& db = database::company();
    payments::fillDocumentBanks(cboBank_, db);

    auto* header = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) { return payments::buddyLabel(this, text, buddy); };
    header->addWidget(label(QStringLiteral("&Vendor:"), editVendor_->edit), 0, 0);
    header->addWidget(editVendor_, 0, 1, 1, 4);
    auto* vendorShown = new QHBoxLayout;
    // Both fit the row, whatever their length: the terms are given the width
    // they ask for when the row has it, the address the rest.
    vendorShown->addWidget(lblAddress_, 1);
    vendorShown->addWidget(lblTerms_);
    header->addLayout(vendorShown, 1, 1, 1, 4);
    header->addWidget(label(QStringLiteral("&Bank:"), cboBank_), 2, 0);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(cboBank_, 1);
    auto* btnBank = new QToolButton(this);
    named(btnBank, "btnBank");
    btnBank->setText(QStringLiteral("..."));
    btnBank->setToolTip(QStringLiteral("Banks"));
    bankRow->addWidget(btnBank);
    header->addLayout(bankRow, 2, 1, 1, 2);
    header->addWidget(label(QStringLiteral("Cheque &no.:"), editChequeNo_), 2, 3);
    header->addWidget(editChequeNo_, 2, 4);
    header->addWidget(label(QStringLiteral("&Date:"), editChequeDate_), 3, 0);
    header->addWidget(editChequeDate_, 3, 1);
    header->addWidget(label(QStringLiteral("&Period:"), editGLPeriod_), 3, 3);
    header->addLayout(payments::periodRow(this, periodEdits, false), 3, 4);
    header->addWidget(chkVoid_, 4, 1);
    header->addWidget(label(QStringLiteral("Amount:"), editChequeAmount_), 4, 3);
    header->addWidget(editChequeAmount_, 4, 4);
    header->addLayout(payments::stateRow(state), 5, 1, 1, 4);

    grid_ = payments::makePaymentLinesGrid(this,
                                           {QStringLiteral("Invoice no."), QStringLiteral("Date"), QStringLiteral("Due"),
                                            QStringLiteral("Amount"), QStringLiteral("Owing"), QStringLiteral("Discount"),
                                            QStringLiteral("Payment")},
                                           3);
    // Column widths at 96 pixels per inch, scaled to the screen (wide enough
    // for the invoice pick list and "dd mmm yy" dates).
    const double scale = shell::ScaleFactor();
    int widths[7] = {110, 70, 70, 82, 82, 82, 82};
    for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c] = ui::scaled(widths[c], scale));
    // Only the invoice and the payment are typed: Enter goes between the two.
    grid_->setLookupColumns({});
    grid_->setStepRule([](int key, int, int column) {
        using Step = documents::LineGrid::Step;
        if (key != Qt::Key_Return) return Step{};
        if (column < int(ChqColumn::Payment)) return Step{Step::Column, int(ChqColumn::Payment)};
        return Step{Step::NextLine, int(ChqColumn::InvoiceNo)};
    });
    grid_->setItemDelegateForColumn(int(ChqColumn::InvoiceNo),
                                    new payments::InvoiceChoiceDelegate([this](int row) { return invoiceChoices(row); }, false, grid_));

    // The lines' pop-up: New (Ctrl+Ins) and Delete (Ctrl+Del); none on a posted cheque.
    grid_->addLineCommands([this] { newLine(); }, [this] { deleteLine(); }, [this] { return entry_->readOnly(); });
    documents::LineGrid::LineUndo undo = payments::paymentLineUndoOf(
        *entry_, [this](const Decision& d) { return apply(d); }, [this] { showLines(); }, [this] { return showing_; });
    // A line keeps the payment typed; its checks run when the user leaves it.
    undo.leave = [this](int row) { return entry_->checkLine(row); };
    grid_->serveLineUndo(std::move(undo));
    documents::serveEntryEscape(this);

    auto* btnOK = new QPushButton(QStringLiteral("&OK"), this);
    named(btnOK, "btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    named(btnCancel, "btnCancel");
    firstShowSize_ = payments::layOutPaymentWindow(this, header, grid_, QStringLiteral("Panel2"), {btnOK, btnCancel}, widths);

    // Enter moves on from field to field and Page Down goes to the lines.
    for (QWidget* w : QList<QWidget*>{editVendor_->edit, editVendor_->combo, cboBank_, editChequeNo_, editChequeDate_, editGLPeriod_,
                                      editGLYear_, chkVoid_})
        w->installEventFilter(this);
    setTabOrder(chkVoid_, grid_);
    // The cheque number, period and year are read when left and again by OK.
    for (QLineEdit* e : {editChequeNo_, editGLPeriod_, editGLYear_}) ui::takeWhenLeft(e, [this, e] { takeField(e); });
    // The lines: Enter, Page Down and Down past the last line as every entry
    // grid has them; Shift+Tab from the first line goes back to Void; coming
    // into the grid selects the invoice column.
    connect(grid_, &documents::LineGrid::appendRequested, this, &TfrmAPCheque::newLine);
    connect(grid_, &documents::LineGrid::leaveBackward, this, [this] { chkVoid_->setFocus(Qt::BacktabFocusReason); });
    connect(grid_, &documents::LineGrid::entered, this, [this] {
        if (grid_->rowCount() > 0) grid_->setCurrentCell(std::max(grid_->currentRow(), 0), int(ChqColumn::InvoiceNo));
    });

    payments::connectBanksButton(btnBank, this, [this] { return entry_->header().bankId; });
    connect(btnOK, &QPushButton::clicked, this, &TfrmAPCheque::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAPCheque::btnCancelClick);
    editVendor_->bind([this] { return entry_->header().vendorId ? QVariant(*entry_->header().vendorId) : QVariant(); },
                      [this](const QVariant& id) {
                          bool ok = false;
                          std::exception_ptr said; // the failure said; none after a refusal
                          try {
                              if (!gate()) return false; // refused or failed, and the cheque shown again
                              ok = apply(entry_->setVendor(id.isNull() ? std::nullopt : std::optional<int>(id.toInt())));
                          } catch (const std::exception& e) {
                              ui::showFailure(e);
                              said = std::current_exception();
                          }
                          if (ok) showCheque();
                          else ui::showAgainQuietly([this] { showCheque(); }, said);
                          return ok;
                      });
    connect(editVendor_, &VendorNumberEdit::enterWithVendor, this, [this] { editChequeNo_->setFocus(); });
    connect(editChequeDate_, &ui::DateEdit::dateEdited, this, [this](QDate d) {
        if (showing_) return;
        if (gate()) apply(entry_->setChequeDate(d));
        showCheque();
    });
    // A bank chosen, or given up by Delete.
    connect(cboBank_, &ui::LookupCombo::keyChosen, this, [this] {
        if (gate()) apply(entry_->setBank(payments::chosenDocumentBank(cboBank_)));
        showCheque();
    });
    connect(chkVoid_, &QCheckBox::clicked, this, [this](bool on) {
        if (gate()) apply(entry_->setVoid(on));
        showCheque();
    });
    grid_->serveCells([this](int row, int column, const QString& text) { return takeCell(row, column, text); });
}

TfrmAPCheque::~TfrmAPCheque() = default;

void TfrmAPCheque::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    firstShowSize_->onShow(grid_, 7); // the grid shows 7 lines on the first show
}

bool TfrmAPCheque::apply(const Decision& d) { return ui::accept(d, this); }

bool TfrmAPCheque::gate()
{
    return documents::passEditGate(
        QStringLiteral("tblAPCheq"), [this] { return entry_->beginChange(); }, this, [this] { showCheque(); }, stored_);
}

void TfrmAPCheque::startNew()
{
    entry_->startNew();
    showCheque();
}

bool TfrmAPCheque::locateCheque(int chequeId)
{
    stored_.reading(chequeId);
    if (!entry_->open(chequeId)) return false;
    showCheque();
    return true;
}

void TfrmAPCheque::showCheque()
{
    showHeader();
    showLines();
}

// The cheque's own fields; the user's changes to them are held off
// meanwhile, however the showing ends (a read failing with the server gone
// included), so that no field is left deaf.
void TfrmAPCheque::showHeader()
{
    const QScopedValueRollback<bool> showing(showing_, true);
    const APChqHeader& h = entry_->header();
    const bool ro = entry_->readOnly();
    setWindowTitle(entry_->caption());
    editVendor_->refresh();
    // The vendor's address and terms, shown only while the cheque has a vendor.
    const std::optional<VendorTerms> v = h.vendorId ? readVendorTerms(database::company(), *h.vendorId) : std::nullopt;
    lblAddress_->setText(v ? v->address : QString());
    lblTerms_->setText(v ? v->terms : QString());
    lblAddress_->setVisible(h.vendorId.has_value());
    lblTerms_->setVisible(h.vendorId.has_value());
    payments::showDocumentBank(cboBank_, h.bankId);
    editChequeNo_->setText(h.chequeNo ? QString::number(*h.chequeNo) : QString());
    editChequeDate_->setDate(h.chequeDate);
    editGLPeriod_->setText(h.glPeriod ? QString::number(*h.glPeriod) : QString());
    showYear(editGLYear_->hasFocus() && !ro);
    chkVoid_->setChecked(h.isVoid);
    lblPosted_->setVisible(h.posted);
    lblReconciled_->setVisible(h.reconciled);
    // A posted cheque keeps its fields in reach: any attempt to change one
    // says why it cannot (the edit gate's message).
    for (QLineEdit* e : {editVendor_->edit, editChequeNo_, static_cast<QLineEdit*>(editChequeDate_), editGLPeriod_, editGLYear_})
        e->setReadOnly(ro);
}

QList<QPair<QString, int>> TfrmAPCheque::invoiceChoices(int row) const
{
    if (!entry_->header().vendorId) return {};
    // Those still owing and the line's own; every one on a posted cheque.
    const bool own = row >= 0 && row < entry_->lines().size() && entry_->invoiceOf(row);
    return payments::invoiceChoices(
        database::company(), {QStringLiteral("APInv"), QStringLiteral("APInvoiceID"), QStringLiteral("VendorID")},
        *entry_->header().vendorId, !entry_->readOnly(), own ? std::optional<int>(entry_->lines()[row].apInvoiceId) : std::nullopt);
}

void TfrmAPCheque::showLines()
{
    // Cells are rewritten in place, so an open cell editor stays where it is.
    const QScopedValueRollback<bool> showing(showing_, true);
    const auto& lines = entry_->lines();
    grid_->setRowCount(int(lines.size()));
    const bool ro = entry_->readOnly();
    for (int r = 0; r < lines.size(); ++r) {
        const std::optional<InvoiceDue>& inv = entry_->invoiceOf(r);
        auto cell = [&](ChqColumn c, const QString& text, bool editable, bool right) {
            QTableWidgetItem* it = grid_->item(r, int(c));
            if (!it) {
                it = new QTableWidgetItem;
                if (right) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid_->setItem(r, int(c), it);
            }
            it->setText(text);
            it->setFlags(editable ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
            return it;
        };
        QTableWidgetItem* invoice = cell(ChqColumn::InvoiceNo, inv ? inv->invoiceNo : QString(), !ro, false);
        invoice->setData(Qt::UserRole, inv ? QVariant(lines[r].apInvoiceId) : QVariant());
        cell(ChqColumn::Date, inv ? date(inv->invoiceDate) : QString(), false, false);
        cell(ChqColumn::Due, inv ? date(inv->dueDate) : QString(), false, false);
        cell(ChqColumn::Amount, inv ? money(inv->invoiceAmount) : QString(), false, true);
        cell(ChqColumn::Owing, inv ? money(inv->owing) : QString(), false, true);
        cell(ChqColumn::Discount, inv && !inv->discountAmount.isZero() ? money(inv->discountAmount) : QString(), false, true);
        cell(ChqColumn::Payment, money(lines[r].payment), !ro, true);
    }
    // The amount is empty while no line holds an invoice (a line ready for one holds nothing).
    bool paying = false;
    for (int r = 0; r < lines.size(); ++r) paying = paying || entry_->invoiceOf(r) || !lines[r].payment.isZero();
    editChequeAmount_->setText(paying ? money(entry_->cheque().paymentTotal()) : QString());
}

Decision TfrmAPCheque::takeCell(int row, int column, const QString& text)
{
    if (showing_ || row < 0 || row >= entry_->lines().size()) return Decision::allow();
    // A cheque that cannot change (the gate said why) shows what it holds.
    Decision d = Decision::allow();
    if (column == int(ChqColumn::InvoiceNo)) {
        const QTableWidgetItem* item = grid_->item(row, column);
        const QVariant id = item ? item->data(Qt::UserRole) : QVariant();
        if (id.isValid() && gate()) d = entry_->setInvoice(row, id.toInt());
    } else if (column == int(ChqColumn::Payment)) {
        const ui::TypedNumber<Money> m = readPayment(text);
        if (!m.ok()) return m.refusal(ChqLinesField, row, int(ChqColumn::Payment));
        if (m.valueOr(Money()) != entry_->lines()[row].payment && gate()) d = entry_->setPayment(row, m.valueOr(Money()));
    } else {
        return d;
    }
    if (d) showLines();
    return d;
}

void TfrmAPCheque::showYear(bool editing)
{
    // Four digits shown; the last two while the year is being edited.
    const QScopedValueRollback<bool> showing(showing_, true);
    payments::showDocumentYear(editGLYear_, entry_->header().glYear, editing);
}

bool TfrmAPCheque::takeField(QWidget* field)
{
    // A typed header field goes into the cheque (on leaving it, and before a save).
    const APChqHeader& h = entry_->header();
    const auto taken = [](const Decision& d) {
        if (!d) throw UserError(d.message);
        return true;
    };
    if (field == editChequeNo_) {
        const ui::TypedNumber<int> typed =
            ui::readWholeNumber(editChequeNo_->text(), {.caption = QStringLiteral("Cheque no."), .kind = ui::NumberKind::WholeNumber});
        if (!typed.ok()) throw UserError(typed.error);
        const std::optional<int> no = typed.value;
        if (no == h.chequeNo) return true;
        if (!gate()) return false;
        const Decision d = entry_->setChequeNo(no);
        setWindowTitle(entry_->caption()); // "Cheque <no>" once numbered
        return taken(d);
    }
    if (field == editChequeDate_) {
        const QDate d = editChequeDate_->typedDate();
        if (d == h.chequeDate) return true;
        if (!gate()) return false;
        const Decision set = entry_->setChequeDate(d);
        // The proposed payments and what is due follow the cheque date.
        showLines();
        return taken(set);
    }
    if (field == editGLPeriod_) {
        const std::optional<int> period = documents::periodFromEdit(editGLPeriod_, ChqPeriodField, this);
        return period == h.glPeriod || (gate() && taken(entry_->setPeriod(period, h.glYear)));
    }
    if (field == editGLYear_) {
        const std::optional<int> year = documents::yearFromEdit(editGLYear_, h.glYear, ChqYearField, this);
        const bool ok = year == h.glYear || (gate() && taken(entry_->setPeriod(h.glPeriod, year)));
        if (ok) showYear(editGLYear_->hasFocus());
        return ok;
    }
    return true;
}

bool TfrmAPCheque::readField(QWidget* field)
{
    try {
        return takeField(field);
    } catch (const UserError& e) {
        return apply(Decision::refuse(e.message(), field->objectName()));
    }
}

bool TfrmAPCheque::headerTyped() const
{
    // A header field typed into and not yet left differs from the cheque.
    const APChqHeader& h = entry_->header();
    if (editChequeNo_->text().trimmed() != (h.chequeNo ? QString::number(*h.chequeNo) : QString())) return true;
    if (editGLPeriod_->text().trimmed() != (h.glPeriod ? QString::number(*h.glPeriod) : QString())) return true;
    const QString y = editGLYear_->text().trimmed();
    if (y != payments::documentYearText(h.glYear, false) && y != payments::documentYearText(h.glYear, true)) return true;
    try {
        return editChequeDate_->date() != h.chequeDate;
    } catch (const UserError&) {
        return true;
    }
}

bool TfrmAPCheque::readHeader()
{
    // The typed header fields go into the cheque before it is saved.
    for (QWidget* field : QList<QWidget*>{editChequeNo_, editChequeDate_, editGLPeriod_, editGLYear_})
        if (!readField(field)) return false;
    return true;
}

void TfrmAPCheque::btnOKClick()
{
    if (!entry_->readOnly()) {
        // A cell still being typed counts, or is refused again.
        if (!grid_->commitPending()) return;
        bool headerRead = false;
        ui::runCommand([this, &headerRead] { headerRead = readHeader(); });
        if (!headerRead
            || !documents::saveEntry(
                this, [] {}, [this](bool confirmed) { return entry_->save(confirmed); }))
            return;
        // The list shows the saved cheque.
        payments::showSavedInList(QStringLiteral("frmAPCheques"), "locateCheque", entry_->header().chequeId);
    }
    closing_ = true;
    close();
}

void TfrmAPCheque::btnCancelClick()
{
    documents::cancelEntryWindow(this, closing_, [this] { entry_->cancel(); });
}

void TfrmAPCheque::newLine()
{
    try {
        // The cell being typed and the line being left are checked first; a
        // refusal keeps the user on them.
        if (!grid_->commitPending()) return;
        if (!entry_->readOnly() && !grid_->leaveCurrentLine()) return;
        // A blank line at the end is the one to fill, not a second one.
        const int last = int(entry_->lines().size()) - 1;
        if (entry_->readOnly() || last < 0 || entry_->lineFilled(last)) {
            if (!gate() || !apply(entry_->appendLine())) return;
            showLines();
        }
        toInvoiceColumn(grid_->rowCount() - 1);
        grid_->lineAppended(grid_->rowCount() - 1);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmAPCheque::deleteLine()
{
    try {
        const int r = grid_->currentRow();
        if (r < 0 || r >= entry_->lines().size()) return;
        // A posted cheque says why before anything is asked.
        if (entry_->readOnly()) {
            apply(entry_->beginChange());
            return;
        }
        // The line goes with what its cell editor holds.
        if (ui::messageDlg(QStringLiteral("Delete record?"), ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return;
        if (!gate() || !apply(entry_->deleteLine(r))) return;
        grid_->lineRemoved(r);
        showLines();
        if (grid_->rowCount() > 0) grid_->setCurrentCell(std::min(r, grid_->rowCount() - 1), grid_->currentColumn());
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void TfrmAPCheque::toInvoiceColumn(int row)
{
    if (row < 0) return;
    grid_->setFocus();
    grid_->setCurrentCell(row, int(ChqColumn::InvoiceNo));
}

bool TfrmAPCheque::refusePostedKey(QObject* watched, const QKeyEvent* k)
{
    if (!entry_->readOnly() || watched == editChequeAmount_) return false;
    const bool changes =
        k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Space
        || (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (!changes || qobject_cast<ui::LookupCombo*>(watched)) return false; // a combo's choice goes through the edit gate
    apply(entry_->beginChange());
    return true;
}

bool TfrmAPCheque::eventFilter(QObject* watched, QEvent* event)
{
    // The year shows its last two digits while entered untyped, and four
    // otherwise; a typed text, refused or not yet taken, stays as typed.
    if (watched == editGLYear_ && !editGLYear_->isModified() && !entry_->readOnly()) {
        if (event->type() == QEvent::FocusIn && editGLYear_->text().size() == 4) showYear(true);
        else if (event->type() == QEvent::FocusOut) showYear(false);
    }
    if (event->type() == QEvent::KeyPress && watched != editChequeAmount_) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier);
        if (refusePostedKey(watched, k)) return true;
        if (k->key() == Qt::Key_PageDown && !(k->modifiers() & Qt::ControlModifier)) {
            if (grid_->rowCount() > 0) toInvoiceColumn(0);
            else newLine();
            return true;
        } else if (enter) {
            // The vendor number edit moves on to the cheque number itself when it shows a vendor.
            if (watched == editVendor_->edit && !editVendor_->edit->text().isEmpty()) return false;
            auto* combo = qobject_cast<ui::LookupCombo*>(watched);
            if (combo && combo->popupShown()) return false; // an open drop-down takes Enter
            focusNextChild();
            return true;
        }
    }
    // The amount is the sum of the payments: a key in it only explains so.
    if (watched == editChequeAmount_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool navigation = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape
                                || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!navigation) {
            ui::messageDlg(
                QStringLiteral("Cheque Amount is read-only...\n\nThe cheque amount is calculated based on the invoice payment amounts."),
                ui::DlgType::Information, ui::OK);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAPCheque::closeEvent(QCloseEvent* event)
{
    // Closing a cheque changed or typed into asks to save it first.
    payments::closePaymentWindow(
        event, closing_, grid_, [this] { return !entry_->readOnly() && (entry_->modified() || headerTyped()); }, [this] { btnOKClick(); },
        [this] { entry_->cancel(); });
}

} // namespace kt7::payables
