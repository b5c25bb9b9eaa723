/*
 * Implements the Sales Reports wizard, plus the helper that places a sales-by report's selection
 * texts on its two label lines. The list on page 1 holds the register at position 0 and the eight
 * sales-by reports after it. kindAt maps a position to its SalesByKind and gives nothing for the
 * register. Each showing refills the lookups and resets the period, year and page. showPage swaps
 * the panels and shows only the combos the chosen kind uses. preview reads the typed boxes,
 * gathers the options and labels, returns to page 1 and calls the matching preview. period_ and
 * year_ carry the period between the edits, the pages and preview.
 */
#include "sales/SalesReportsForm.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"
#include "database/LookupSources.h"
#include "database/FiscalPeriod.h"
#include "platform/system/Clock.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/TwoDigitYear.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/SalesByReport.h"
#include "sales/SalesHistoryFilterForm.h"
#include "sales/SalesInvoiceRegisterReport.h"
#include "shell/MainServices.h"

#include <QComboBox>
#include <QFormLayout>
#include "platform/ui/ReportWizard.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt7::sales {

// A choice is printed only when the kind offers it and its text is not empty, so a combo with
// nothing chosen adds nothing. Salesman always goes on the first line and item on the second.
// Customer moves to the first line for TypeItem and CustTypeItem, and type moves there for
// Salesman. For example, a Salesman report that offers both, with salesman "A" and type "B", gives
// "Salesman: A     Type: B" and an empty second line.
SalesByLabels salesBySelectionLabels(SalesByKind kind, const SalesReportChoiceTexts& t)
{
    const SalesBySelections shown = salesBySelections(kind);
    QStringList first, second;
    auto put = [](QStringList& where, bool offered, const char* prefix, const QString& text) {
        if (offered && !text.isEmpty()) where << QString::fromLatin1(prefix) + text;
    };
    // Which choices stand on the first line and which on the second.
    const bool customerFirst = kind == SalesByKind::TypeItem || kind == SalesByKind::CustTypeItem;
    const bool typeFirst = kind == SalesByKind::Salesman;
    put(first, shown.salesman, "Salesman: ", t.salesman);
    put(customerFirst ? first : second, shown.customer, "Customer: ", t.customer);
    put(typeFirst ? first : second, shown.itemType, "Type: ", t.itemType);
    put(second, shown.item, "Item: ", t.item);
    const QString gap = QStringLiteral("     ");
    return {first.join(gap), second.join(gap)};
}

namespace {

// The combo is created without a parent and is parented when its form row takes it. Its width
// comes from the minimum contents length of 28 characters, not from its longest entry.
ui::LookupCombo* lookupCombo(const char* name)
{
    auto* c = new ui::LookupCombo;
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(28);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

} // namespace

// The names follow position order, with the register first and then the titles of kindAt(1) to
// kindAt(8), so the list rows and kindAt agree.
QStringList TfrmSalesReports::reportNames()
{
    QStringList names{QStringLiteral("Sales Invoice Register")};
    for (int i = 1; i <= 8; ++i) names << salesByTitle(*kindAt(i));
    return names;
}

std::optional<SalesByKind> TfrmSalesReports::kindAt(int position)
{
    static const SalesByKind kinds[] = {SalesByKind::Type,     SalesByKind::TypeItem,       SalesByKind::TypeItemCust,
                                        SalesByKind::Customer, SalesByKind::CustTypeItem,   SalesByKind::Salesman,
                                        SalesByKind::CusType,  SalesByKind::CusTypeCustomer};
    // Position 0 (the register), -1 and anything past 8 give nullopt, and callers treat nullopt as
    // the register.
    if (position < 1 || position > 8) return std::nullopt;
    return kinds[position - 1];
}

TfrmSalesReports::TfrmSalesReports(QWidget* parent) : QDialog(parent)
{
    ui::registerWindow(this, QStringLiteral("frmSalesReports"));
    setWindowTitle(QStringLiteral("Sales Reports"));
    auto* root = new QVBoxLayout(this);

    PanelReports = new QWidget;
    PanelReports->setObjectName(QStringLiteral("PanelReports"));
    auto* p1 = new QVBoxLayout(PanelReports);
    p1->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    heading->addWidget(ui::makeReportsPicture());
    auto* choose = new QLabel(QStringLiteral("Choose a report."));
    heading->addWidget(choose, 1);
    p1->addLayout(heading);
    lboReports = new QListWidget;
    lboReports->setObjectName(QStringLiteral("lboReports"));
    choose->setBuddy(lboReports);
    lboReports->addItems(reportNames());
    // Sized for exactly nine rows plus the frame on both sides, so every report shows without
    // scrolling.
    lboReports->setFixedHeight(lboReports->sizeHintForRow(0) * 9 + 2 * lboReports->frameWidth() + 4);
    lboReports->setMinimumWidth(lboReports->sizeHintForColumn(0) + 40);
    p1->addWidget(lboReports);
    root->addWidget(PanelReports);

    PanelOptions = new QWidget;
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    auto* p2 = new QVBoxLayout(PanelOptions);
    p2->setContentsMargins(0, 0, 0, 0);
    lblReportTitle = new QLabel;
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    QFont f = lblReportTitle->font();
    f.setBold(true);
    lblReportTitle->setFont(f);
    p2->addWidget(lblReportTitle);
    auto* form = new QFormLayout;
    auto* periodRow = new QHBoxLayout;
    editGLPeriod = new QLineEdit;
    editGLPeriod->setObjectName(QStringLiteral("editGLPeriod"));
    editGLPeriod->setMaxLength(2);
    editGLPeriod->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99")) + 14);
    editGLYear = new QLineEdit;
    editGLYear->setObjectName(QStringLiteral("editGLYear"));
    editGLYear->setMaxLength(4);
    editGLYear->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 14);
    ui::showTwoDigitsWhileEdited(editGLYear);
    periodRow->addWidget(editGLPeriod);
    periodRow->addWidget(editGLYear);
    periodRow->addStretch();
    form->addRow(QStringLiteral("Period:"), periodRow);
    cboSalesman = lookupCombo("cboSalesman");
    cboCustomer = lookupCombo("cboCustomer");
    cboItemType = lookupCombo("cboItemType");
    cboItem = lookupCombo("cboItem");
    const char* captions[] = {"Salesman:", "Customer:", "Item Type:", "Item:"};
    ui::LookupCombo* combos[] = {cboSalesman, cboCustomer, cboItemType, cboItem};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]));
        label->setBuddy(combos[i]);
        form->addRow(label, combos[i]);
        rowLabels_ << label;
    }
    p2->addLayout(form);
    p2->addStretch();
    root->addWidget(PanelOptions);

    const ui::WizardButtons buttons = ui::makeWizardButtons();
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    root->addLayout(buttons.row);
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Wraps a handler so that an exception derived from std::exception is shown through
    // showFailure instead of leaving the slot. Other exception types pass through.
    auto guarded = [this](const std::function<void()>& fn) {
        return [this, fn] {
            try {
                fn();
            } catch (const std::exception& e) {
                ui::showFailure(e);
            }
        };
    };
    ui::serveBack(btnBack, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, guarded([this] { btnNextClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes straight to page 2 for the clicked report, as Next does from page 1.
    connect(lboReports, &QListWidget::itemDoubleClicked, this, guarded([this] { showPage(2); }));
    // The period and year are read when left and by Preview.
    ui::takeWhenLeft(editGLPeriod, [this] { editGLPeriodExit(); });
    ui::takeWhenLeft(editGLYear, [this] { editGLYearExit(); });
    PanelOptions->hide();
}

int TfrmSalesReports::GetSalesmanID() const { return cboSalesman->chosenKey().toInt(); }
int TfrmSalesReports::GetCustomerID() const { return cboCustomer->chosenKey().toInt(); }
int TfrmSalesReports::GetItemTypeID() const { return cboItemType->chosenKey().toInt(); }
int TfrmSalesReports::GetItemID() const { return cboItem->chosenKey().toInt(); }

void TfrmSalesReports::fillLookups()
{
    db::Database& db = database::company();
    // Called on every showing, so entries added since the last showing appear in the lists.
    ui::fillLookup(cboSalesman, db, database::lookups::salesmen(), ui::EmptyFirst{0});
    ui::fillLookup(cboCustomer, db, database::lookups::customers(), ui::EmptyFirst{0});
    ui::fillLookup(cboItemType, db, database::lookups::itemTypes(), ui::EmptyFirst{0});
    ui::fillLookup(cboItem, db, database::lookups::items(), ui::EmptyFirst{0});
    // Each showing starts with nothing chosen.
    for (ui::LookupCombo* c : {cboSalesman, cboCustomer, cboItemType, cboItem}) c->chooseNone();
}

void TfrmSalesReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Failures filling the lookups or reading the default period are swallowed so the dialog still
    // opens. The period then falls back to the current month and year.
    try {
        fillLookups();
    } catch (...) {
    }
    database::GLPeriod p{0, 0};
    try {
        p = database::defaultGLPeriod();
    } catch (...) {
    }
    const QDate today = kt7::clock().today();
    // A default period of 0, or a failed read, falls back to today. In month 3 with no default,
    // for example, the period is 3 of the current year.
    period_ = p.period > 0 ? p.period : today.month();
    year_ = p.year > 0 ? p.year : today.year();
    editGLPeriod->setText(QString::number(period_));
    editGLYear->setText(QString::number(year_));
    lboReports->setCurrentRow(0); // every show starts at the first report
    showPage(1);
}

void TfrmSalesReports::showPage(int page)
{
    if (page == 1) {
        PanelOptions->hide();
        PanelReports->show();
        btnBack->setEnabled(false);
        btnNext->setText(QStringLiteral("&Next >"));
        // Makes sure a row is selected, because Next and Preview read the current row.
        if (lboReports->currentRow() < 0) lboReports->setCurrentRow(0);
        lboReports->setFocus();
        return;
    }
    // currentRow is -1 when nothing is selected, and max turns that into 0, the register.
    // item(position) is then one of the nine rows.
    const int position = std::max(0, lboReports->currentRow());
    PanelReports->hide();
    btnBack->setEnabled(true);
    PanelOptions->show();
    btnNext->setText(QStringLiteral("&Preview"));
    lblReportTitle->setText(lboReports->item(position)->text());
    const std::optional<SalesByKind> kind = kindAt(position);
    // For the register kindAt gives nullopt, so a default-constructed SalesBySelections decides
    // the combos.
    const SalesBySelections shown = kind ? salesBySelections(*kind) : SalesBySelections{};
    const bool on[] = {shown.salesman, shown.customer, shown.itemType, shown.item};
    ui::LookupCombo* combos[] = {cboSalesman, cboCustomer, cboItemType, cboItem};
    // rowLabels_ holds the captions in the same order as combos, so each caption is hidden
    // together with its combo.
    for (int i = 0; i < 4; ++i) {
        combos[i]->setEnabled(on[i]);
        combos[i]->setVisible(on[i]);
        rowLabels_[i]->setVisible(on[i]);
    }
    // Rewrites the edits from the last accepted period and year, replacing any text a refused
    // entry left behind.
    editGLPeriod->setText(QString::number(period_));
    editGLYear->setText(QString::number(year_));
    editGLPeriod->setFocus();
    editGLPeriod->selectAll();
}

void TfrmSalesReports::btnBackClick()
{
    // Back does something only on page 2.
    if (PanelOptions->isVisible()) showPage(1);
}

void TfrmSalesReports::editGLPeriodExit()
{
    // If the parse throws, neither line runs, so period_ and the refused text both stay as they
    // were.
    period_ = validateReportPeriod(editGLPeriod->text());
    editGLPeriod->setText(QString::number(period_));
}

void TfrmSalesReports::editGLYearExit()
{
    // Only the year that yearOfBox accepts is stored and written back.
    year_ = ui::yearOfBox(editGLYear);
    editGLYear->setText(QString::number(year_));
}

void TfrmSalesReports::btnNextClick()
{
    // On page 1 Next moves to page 2. On page 2 the same button, relabelled Preview, builds the
    // report.
    if (!PanelOptions->isVisible()) {
        showPage(2);
        return;
    }
    preview();
}

void TfrmSalesReports::preview()
{
    // Without a printer nothing is read or changed, and the UserError propagates out through
    // btnNextClick.
    if (!shell::printerDefined()) throw UserError(shell::noPrinterMessage());
    // Reads the typed boxes as leaving them would, so period_ and year_ hold what is typed even if
    // focus never left the edits. A refused entry stops the preview here.
    ui::takeTypedBoxes(this);
    // A list still dropped down is closed, taking the entry highlighted in it.
    for (ui::LookupCombo* c : {cboSalesman, cboCustomer, cboItemType, cboItem}) c->closeListChoosingHighlighted();
    // The kind is fixed from the current row before the wizard goes back to page 1.
    const int position = std::max(0, lboReports->currentRow());
    const std::optional<SalesByKind> kind = kindAt(position);
    // The wizard is put back on its list before the preview is built.
    showPage(1);
    if (!kind) {
        previewSalesInvoiceRegister(database::company(), year_, period_);
        return;
    }
    const SalesBySelections shown = salesBySelections(*kind);
    SalesByOptions o;
    o.year = year_;
    o.period = period_;
    // Only choices the kind offers pass their IDs. A hidden combo counts as 0 even if it still
    // holds a choice made for an earlier report.
    o.salesmanId = shown.salesman ? GetSalesmanID() : 0;
    o.customerId = shown.customer ? GetCustomerID() : 0;
    o.itemTypeId = shown.itemType ? GetItemTypeID() : 0;
    o.itemId = shown.item ? GetItemID() : 0;
    // A combo with nothing chosen gives empty text, which salesBySelectionLabels leaves out.
    auto text = [](ui::LookupCombo* c) { return c->noneChosen() ? QString() : c->currentText(); };
    const SalesByLabels labels = salesBySelectionLabels(*kind, {text(cboSalesman), text(cboCustomer), text(cboItemType), text(cboItem)});
    previewSalesBy(database::company(), *kind, o, labels);
}

} // namespace kt7::sales
