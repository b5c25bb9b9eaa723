#include "payables/VendorSearchForm.h"
#include "platform/ui/Placement.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "payables/VendorRules.h"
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

namespace kt7::payables {
namespace {

const QString kByNumber = QStringLiteral("VendorNo");
const QString kByName = QStringLiteral("VendorName1");

} // namespace

TfrmVendorSearch::TfrmVendorSearch(QWidget* parent) : AccountLookup(parent)
{
    ui::registerWindow(this, QStringLiteral("frmVendorSearch"));
    setWindowTitle(QStringLiteral("Vendor"));
    table_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Vendor.DAT"));
    table_->setIndex(kByName);
    table_->open();

    editVendorNo = new QLineEdit(this);
    editVendorNo->setObjectName(QStringLiteral("editVendorNo"));
    editVendorName = new QLineEdit(this);
    editVendorName->setObjectName(QStringLiteral("editVendorName"));
    cboVendorType = new QComboBox(this);
    cboVendorType->setObjectName(QStringLiteral("cboVendorType"));
    createGridAndButtons();
    grid->bind(table_.get(), {QStringLiteral("VendorNo"), QStringLiteral("VendorName"), QStringLiteral("VendorTypeID")}, {},
               [this](const QString& field, const QVariant& v) {
                   if (field != QLatin1String("VendorTypeID")) return v;
                   return QVariant(v.isNull() ? QString() : typeNames_.value(v.toInt()));
               });

    // Design sizes scaled by the screen factor.
    const double s = shell::ScaleFactor();
    const int widths[] = {ui::scaled(69, s), ui::scaled(217, s), ui::scaled(164, s)};
    for (int c = 0; c < 3; ++c) grid->setColumnWidth(c, widths[c]);
    const int clientWidth = 3 + ui::scaled(16, s) + 4 + widths[0] + widths[1] + widths[2];
    editVendorNo->setFixedWidth(widths[0]);
    editVendorName->setFixedWidth(widths[1]);
    cboVendorType->setFixedWidth(ui::scaled(183, s));

    auto* finds = new QHBoxLayout;
    finds->setSpacing(ui::scaled(2, s));
    finds->addWidget(editVendorNo);
    finds->addWidget(editVendorName);
    finds->addWidget(cboVendorType);
    finds->addStretch(1);
    layOut(finds);
    setFixedWidth(clientWidth);

    watchFindBox(editVendorNo);
    watchFindBox(editVendorName);
    cboVendorType->installEventFilter(this);
    connect(cboVendorType, &QComboBox::currentIndexChanged, this, [this] { cboVendorTypeChange(); });
    fillTypes();
}

TfrmVendorSearch::~TfrmVendorSearch() = default;

TfrmVendorSearch* TfrmVendorSearch::instance()
{
    if (auto* w = ui::findWindow<TfrmVendorSearch>(QStringLiteral("frmVendorSearch"))) return w;
    return new TfrmVendorSearch;
}

void TfrmVendorSearch::fillTypes()
{
    db::Table types(table_->database(), QStringLiteral("VendType.DAT"));
    types.setIndex(QStringLiteral("TypeName1"));
    types.open();
    typeNames_.clear();
    cboVendorType->blockSignals(true);
    cboVendorType->clear();
    for (types.first(); !types.eof(); types.next()) {
        const int id = types.asInteger(QStringLiteral("VendorTypeID"));
        typeNames_.insert(id, types.asString(QStringLiteral("TypeName")));
        cboVendorType->addItem(types.asString(QStringLiteral("TypeName")), id);
    }
    cboVendorType->setCurrentIndex(-1);
    cboVendorType->blockSignals(false);
    // The hint says what the combo is for while it has nothing to offer.
    cboVendorType->setToolTip(cboVendorType->count() == 0 ? QStringLiteral("Vendor Type Filter") : QString());
}

void TfrmVendorSearch::setBaseFilter(const db::Filter& filter)
{
    BaseFilter = filter;
    table_->setFilter(filter);
    grid->reload();
}

void TfrmVendorSearch::setSearchIndex(const QString& indexName)
{
    if (table_->indexName().compare(indexName, Qt::CaseInsensitive) == 0) return;
    table_->setIndex(indexName);
    grid->reload();
}

void TfrmVendorSearch::setFindMode(bool find)
{
    setWindowTitle(find ? QStringLiteral("Find Vendor") : QStringLiteral("Vendor"));
    setWindowFlags(find ? Qt::Dialog : Qt::Tool);
}

void TfrmVendorSearch::LocateVendorID(int vendorId)
{
    table_->refresh();
    grid->reload();
    if (vendorId == 0 || !ledger::locateRow(*table_, db::Filter::eq(QStringLiteral("VendorID"), vendorId))) table_->first();
    grid->syncToCursor();
}

int TfrmVendorSearch::GetVendorID() const { return table_->isEmpty() ? 0 : table_->asInteger(QStringLiteral("VendorID")); }

void TfrmVendorSearch::accept()
{
    if (!table_->isEmpty() && !ui::accept(mayChooseVendor(table_->database(), GetVendorID(), AllowSuspended), this)) return;
    QDialog::accept();
}

void TfrmVendorSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fillTypes();
    grid->reload();
    editVendorNo->clear();
    editVendorName->clear();
    QLineEdit* box = table_->indexName().compare(kByNumber, Qt::CaseInsensitive) == 0 ? editVendorNo : editVendorName;
    box->setFocus();
    grid->syncToCursor();
    replayInitialKey(box);
}

bool TfrmVendorSearch::findKey(QLineEdit* box, QChar key)
{
    // The typed text is bound as a value and compared as a prefix: "%" and "_"
    // are plain characters. The search seeks the text in the index and takes
    // the vendor there when it begins with the text (the vendors that do are
    // next to one another in that order), so it costs the same however many
    // vendors there are.
    const QString text = box->text() + key;
    const bool byNumber = box == editVendorNo;
    setSearchIndex(byNumber ? kByNumber : kByName);
    const QString field = byNumber ? QStringLiteral("VendorNo") : QStringLiteral("VendorName");
    const Qt::CaseSensitivity cs = byNumber ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qint64 before = table_->isEmpty() ? 0 : table_->rowId();
    table_->findNearest({text});
    const bool found = !table_->eof() && !table_->isEmpty() && table_->asString(field).startsWith(text, cs);
    if (!found) {
        if (before != 0) table_->gotoRowId(before);
        QApplication::beep();
        return false;
    }
    box->setText(text);
    grid->syncToCursor();
    return true;
}

bool TfrmVendorSearch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        if (watched == editVendorNo) editVendorName->clear();
        else if (watched == editVendorName) editVendorNo->clear();
        else if (watched == cboVendorType) {
            editVendorNo->clear();
            editVendorName->clear();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == cboVendorType && k->key() == Qt::Key_Delete) {
            cboVendorType->setCurrentIndex(-1);
            return true;
        }
        if (!box) return false;
        return findBoxKey(box, k);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmVendorSearch::cboVendorTypeChange()
{
    const int row = cboVendorType->currentIndex();
    db::Filter f = BaseFilter;
    if (row >= 0) f = f && db::Filter::eq(QStringLiteral("VendorTypeID"), cboVendorType->itemData(row).toInt());
    table_->setFilter(f);
    table_->first();
    grid->reload();
}

std::optional<int> pickVendor(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended)
{
    TfrmVendorSearch* dlg;
    {
        ui::BusyCursor busy;
        dlg = TfrmVendorSearch::instance();
        dlg->setFindMode(false);
        dlg->adjustSize();
        // Just under the box: 4 pixels in from its left edge, overlapping its bottom by 3.
        if (anchor) ui::placeBelow(dlg, QRect(anchor->mapToGlobal(QPoint(4, 0)), QSize(anchor->width(), anchor->height() - 3)), anchor);
        else ui::centreOnScreen(dlg);
        dlg->setBaseFilter({});
        dlg->setSearchIndex(byNumber ? kByNumber : kByName);
        dlg->AllowSuspended = allowSuspended;
        dlg->LocateVendorID(currentId);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetVendorID();
}

std::optional<int> findVendor(QWidget* caller, const db::Filter& baseFilter, QChar key)
{
    TfrmVendorSearch* dlg;
    {
        ui::BusyCursor busy;
        dlg = TfrmVendorSearch::instance();
        dlg->setFindMode(true);
        dlg->adjustSize();
        ui::centreOver(dlg, caller);
        dlg->setBaseFilter(baseFilter);
        dlg->setSearchIndex(kByName);
        dlg->AllowSuspended = true;
        dlg->LocateVendorID(0);
        dlg->InitialKey = key;
    }
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    return dlg->GetVendorID();
}

} // namespace kt7::payables
