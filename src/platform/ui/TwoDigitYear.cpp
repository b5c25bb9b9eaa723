/*
 * Lets a year box show four digits but be edited as two, and reads such boxes back. An event
 * filter shortens an untouched four-digit text to its last two digits on focus-in, then restores
 * it on focus-out if the text is unchanged. The readers take an unmodified four-digit text as it
 * stands (shownYear) and read anything else by the two-digit rule. yearOfBox also refuses an empty
 * box.
 */
#include "platform/ui/TwoDigitYear.h"

#include "platform/system/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TypedNumber.h"

#include <QEvent>
#include <algorithm>
#include <QLineEdit>

namespace kt7::ui {
namespace {

class TwoDigitsWhileEdited : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Once the user has typed, the filter neither cuts nor restores. setText leaves isModified
        // false, so the cut itself does not count as typing.
        if (edit->isModified()) return false;
        if (event->type() == QEvent::FocusIn) {
            const QString year = edit->text().trimmed();
            // Only exactly four characters are cut: "2024" shows "24", selected, with full_
            // holding "2024".
            if (year.size() == 4) {
                full_ = year;
                edit->setText(year.right(2));
                edit->selectAll();
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The four digits come back only if the text is still their last two, so "24" shows
            // "2024" again.
            if (!full_.isEmpty() && edit->text() == full_.right(2)) edit->setText(full_);
            full_.clear();
        }
        // The event is never consumed; the box still handles its own focus change.
        return false;
    }

private:
    QString full_; // the four digits shown when the box was entered
};

} // namespace

void showTwoDigitsWhileEdited(QLineEdit* year) { year->installEventFilter(new TwoDigitsWhileEdited(year)); }

std::optional<int> shownYear(const QLineEdit* year)
{
    // Typed text, even four digits, goes to the two-digit rule.
    if (year->isModified()) return std::nullopt;
    const QString text = year->text().trimmed();
    // "2024" gives 2024, while "24" or "20a4" gives nullopt.
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    return text.toInt();
}

namespace {
QString twoDigitsMessage() { return QStringLiteral("Period invalid...\nEnter year as 2 digits"); }
} // namespace

std::optional<int> yearFromTwoDigits(const QString& text)
{
    const TypedNumber<int> year = readWholeNumber(text, {.caption = QStringLiteral("Year"), .kind = NumberKind::WholeNumber});
    if (!year.ok()) throw UserError(year.error);
    // An empty box gives nullopt, not 0.
    if (!year.value) return std::nullopt;
    const int v = *year.value;
    // A typed 2024 is refused here, like 100.
    if (v < 0 || v > 99) throw UserError(twoDigitsMessage());
    return windowedYear(v);
}

std::optional<int> yearOrNoneOfBox(const QLineEdit* year)
{
    if (const std::optional<int> shown = shownYear(year)) return shown;
    return yearFromTwoDigits(year->text());
}

int yearOfBox(const QLineEdit* year)
{
    if (const std::optional<int> y = yearOrNoneOfBox(year)) return *y;
    // An empty box gets the same message as an out-of-range year.
    throw UserError(twoDigitsMessage());
}

} // namespace kt7::ui
