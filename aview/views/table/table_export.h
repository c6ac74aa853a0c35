// The table leaving the viewer: as text on the clipboard while that stays of a size a
// clipboard and the program pasting it can take, and as a CSV file of any size, written
// block by block as it is made.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "aview/core/array_snapshot.h"
#include "aview/win32/io.h"

namespace aview {

// Bytes of text, before it is widened for the clipboard.
inline constexpr std::size_t max_copied_text_bytes = std::size_t{32} << 20;

// Copies the whole table or nothing: a larger table gives the reason and puts nothing on
// the clipboard.
write_outcome copy_table(HWND owner, const array_snapshot& data, int digits, bool transposed);
// The CSV file's writer, a block at a time; `data` must stay as it is until it ends.
file_writer table_csv_writer(const array_snapshot& data, bool transposed);

}  // namespace aview
