#pragma once
// A list of one small master table (types, warehouses, salesmen…) whose New,
// Edit and Delete work on the record's own edit form: New opens a new record,
// Edit the current one (a new one when the list is empty), Delete asks the
// record's delete rule and confirms. One instance each, hidden on close.
#include "records/SmallListForm.h"
#include "records/MasterRecordForm.h"

#include <functional>
#include <optional>

namespace kt7::records {

class MasterListForm : public SmallListForm {
    Q_OBJECT
public:
    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new record
    void btnDeleteClick() override;

protected:
    using SmallListForm::SmallListForm;

    // A new edit form of the list's record, not yet started or shown.
    virtual MasterRecordForm* newForm() = 0;
    // Starts the form on a new record; by default an empty one.
    virtual void startNew(MasterRecordForm& form) { form.startInsert(); }
    // Opens the form on the record with this ID; by default by the list's ID field.
    virtual void open(MasterRecordForm& form, int id) { form.locate(idField(), id); }
    // The delete of the cursor's record (the record's rule).
    virtual std::optional<MasterDelete> recordDelete(db::Table& records) = 0;
};

// Opens a small list from a form's button: checks the list's right, finds or
// creates the list, restores it (refreshed when it was shown), shows it and
// positions it on `id` (the first row when 0 or missing). nullptr when refused.
SmallListForm* showMasterList(const QString& right, const QString& rightCaption, const QString& windowName,
                              const std::function<SmallListForm*()>& create, int id);

} // namespace kt7::records
