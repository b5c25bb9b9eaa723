#pragma once
// The customer field of documents (AR invoice, AR payment): a
// customer-number edit beside a customer combo ("name  number") and a button that
// opens the customers list on the customer. Any character typed into the edit
// opens the customer lookup with that character (Ctrl+Enter or a click opens it
// without one); the edit always shows the document's customer number again when
// left or on Esc; Delete in the edit or the combo clears the customer. The
// control reads and writes the document through two functions.
#include "platform/db/Table.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace kt7::receivables {

class CustomerNumberEdit : public QWidget {
    Q_OBJECT
public:
    // The document's customer (null or 0 for none), and a setter that writes it
    // (putting the document into edit first); the setter returns false when
    // the document could not be changed.
    using Reader = std::function<QVariant()>;
    using Writer = std::function<bool(const QVariant& customerId)>;

    explicit CustomerNumberEdit(QWidget* parent = nullptr);
    ~CustomerNumberEdit() override;

    void bind(Reader read, Writer write);
    // False (AR invoices): a suspended customer is refused.
    void setAllowSuspended(bool allow) { allowSuspended_ = allow; }
    // Refills the edit and the combo from the document (whenever it changes).
    void refresh();

    // Opens the lookup under the edit, replaying `key` (0 for none); on OK the
    // chosen customer is written.
    void openLookup(QChar key);
    // Delete: the customer is cleared.
    void clearCustomer();
    // A customer chosen in the combo (checked like a lookup choice).
    void chooseRow(int row);
    // The button: the customers list, unfiltered, on the document's customer.
    void btnCustomerClick();
    // The customer number of a CustomerID ("" when none or missing).
    QString numberOf(const QVariant& customerId) const;

    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QToolButton* button = nullptr;

signals:
    // Enter in the edit while it shows a customer (the form moves on to its next field).
    void enterWithCustomer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool write(const QVariant& id);
    std::unique_ptr<db::Table> customers_; // by name, for the combo
    QList<int> comboIds_;
    Reader read_;
    Writer write_;
    bool allowSuspended_ = false;
    bool refreshing_ = false;
};

} // namespace kt7::receivables
