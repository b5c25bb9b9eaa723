#pragma once
// The program's version: what the About box and the welcome window show and
// what the company record's ApplicationVersion is stamped with. It is set in
// one place, the project's VERSION in CMakeLists.txt.
#include <QString>

#ifndef KT7_VERSION
#error "KT7_VERSION comes from CMakeLists.txt"
#endif

namespace kt7 {

inline QString programVersion() { return QStringLiteral(KT7_VERSION); }

} // namespace kt7
