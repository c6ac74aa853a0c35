// The error view's table as a CSV file: the table as the Vector view reads it, a line per
// point, and after its rows the error of each curve, y - f(x), with full precision.
#pragma once

#include <string>

#include "aview/core/array_snapshot.h"
#include "aview/core/formula.h"

namespace aview::plot {

// "column,row 1,row 2,error" and then "1,-5,0.0384...,1.9e-17" per column; several curves
// get "error row 2", "error row 3", ... Lines end in CR LF; no elements: no text at all.
std::string error_csv_text(const array_snapshot& data, const formula& f);

}  // namespace aview::plot
