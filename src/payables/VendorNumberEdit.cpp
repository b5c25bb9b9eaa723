#include "payables/VendorNumberEdit.h"

#include "database/CompanyDatabase.h"
#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorsForm.h"
#include "platform/db/TableModel.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Decision.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace kt7::payables {
namespace {

const QString kVendorID = QStringLiteral("VendorID");

template <class Fn> void guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace

VendorNumberEdit::VendorNumberEdit(QWidget* parent) : QWidget(parent)
{
    vendors_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Vendor.DAT"));
    vendors_->setIndex(QStringLiteral("VendorName1"));
    vendors_->open();
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("editVendorNo"));
    edit->setMaxLength(10);
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cboVendor"));
    auto* model = new db::TableModel(*vendors_, {QStringLiteral("VendorName"), QStringLiteral("VendorNo"), kVendorID}, combo);
    auto* view = new QTableView(combo);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setMinimumWidth(300);
    combo->setModel(model);
    combo->setView(view);
    view->hideColumn(2);
    view->setColumnWidth(0, 220);
    combo->setCurrentIndex(-1);
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnVendor"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Vendors"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(combo, 1);
    layout->addWidget(button);

    edit->installEventFilter(this);
    combo->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this](int row) { guarded([&] { chooseRow(row); }); });
    connect(button, &QToolButton::clicked, this, [this] { guarded([&] { btnVendorClick(); }); });
}

VendorNumberEdit::~VendorNumberEdit() = default;

void VendorNumberEdit::bind(Reader read, Writer write)
{
    read_ = std::move(read);
    write_ = std::move(write);
    refresh();
}

QString VendorNumberEdit::numberOf(const QVariant& vendorId) const
{
    if (vendorId.isNull() || vendorId.toInt() == 0) return {};
    db::Table t(vendors_->database(), QStringLiteral("Vendor.DAT"));
    t.setFilter(db::Filter::eq(kVendorID, vendorId.toInt()));
    t.open();
    return t.isEmpty() ? QString() : t.asString(QStringLiteral("VendorNo"));
}

void VendorNumberEdit::refresh()
{
    refreshing_ = true;
    const QVariant id = read_ ? read_() : QVariant();
    edit->setText(numberOf(id));
    auto* model = static_cast<db::TableModel*>(combo->model());
    vendors_->refresh();
    // The combo's rows are read around the document's vendor.
    const bool found = !id.isNull() && id.toInt() != 0 && ledger::locateRow(*vendors_, db::Filter::eq(kVendorID, id.toInt()));
    if (!found) vendors_->first();
    model->reload();
    const int row = found ? model->rowOf(vendors_->rowId()) : -1;
    combo->setCurrentIndex(row);
    refreshing_ = false;
}

bool VendorNumberEdit::write(const QVariant& id)
{
    if (!id.isNull() && id.toInt() != 0 && !ui::accept(mayChooseVendor(vendors_->database(), id.toInt(), allowSuspended_), this)) {
        refresh(); // the document keeps its vendor
        return false;
    }
    const bool ok = write_ && write_(id);
    refresh();
    return ok;
}

void VendorNumberEdit::openLookup(QChar key)
{
    const QVariant current = read_ ? read_() : QVariant();
    const std::optional<int> id = pickVendor(edit, current.toInt(), key, edit->hasFocus(), allowSuspended_);
    if (!id) return;
    write(*id == 0 ? QVariant() : QVariant(*id));
}

void VendorNumberEdit::clearVendor() { write(QVariant()); }

void VendorNumberEdit::chooseRow(int row)
{
    if (refreshing_ || row < 0) return;
    write(combo->model()->index(row, 2).data(Qt::EditRole).toInt());
}

void VendorNumberEdit::btnVendorClick()
{
    const QVariant id = read_ ? read_() : QVariant();
    showVendors(id.toInt());
}

bool VendorNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::FocusOut) {
        edit->setText(numberOf(read_ ? read_() : QVariant())); // the edit only ever shows the document's vendor
    } else if (watched == edit && event->type() == QEvent::MouseButtonPress && !edit->isReadOnly()) {
        guarded([&] { openLookup(QChar()); });
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == combo && k->key() == Qt::Key_Delete) {
            guarded([&] { clearVendor(); });
            return true;
        }
        if (watched != edit) return false;
        if (k->key() == Qt::Key_Escape) {
            edit->setText(numberOf(read_ ? read_() : QVariant()));
            return true; // swallowed
        }
        if (edit->isReadOnly()) return false;
        if (k->key() == Qt::Key_Delete) {
            guarded([&] { clearVendor(); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            guarded([&] { openLookup(QChar()); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !edit->text().isEmpty()) {
            emit enterWithVendor();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).unicode() > 27 && t.at(0) != QChar(0x7f) && !(k->modifiers() & Qt::ControlModifier)) {
            guarded([&] { openLookup(t.at(0)); });
            return true; // the character goes to the lookup, not into the edit
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kt7::payables
