#pragma once
// Registers the windows of the application shell and the company database
// (New Company, Organize Companies, Your Company, Security, Backup, Backup
// Options, Pack/Repair, Import) with the main window's commands.
namespace kt7::shell {

class TfrmKT7;

void registerShellWindows(TfrmKT7& main);

} // namespace kt7::shell
