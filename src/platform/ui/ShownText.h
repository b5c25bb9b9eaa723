#pragma once
// What a grid shows, told to assistive technology. A screen reader reads a
// cell through the view's model (Qt::AccessibleTextRole, then DisplayRole);
// where the view's delegate paints something else than the stored value (a
// vendor number for a vendor id, a date in the company's form, an account
// number for an account id), the model must answer with the painted text.
// shownText() makes that text the way the delegate does; ShownTextProxy
// answers Qt::AccessibleTextRole with it for every cell of its view.
#include <QIdentityProxyModel>
#include <QPointer>
#include <QString>

class QAbstractItemView;

namespace kt7::ui {

// The text `view` paints in the cell at `index` (an index of the view's own
// model): what its delegate for that cell makes of the cell's data.
QString shownText(const QAbstractItemView* view, const QModelIndex& index);

// A pass-through model that answers Qt::AccessibleTextRole with the text its
// view paints in the cell (shownText; a blank " " for a cell that shows
// nothing, which a reader would otherwise read from the stored value), unless
// the source model answers it itself. Indexes, rows and every other role are
// the source model's.
class ShownTextProxy : public QIdentityProxyModel {
public:
    // The proxy belongs to `view`, which it reads the painted texts from.
    explicit ShownTextProxy(QAbstractItemView* view);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QPointer<QAbstractItemView> view_;
};

// Shows `model` in `view` through a ShownTextProxy; returns the proxy.
ShownTextProxy* showThroughShownText(QAbstractItemView* view, QAbstractItemModel* model);

} // namespace kt7::ui
