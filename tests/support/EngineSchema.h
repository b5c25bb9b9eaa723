#pragma once
// The small schema of the data engine tests (one table per table rule), the
// text form of a company location handed to a second process, and the test
// helper program that plays that second process (another workstation).
#include "platform/db/Database.h"

#include <QString>

namespace kt7::test {

db::Schema testSchema();

// Location as text and back, for the second process.
QString encodeLocation(const db::CompanyLocation& loc);
db::CompanyLocation decodeLocation(const QString& text);

// The path of kt7_test_helper, built beside the test programs.
QString testHelperProgram();

} // namespace kt7::test
