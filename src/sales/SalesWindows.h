#pragma once
namespace kt7::sales {
// Hands the shell the windows of sales analysis (Sales Analysis > History and Reports).
void registerSalesWindows();
} // namespace kt7::sales
