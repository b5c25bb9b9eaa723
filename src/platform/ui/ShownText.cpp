#include "platform/ui/ShownText.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace kt7::ui {
namespace {

// QStyledItemDelegate::initStyleOption is where a delegate makes the text it
// paints (its own override, or displayText() of the cell's data); it is
// protected, so it is reached through a pointer to the base's member, which
// still calls the delegate's own override.
struct StyleOptionOf : QStyledItemDelegate {
    static constexpr auto init = &StyleOptionOf::initStyleOption;
};

} // namespace

QString shownText(const QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid()) return {};
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegateForIndex(index));
    if (!delegate) return index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.locale = view->locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    (delegate->*StyleOptionOf::init)(&option, index);
    return option.text;
}

ShownTextProxy::ShownTextProxy(QAbstractItemView* view) : QIdentityProxyModel(view), view_(view) {}

QVariant ShownTextProxy::data(const QModelIndex& index, int role) const
{
    if (role != Qt::AccessibleTextRole) return QIdentityProxyModel::data(index, role);
    const QVariant own = QIdentityProxyModel::data(index, role);
    if (own.isValid() || !view_ || view_->model() != this) return own;
    // A cell that shows nothing reads as blank: an empty text would make the
    // reader fall back to the stored value.
    const QString shown = shownText(view_, index);
    return shown.isEmpty() ? QStringLiteral(" ") : shown;
}

ShownTextProxy* showThroughShownText(QAbstractItemView* view, QAbstractItemModel* model)
{
    auto* proxy = new ShownTextProxy(view);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    return proxy;
}

} // namespace kt7::ui
