#pragma once
// The small schema of the data engine tests (one table per table rule), the
// text form of a company location handed to a second process, and the test
// helper program that plays that second process (another workstation).
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

class QProcess;

namespace kt7::test {

db::Schema testSchema();

// Location as text and back, for the second process.
QString encodeLocation(const db::CompanyLocation& loc);
db::CompanyLocation decodeLocation(const QString& text);

// The path of kt7_test_helper, built beside the test programs.
QString testHelperProgram();

// How many documents a posting helper process said it posted (the number after
// "POSTED " in its output); a failure and -1 when it said none.
int postedBy(QProcess& process);
// Two workstations at once: two helper processes run `command` on `company`
// (with `arguments` after the location) side by side; both must end, and the
// documents they posted together are returned.
int postedByTwo(const QString& command, const db::CompanyLocation& company, const QStringList& arguments = {QStringLiteral("-1")});

} // namespace kt7::test
