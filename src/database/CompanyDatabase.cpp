#include "database/CompanyDatabase.h"

#include "database/TableDefs.h"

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

std::unique_ptr<db::Database> openCompanyDatabase(const db::CompanyLocation& location, bool exclusive)
{
    return db::Database::open(location, companySchema(), exclusive);
}

} // namespace kt7::database
