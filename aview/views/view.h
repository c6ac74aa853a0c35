// The one interface through which the frame knows a view. Each view owns a child window
// of the frame and draws the frame's snapshot; a new view is a new implementation of this
// interface and one row in registry.cpp, not new cases in the frame.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/array_snapshot.h"
#include "aview/core/commands.h"
#include "aview/core/run_history.h"
#include "aview/win32/io.h"

namespace aview {

class view {
 public:
  virtual ~view() = default;

  // Creates the view's child window (hidden) with the given control id, or keeps them to
  // make it when first wanted; false on failure.
  virtual bool create(HWND parent, int id) = 0;
  // nullptr while a view made on demand has not been wanted yet.
  virtual HWND window() const = 0;
  // Makes the window of a view made on demand, if not made yet; false if it cannot be.
  virtual bool make_window() { return window() != nullptr; }
  // The snapshot must stay valid until the next call or the view's end; nullptr clears.
  virtual void set_data(const array_snapshot* data) = 0;

  // The earlier runs kept under the array's name, for views that draw them, and when the
  // table on show was shown. The list is shared: labels typed in a view go into it.
  virtual void set_earlier(std::shared_ptr<run_list> runs, const std::string& shown_at) {
    (void)runs, (void)shown_at;
  }

  // Runs one of the view's commands; false when the command is not the view's.
  virtual bool run(command_id command) = 0;
  // Enabled and checked for the menu and toolbar; {} for commands that are not the view's.
  virtual command_state state(command_id command) const = 0;
  // The status bar's second part while the view is shown, with the marks of the pieces the
  // line may drop (aview/core/status_text.h).
  virtual std::wstring status_text() const = 0;
  // True when `header` is the view's own notification that its status text changed.
  virtual bool status_changed(const NMHDR& header) = 0;
  // The window moved to a monitor with another DPI.
  virtual void dpi_changed() {}

  // Draws what the window shows into any DC, scaled to `area`.
  virtual void paint(HDC dc, const RECT& area) const = 0;
  // Puts what the view shows on the clipboard; when it does not, the error, if not empty,
  // says why for the status bar.
  virtual write_outcome copy(HWND owner) const = 0;
  // The kinds of file Save can write from this view, the first the usual one; empty: none.
  virtual std::vector<save_format> save_formats() const = 0;
  // What writes the format with that id (one of save_formats()), made now from what is on
  // show and run on another thread: it may read the snapshot, which stays as it is until
  // the writer ends.
  virtual save_work save(int format) const = 0;
  // Settings the view keeps per array name across starts, as short words ("digits" = "17")
  // or as texts the user typed ("formula" = "1/(1+x^2)"); the frame keeps them apart per
  // view. Unknown or bad values are ignored.
  virtual void keep_options(std::map<std::string, std::string>& options) const { (void)options; }
  virtual void take_options(const std::map<std::string, std::string>& options) { (void)options; }
};

}  // namespace aview
