// The test programs' queries (aview/probe.h), answered from the frame and its views' windows,
// on the viewer's thread only.
#include "aview/probe.h"

#include <algorithm>
#include <string>

#include "aview/frame/frame_actions.h"
#include "aview/frame/frame_save.h"
#include "aview/frame/frame_state.h"
#include "aview/frame/messages.h"
#include "aview/frame/status_strip.h"

namespace aview {

namespace {

// The viewer's state when `window` is a viewer window of this thread: the frame and its views
// are the viewer thread's alone, as for the FAGL calls.
frame_state* viewer(HWND window) {
  // A window passes only when it exists, belongs to this thread and process and has exactly the
  // frame's class.
  DWORD process = 0;
  // One longer than the class name, so a longer name that begins with it is cut after that extra
  // character and still compares unequal.
  wchar_t name[std::size(frame_class_name) + 1] = {};
  if (!IsWindow(window) || GetWindowThreadProcessId(window, &process) != GetCurrentThreadId() ||
      process != GetCurrentProcessId() || GetClassNameW(window, name, std::size(name)) == 0 ||
      lstrcmpW(name, frame_class_name) != 0)
    return nullptr;
  frame_state* s = frame_of(window);
  // A frame made ahead and not yet opened gets no answers.
  return s != nullptr && s->phase == frame_phase::open ? s : nullptr;
}

HWND table_of(const frame_state& s) {
  // The table view's window, or nullptr when there are too few views for its index.
  return s.views.size() > view_table ? s.views[view_table]->window() : nullptr;
}

// Copies at most N - 1 characters and always ends with a terminator: with N of 4, "hello" gives
// "hel".
template <std::size_t N>
void copy_text(const std::wstring& text, wchar_t (&out)[N]) {
  const std::size_t length = std::min(text.size(), N - 1);
  text.copy(out, length);
  out[length] = 0;
}

// Each int query answers -1 when the window is not an open viewer of this thread.
int view(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr ? static_cast<int>(s->current) : -1;
}

int refresh_count(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr ? s->refresh_count : -1;
}

int picture_builds(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr ? s->picture_builds : -1;
}

// Writes before returning; the error text is copied whatever the outcome, and a null path or
// format fails without one.
bool save(HWND window, save_request* request) {
  frame_state* s = request != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || request->path == nullptr || request->format == nullptr) return false;
  const write_outcome outcome = save_as(*s, request->format, request->path);
  copy_text(outcome.error, request->error);
  return static_cast<bool>(outcome);
}

// Returns once the write is under way; saving_now then tells whether it still runs.
bool start_save(HWND window, save_request* request) {
  frame_state* s = request != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || request->path == nullptr || request->format == nullptr) return false;
  std::wstring error;
  const bool started = start_save_as(*s, request->format, request->path, error);
  copy_text(error, request->error);
  return started;
}

int saving_now(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr ? (saving(*s) ? 1 : 0) : -1;
}

int digits(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr && table_of(*s) != nullptr ? table_digits(table_of(*s)) : -1;
}

int transposed(HWND window) {
  const frame_state* s = viewer(window);
  return s != nullptr && table_of(*s) != nullptr ? (table_transposed(table_of(*s)) ? 1 : 0) : -1;
}

bool cell_text(HWND window, cell_text_request* request) {
  const frame_state* s = request != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || table_of(*s) == nullptr) return false;
  const std::wstring text = table_cell_text(table_of(*s), request->row, request->column);
  copy_text(text, request->text);
  // An empty text counts as failure, so an empty cell reads as false.
  return !text.empty();
}

bool shown_cell_text(HWND window, cell_text_request* request) {
  const frame_state* s = request != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || table_of(*s) == nullptr) return false;
  const std::wstring text = table_shown_text(table_of(*s), request->row, request->column);
  copy_text(text, request->text);
  return !text.empty();
}

bool first_in_sight(HWND window, grid_place* place) {
  const frame_state* s = place != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || table_of(*s) == nullptr) return false;
  *place = table_first_in_sight(table_of(*s));
  return true;
}

// Answers only while the vector or graph view is shown and its plot window is visible.
bool plot_legend(HWND window, plot::plot_legend* legend) {
  const frame_state* s = legend != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || (s->current != view_vector && s->current != view_graph)) return false;
  HWND plot = s->shown().window();
  if (plot == nullptr || !IsWindowVisible(plot)) return false;
  plot::get_plot_legend(plot, *legend);
  return true;
}

// Fails when the frame has no status bar; otherwise the shown text is cut to fit request->text and
// values_cut is passed on.
bool status_shown(HWND window, status_request* request) {
  const frame_state* s = request != nullptr ? viewer(window) : nullptr;
  if (s == nullptr || s->status == nullptr) return false;
  const status_fit fit = shown_status(s->status, request->part);
  copy_text(fit.shown, request->text);
  request->cut = fit.values_cut;
  return true;
}

// Positional aggregate initialization: the order must match viewer_probe's member order,
// start_save and saving_now last.
constexpr viewer_probe probe{view,           refresh_count, picture_builds, save,
                             digits,         transposed,    cell_text,      shown_cell_text,
                             first_in_sight, plot_legend,   status_shown,   start_save,
                             saving_now};

}  // namespace

}  // namespace aview

// Exported by the tests' build of the library only (its definition file names it).
extern "C" const aview::viewer_probe* aview_probe() {
  // The table is a namespace-scope constant, so the pointer stays valid for the program's life.
  return &aview::probe;
}
