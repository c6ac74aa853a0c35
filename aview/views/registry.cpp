/*
 * Lists the frame's views in one fixed array, each row giving a stable key, the selecting command,
 * its names, two key chords, a help line and a factory. registered_views hands the array out as a
 * span, and the header's enum indexes into it.
 */
#include "aview/views/registry.h"

#include "aview/views/plot/plot_view.h"
#include "aview/views/table/table_view.h"

namespace aview {

namespace {

std::unique_ptr<view> make_vector() {
  return make_plot_view(plot::plot_mode::vector);
}
std::unique_ptr<view> make_graph() {
  return make_plot_view(plot::plot_mode::graph);
}

// Row order is menu and toolbar order, and must match the enum: table at 0, vector at 1, graph at
// 2.
const view_registration views[] = {
    {"table",
     cmd_view_table,
     L"Table",
     L"&Table",
     {{0, 'T', L"T"}, {FCONTROL, '1', L"Ctrl+1"}},
     L"Table view of every element",
     make_table_view},
    {"vector",
     cmd_view_vector,
     L"Vector",
     L"&Vector",
     {{0, 'V', L"V"}, {FCONTROL, '2', L"Ctrl+2"}},
     L"Vector view: row 1 is x",
     make_vector},
    {"graph",
     cmd_view_graph,
     L"Graph",
     L"&Graph",
     {{0, 'G', L"G"}, {FCONTROL, '3', L"Ctrl+3"}},
     L"Graph view: rows by column",
     make_graph},
};
// Stops the build when a row is added or removed without extending the enum, whose last value must
// be the last position.
static_assert(std::size(views) == view_graph + 1);

}  // namespace

std::span<const view_registration> registered_views() {
  return views;
}

}  // namespace aview
