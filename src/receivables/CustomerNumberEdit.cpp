#include "receivables/CustomerNumberEdit.h"

#include "database/CompanyDatabase.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersForm.h"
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

namespace kt7::receivables {
namespace {

const QString kCustomerID = QStringLiteral("CustomerID");

template <class Fn> void guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

} // namespace

CustomerNumberEdit::CustomerNumberEdit(QWidget* parent) : QWidget(parent)
{
    customers_ = std::make_unique<db::Table>(database::company(), QStringLiteral("Customer.DAT"));
    customers_->setIndex(QStringLiteral("CustomerName1"));
    customers_->open();
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("editCustomerNo"));
    edit->setMaxLength(10);
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cboCustomer"));
    auto* model = new db::TableModel(*customers_, {QStringLiteral("CustomerName"), QStringLiteral("CustomerNo"), kCustomerID}, combo);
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
    button->setObjectName(QStringLiteral("btnCustomer"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Customers"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(combo, 1);
    layout->addWidget(button);

    edit->installEventFilter(this);
    combo->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this](int row) { guarded([&] { chooseRow(row); }); });
    connect(button, &QToolButton::clicked, this, [this] { guarded([&] { btnCustomerClick(); }); });
}

CustomerNumberEdit::~CustomerNumberEdit() = default;

void CustomerNumberEdit::bind(Reader read, Writer write)
{
    read_ = std::move(read);
    write_ = std::move(write);
    refresh();
}

QString CustomerNumberEdit::numberOf(const QVariant& customerId) const
{
    if (customerId.isNull() || customerId.toInt() == 0) return {};
    db::Table t(customers_->database(), QStringLiteral("Customer.DAT"));
    t.setFilter(db::Filter::eq(kCustomerID, customerId.toInt()));
    t.open();
    return t.isEmpty() ? QString() : t.asString(QStringLiteral("CustomerNo"));
}

void CustomerNumberEdit::refresh()
{
    refreshing_ = true;
    const QVariant id = read_ ? read_() : QVariant();
    edit->setText(numberOf(id));
    auto* model = static_cast<db::TableModel*>(combo->model());
    customers_->refresh();
    // The combo's rows are read around the document's customer.
    const bool found = !id.isNull() && id.toInt() != 0 && ledger::locateRow(*customers_, db::Filter::eq(kCustomerID, id.toInt()));
    if (!found) customers_->first();
    model->reload();
    const int row = found ? model->rowOf(customers_->rowId()) : -1;
    combo->setCurrentIndex(row);
    refreshing_ = false;
}

bool CustomerNumberEdit::write(const QVariant& id)
{
    if (!id.isNull() && id.toInt() != 0 && !ui::accept(mayChooseCustomer(customers_->database(), id.toInt(), allowSuspended_), this)) {
        refresh(); // the document keeps its customer
        return false;
    }
    const bool ok = write_ && write_(id);
    refresh();
    return ok;
}

void CustomerNumberEdit::openLookup(QChar key)
{
    const QVariant current = read_ ? read_() : QVariant();
    const std::optional<int> id = pickCustomer(edit, current.toInt(), key, edit->hasFocus(), allowSuspended_);
    if (!id) return;
    write(*id == 0 ? QVariant() : QVariant(*id));
}

void CustomerNumberEdit::clearCustomer() { write(QVariant()); }

void CustomerNumberEdit::chooseRow(int row)
{
    if (refreshing_ || row < 0) return;
    write(combo->model()->index(row, 2).data(Qt::EditRole).toInt());
}

void CustomerNumberEdit::btnCustomerClick()
{
    const QVariant id = read_ ? read_() : QVariant();
    showCustomers(id.toInt());
}

bool CustomerNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::FocusOut) {
        edit->setText(numberOf(read_ ? read_() : QVariant())); // the edit only ever shows the document's customer
    } else if (watched == edit && event->type() == QEvent::MouseButtonPress && !edit->isReadOnly()) {
        guarded([&] { openLookup(QChar()); });
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == combo && k->key() == Qt::Key_Delete) {
            guarded([&] { clearCustomer(); });
            return true;
        }
        if (watched != edit) return false;
        if (k->key() == Qt::Key_Escape) {
            edit->setText(numberOf(read_ ? read_() : QVariant()));
            return true; // swallowed
        }
        if (edit->isReadOnly()) return false;
        if (k->key() == Qt::Key_Delete) {
            guarded([&] { clearCustomer(); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            guarded([&] { openLookup(QChar()); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !edit->text().isEmpty()) {
            emit enterWithCustomer();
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

} // namespace kt7::receivables
