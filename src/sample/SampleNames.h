#pragma once
// Made-up people shared by more than one sample table: salesman 4 is also the
// vendor that his expense reports are paid to.
namespace kt7::sample::detail {

inline constexpr const char* kSalesman4First = "Martin";
inline constexpr const char* kSalesman4Last = "Delacroix";
inline constexpr const char* kSalesman4Phone = "(555) 391-4410";

// The contact of customer 10002 in the Canadian variant, also the purchase
// order text of its first invoice.
inline constexpr const char* kCustomer10002Contact = "Wendy";

} // namespace kt7::sample::detail
