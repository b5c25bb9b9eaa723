#include "database/CompanyDatabase.h"

#include "database/TableDefs.h"
#include "platform/system/Error.h"

namespace kt7::database {

const db::Schema& companySchema()
{
    static const db::Schema schema(companyTables());
    return schema;
}

std::unique_ptr<db::Database> createCompanyTables(const db::CompanyLocation& location,
                                                  const db::CreateOptions& options)
{
    return db::Database::createCompany(location, companySchema(), options);
}

namespace {
std::unique_ptr<db::Database>& currentSlot()
{
    static std::unique_ptr<db::Database> current;
    return current;
}
} // namespace

db::Database* currentCompany() { return currentSlot().get(); }

db::Database& company()
{
    if (!currentSlot()) throw UserError(QStringLiteral("No company is open."));
    return *currentSlot();
}

void setCurrentCompany(std::unique_ptr<db::Database> database) { currentSlot() = std::move(database); }

std::unique_ptr<db::Database> takeCurrentCompany() { return std::move(currentSlot()); }

std::unique_ptr<db::Database> openCompanyDatabase(const db::CompanyLocation& location, bool exclusive)
{
    return db::Database::open(location, companySchema(), exclusive);
}

} // namespace kt7::database
