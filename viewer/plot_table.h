// The plot table's hand-off to the array viewer: storage from AView110.dll, the array
// descriptor that describes it, and the modal wait while the viewer shows it.
#pragma once

#include <cstdint>

#include "aview/aview.h"

inline constexpr int32_t plot_table_rows = 2;
inline constexpr int32_t plot_table_columns = 1000;
inline constexpr int32_t plot_table_bytes = plot_table_rows * plot_table_columns * 8;
inline constexpr int32_t wait_dialog_id = 111;
inline constexpr char plot_table_name[] = "Lagrange interpolation";
inline constexpr int32_t plot_table_name_length = sizeof(plot_table_name) - 1;

// Describes the 2 x 1000 table of doubles and obtains its block from agl_allocate. If the
// library leaves the base word 0 the descriptor stays idle and nothing may be written.
void allocate_plot_table();

// Watches, shows and names the table, runs the wait dialog, then closes the viewer, returns
// the block and puts the descriptor back to idle.
void show_plot_table();

// Element (row, column), 1-based, addressed through the descriptor. Only while held.
double& plot_element(const int32_t& row, const int32_t& column);

const agl_descriptor& plot_table_descriptor();
const int32_t& plot_viewer_status();
