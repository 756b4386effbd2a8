// The one sort order of every grid in the program, core lists and window
// models alike: empty cells first, then cells that read as numbers in
// numeric order, then other texts ignoring case. A total order, as a stable
// sort needs.
#pragma once

#include <optional>
#include <string_view>

namespace gv {

// The number a grid cell holds ("12", " 3.5 ", "-2"); nothing for texts.
std::optional<double> gridNumber(std::string_view cell);

// <0, 0, >0 as `a` sorts before, with or after `b`.
int CompareGridCells(std::string_view a, std::string_view b);

} // namespace gv
