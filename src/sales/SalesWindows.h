#pragma once
namespace kt7::sales {
// Hands the shell the windows of sales analysis (Sales Analysis > History).
void registerSalesWindows();
} // namespace kt7::sales
