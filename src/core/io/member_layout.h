#pragma once

// The member orders of records read from files. Most records of a kind share one order, so
// each order is kept once in a process-wide list and a record holds only its index.

#include "core/project.h"

#include <string>
#include <string_view>
#include <vector>

namespace tramola {

// The member names of a layout in their order; empty for layout 0 (a record made here).
// The reference stays valid for the life of the program.
const std::vector<std::string>& layout_names(MemberLayout layout);

// The index of the layout with exactly these names in this order, made when new.
// Safe to call from several threads.
MemberLayout intern_layout(const std::vector<std::string_view>& names);

} // namespace tramola
