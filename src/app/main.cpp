// KT7 Accounting.
#include "database/CompanyDatabaseForm.h"
#include "inventory/InventoryWindows.h"
#include "ledger/LedgerWindows.h"
#include "payables/PayablesWindows.h"
#include "receivables/ReceivablesWindows.h"
#include "sales/SalesWindows.h"
#include "sample/SampleCompany.h"
#include "shell/StartUp.h"

int main(int argc, char** argv)
{
    // The subsystems above the shell hand it their windows and services.
    kt7::ledger::registerLedgerWindows();
    kt7::payables::registerPayablesWindows();
    kt7::inventory::registerInventoryWindows();
    kt7::receivables::registerReceivablesWindows();
    kt7::sales::registerSalesWindows();
    kt7::sample::registerSampleCompany(&kt7::database::setSampleDataFiller);
    // Every register call runs before runProgram, so the shell starts with each subsystem's
    // windows already registered. runProgram's result becomes the exit status.
    return kt7::shell::runProgram(argc, argv);
}
