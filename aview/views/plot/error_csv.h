// The error view's table as a CSV file: the table as the Vector view reads it, a line per
// point, and after its rows the error of each curve, y - f(x), with full precision. Made a
// block of points at a time and handed on in blocks of text, so that neither the errors nor
// the text of a large table are ever held whole.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "aview/core/array_snapshot.h"
#include "aview/core/formula.h"

namespace aview::plot {

// "column,row 1,row 2,error" and then "1,-5,0.0384...,1.9e-17" per column; several curves
// get "error row 2", "error row 3", ... Lines end in CR LF; no elements: no text at all.
// Handed to `out` in blocks of about `block_bytes`; stops, returning false, when `out` does.
// `lines_done`, if given, counts the points written so far (for a progress from another
// thread).
bool write_error_csv(const array_snapshot& data, const formula& f,
                     const std::function<bool(std::string_view)>& out,
                     std::size_t block_bytes = std::size_t{1} << 20,
                     std::atomic<std::size_t>* lines_done = nullptr);
// The whole text at once, for small tables and tests.
std::string error_csv_text(const array_snapshot& data, const formula& f);

}  // namespace aview::plot
