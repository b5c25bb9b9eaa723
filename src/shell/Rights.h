#pragma once
// What the rights check needs to know about the company's users. The company
// session implements it over the Users table; tests use a double.
#include <QString>
#include <optional>

namespace kt7::shell {

class RightsSource {
public:
    virtual ~RightsSource() = default;
    // True when the users table holds at least one row.
    virtual bool anyUser() = 0;
    // The Boolean right (a field name such as "Vendors") of the user whose name
    // equals `user` exactly: true/false, or nullopt when the field is empty or the
    // user has no row.
    virtual std::optional<bool> right(const QString& user, const QString& rightName) = 0;
    // True when some user's right `rightName` is true (walking from the first row).
    virtual bool anyUserWithRight(const QString& rightName) = 0;
};

} // namespace kt7::shell
