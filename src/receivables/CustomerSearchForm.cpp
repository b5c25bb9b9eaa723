#include "receivables/CustomerSearchForm.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "receivables/CustomerRules.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Decision.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace kt7::receivables {
namespace {

const QString kByNumber = QStringLiteral("CustomerNo");
const QString kByName = QStringLiteral("CustomerName1");

} // namespace

TfrmCustomerSearch::TfrmCustomerSearch(QWidget* parent) : AccountLookup(parent)
{
    ui::registerWindow(this, QStringLiteral("frmCustomerSearch"));
    setWindowTitle(QStringLiteral("Customer"));
    table_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Customer.DAT"));
    table_->setIndex(kByName);
    table_->open();

    editFindCustomerNo = new QLineEdit(this);
    editFindCustomerNo->setObjectName(QStringLiteral("editFindCustomerNo"));
    editFindCustomerName = new QLineEdit(this);
    editFindCustomerName->setObjectName(QStringLiteral("editFindCustomerName"));
    cboCustomerType = new QComboBox(this);
    cboCustomerType->setObjectName(QStringLiteral("cboCustomerType"));
    createGridAndButtons();
    grid->bind(table_.get(), {QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"), QStringLiteral("CustomerTypeID")}, {},
               [this](const QString& field, const QVariant& v) {
                   if (field != QLatin1String("CustomerTypeID")) return v;
                   return QVariant(v.isNull() ? QString() : typeNames_.value(v.toInt()));
               });

    // Design sizes scaled by the screen factor.
    const double s = shell::ScaleFactor();
    const int widths[] = {ui::scaled(69, s), ui::scaled(217, s), ui::scaled(164, s)};
    for (int c = 0; c < 3; ++c) grid->setColumnWidth(c, widths[c]);
    const int clientWidth = 3 + ui::scaled(16, s) + 4 + widths[0] + widths[1] + widths[2];
    editFindCustomerNo->setFixedWidth(widths[0]);
    editFindCustomerName->setFixedWidth(widths[1]);
    cboCustomerType->setFixedWidth(ui::scaled(183, s));

    auto* finds = new QHBoxLayout;
    finds->setSpacing(ui::scaled(2, s));
    finds->addWidget(editFindCustomerNo);
    finds->addWidget(editFindCustomerName);
    finds->addWidget(cboCustomerType);
    finds->addStretch(1);
    layOut(finds);
    setFixedWidth(clientWidth);

    watchFindBox(editFindCustomerNo);
    watchFindBox(editFindCustomerName);
    cboCustomerType->installEventFilter(this);
    connect(cboCustomerType, &QComboBox::currentIndexChanged, this, [this] { cboCustomerTypeChange(); });
    fillTypes();
}

TfrmCustomerSearch::~TfrmCustomerSearch() = default;

TfrmCustomerSearch* TfrmCustomerSearch::instance()
{
    if (auto* w = ui::findWindow<TfrmCustomerSearch>(QStringLiteral("frmCustomerSearch"))) return w;
    return new TfrmCustomerSearch;
}

void TfrmCustomerSearch::fillTypes()
{
    db::Table types(table_->database(), QStringLiteral("CusType.DAT"));
    types.setIndex(QStringLiteral("TypeName1"));
    types.open();
    typeNames_.clear();
    cboCustomerType->blockSignals(true);
    cboCustomerType->clear();
    for (types.first(); !types.eof(); types.next()) {
        const int id = types.asInteger(QStringLiteral("CustomerTypeID"));
        typeNames_.insert(id, types.asString(QStringLiteral("TypeName")));
        cboCustomerType->addItem(types.asString(QStringLiteral("TypeName")), id);
    }
    cboCustomerType->setCurrentIndex(-1);
    cboCustomerType->blockSignals(false);
    // The hint says what the combo is for while it has nothing to offer.
    cboCustomerType->setToolTip(cboCustomerType->count() == 0 ? QStringLiteral("Customer Type Filter") : QString());
}

void TfrmCustomerSearch::setBaseFilter(const db::Filter& filter)
{
    BaseFilter = filter;
    table_->setFilter(filter);
    grid->reload();
}

void TfrmCustomerSearch::setSearchIndex(const QString& indexName)
{
    if (table_->indexName().compare(indexName, Qt::CaseInsensitive) == 0) return;
    table_->setIndex(indexName);
    grid->reload();
}

void TfrmCustomerSearch::setFindMode(bool find)
{
    setWindowTitle(find ? QStringLiteral("Find Customer") : QStringLiteral("Customer"));
    setWindowFlags(find ? Qt::Dialog : Qt::Tool);
}

void TfrmCustomerSearch::LocateCustomerID(int customerId)
{
    table_->refresh();
    grid->reload();
    if (customerId == 0 || !ledger::locateRow(*table_, db::Filter::eq(QStringLiteral("CustomerID"), customerId))) table_->first();
    grid->syncToCursor();
}

int TfrmCustomerSearch::GetCustomerID() const { return table_->isEmpty() ? 0 : table_->asInteger(QStringLiteral("CustomerID")); }

void TfrmCustomerSearch::accept()
{
    if (!table_->isEmpty() && !ui::accept(mayChooseCustomer(table_->database(), GetCustomerID(), AllowSuspended), this)) return;
    QDialog::accept();
}

void TfrmCustomerSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fillTypes();
    grid->reload();
    editFindCustomerNo->clear();
    editFindCustomerName->clear();
    QLineEdit* box = table_->indexName().compare(kByNumber, Qt::CaseInsensitive) == 0 ? editFindCustomerNo : editFindCustomerName;
    box->setFocus();
    grid->syncToCursor();
    replayInitialKey(box);
}

bool TfrmCustomerSearch::findKey(QLineEdit* box, QChar key)
{
    // The typed text is bound as a value and compared as a prefix: "%" and "_"
    // are plain characters. The search seeks the text in the index and takes
    // the customer there when it begins with the text (the customers that do are
    // next to one another in that order), so it costs the same however many
    // customers there are.
    const QString text = box->text() + key;
    const bool byNumber = box == editFindCustomerNo;
    setSearchIndex(byNumber ? kByNumber : kByName);
    const QString field = byNumber ? QStringLiteral("CustomerNo") : QStringLiteral("CustomerName");
    const Qt::CaseSensitivity cs = byNumber ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qint64 before = table_->isEmpty() ? 0 : table_->rowId();
    // The name index folds the case of ASCII letters only: a prefix with other
    // letters ("é", "Ø") is also sought with those letters in the other case.
    QStringList variants{text};
    if (!byNumber) {
        for (const bool upper : {false, true}) {
            QString v = text;
            for (QChar& ch : v)
                if (ch.unicode() > 127) ch = upper ? ch.toUpper() : ch.toLower();
            if (!variants.contains(v)) variants << v;
        }
    }
    bool found = false;
    for (const QString& v : variants) {
        table_->findNearest({v});
        found = !table_->eof() && !table_->isEmpty() && table_->asString(field).startsWith(text, cs);
        if (found) break;
    }
    if (!found) {
        if (before != 0) table_->gotoRowId(before);
        QApplication::beep();
        return false;
    }
    box->setText(text);
    grid->syncToCursor();
    return true;
}

bool TfrmCustomerSearch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        if (watched == editFindCustomerNo) editFindCustomerName->clear();
        else if (watched == editFindCustomerName) editFindCustomerNo->clear();
        else if (watched == cboCustomerType) {
            editFindCustomerNo->clear();
            editFindCustomerName->clear();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == cboCustomerType && k->key() == Qt::Key_Delete) {
            cboCustomerType->setCurrentIndex(-1);
            return true;
        }
        if (!box) return false;
        return findBoxKey(box, k);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCustomerSearch::cboCustomerTypeChange()
{
    const int row = cboCustomerType->currentIndex();
    db::Filter f = BaseFilter;
    if (row >= 0) f = f && db::Filter::eq(QStringLiteral("CustomerTypeID"), cboCustomerType->itemData(row).toInt());
    table_->setFilter(f);
    table_->first();
    grid->reload();
}

std::optional<int> pickCustomer(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    TfrmCustomerSearch* dlg;
    {
        ui::BusyCursor busy;
        dlg = TfrmCustomerSearch::instance();
        dlg->setFindMode(false);
        dlg->adjustSize();
        // Just under the box: 4 pixels in from its left edge, overlapping its bottom by 3.
        if (anchor) ui::placeBelow(dlg, QRect(anchor->mapToGlobal(QPoint(4, 0)), QSize(anchor->width(), anchor->height() - 3)), anchor);
        else ui::centreOnScreen(dlg);
        dlg->setBaseFilter({});
        dlg->setSearchIndex(byNumber ? kByNumber : kByName);
        dlg->AllowSuspended = allowSuspended;
        dlg->LocateCustomerID(currentId);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetCustomerID();
}

std::optional<int> findCustomer(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    TfrmCustomerSearch* dlg;
    {
        ui::BusyCursor busy;
        dlg = TfrmCustomerSearch::instance();
        dlg->setFindMode(true);
        dlg->adjustSize();
        ui::centreOver(dlg, caller);
        dlg->setBaseFilter(baseFilter);
        dlg->setSearchIndex(kByName);
        dlg->AllowSuspended = true;
        dlg->LocateCustomerID(0);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetCustomerID();
}

} // namespace kt7::receivables
