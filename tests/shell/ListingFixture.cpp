// The generated ledger table and listing report of the report engine's tests,
// built into this test program too so that the preview opens on the same report.
#include "platform/report/ReportFixture.cpp"
