#pragma once
// The vendor field of documents (AP invoice, AP cheque, inventory receipt): a
// vendor-number edit beside a vendor combo ("name  number") and a button that
// opens the vendors list on the vendor. Any character typed into the edit
// opens the vendor lookup with that character (Ctrl+Enter or a click opens it
// without one); the edit always shows the document's vendor number again when
// left or on Esc; Delete in the edit or the combo clears the vendor. The
// control reads and writes the document through two functions.
#include "platform/db/Table.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace kt7::payables {

class VendorNumberEdit : public QWidget {
    Q_OBJECT
public:
    // The document's vendor (null or 0 for none), and a setter that writes it
    // (putting the document into edit first); the setter returns false when
    // the document could not be changed.
    using Reader = std::function<QVariant()>;
    using Writer = std::function<bool(const QVariant& vendorId)>;

    explicit VendorNumberEdit(QWidget* parent = nullptr);
    ~VendorNumberEdit() override;

    void bind(Reader read, Writer write);
    // False (AP invoices, receipts): a suspended vendor is refused.
    void setAllowSuspended(bool allow) { allowSuspended_ = allow; }
    // Refills the edit and the combo from the document (whenever it changes).
    void refresh();

    // Opens the lookup under the edit, replaying `key` (0 for none); on OK the
    // chosen vendor is written.
    void openLookup(QChar key);
    // Delete: the vendor is cleared.
    void clearVendor();
    // A vendor chosen in the combo (checked like a lookup choice).
    void chooseRow(int row);
    // The button: the vendors list, unfiltered, on the document's vendor.
    void btnVendorClick();
    // The vendor number of a VendorID ("" when none or missing).
    QString numberOf(const QVariant& vendorId) const;

    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QToolButton* button = nullptr;

signals:
    // Enter in the edit while it shows a vendor (the form moves on to its next field).
    void enterWithVendor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool write(const QVariant& id);
    std::unique_ptr<db::Table> vendors_; // by name, for the combo
    QList<int> comboIds_;
    Reader read_;
    Writer write_;
    bool allowSuspended_ = false;
    bool refreshing_ = false;
};

} // namespace kt7::payables
