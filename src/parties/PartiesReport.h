#pragma once
// The party lists' prints (vendors, customers): one line per party (number,
// name, phone, notes) in the order and under the filter of the list; one line
// per party type, by name.
#include "parties/PartyRules.h"
#include "shell/SimpleListReport.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::parties {

class TrptParties : public report::Report {
public:
    // The party (its table, and its number and name fields as the report
    // names its fields and number heading: "VendorNo", "lblVendorNo").
    struct Description {
        const PartyKind* kind = nullptr;
        QString title;         // "Vendors"
        QString numberCaption; // "Vendor no."
    };
    // Reads the parties of `db` in the index `indexName` under `filter` (the list's own).
    TrptParties(const Description& description, db::Database& db, const QString& indexName, const db::Filter& filter);

    // The rows printed: number, name, phone, notes.
    report::ListRowSource& rows() { return *rows_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The party types list print (vendor types, customer types): one line per type, by name.
class TrptPartyTypes : public shell::SimpleListReport {
public:
    // The types' table ("VendType") and the report's title ("Vendor Types").
    TrptPartyTypes(db::Database& db, const QString& table, const QString& title);
};

} // namespace kt7::parties
