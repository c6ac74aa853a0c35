// The viewer window of one watched array: menu, toolbar, status bar and the registered
// views. It refreshes itself from its source on a 100 ms watch while open.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>

#include "aview/core/array_snapshot.h"
#include "aview/core/run_history.h"
#include "aview/core/view_memory.h"
#include "aview/views/registry.h"

namespace aview {

// Posted to a frame when its block may have been written: the frame asks its source to look.
inline constexpr UINT msg_block_written = WM_APP + 100;

// What a frame needs from whoever opens it; it outlives the frame.
class frame_source {
 public:
  virtual const array_snapshot& data() const = 0;
  // Takes the block's contents if they changed since the last look; true then. Takes a
  // large write a piece at a time: more_written() then says that another look is due.
  virtual bool refresh() = 0;
  virtual bool more_written() const { return false; }
  // The program freed the block: the last picture stays.
  virtual bool data_released() const = 0;
  // The window is being destroyed; nothing refers to it any more.
  virtual void frame_closed() = 0;
  // The earlier runs kept under the array's name (nullptr: none for this array), when the
  // table on show was shown, and forgetting the runs.
  virtual std::shared_ptr<run_list> earlier_runs() { return nullptr; }
  virtual std::string shown_time() const { return {}; }
  virtual void forget_earlier_runs() {}

 protected:
  ~frame_source() = default;
};

struct frame_args {
  frame_source* source = nullptr;
  view_memory* memory = nullptr;  // view and place per name
  std::span<const view_registration> views;
  std::wstring* save_folder = nullptr;  // the last folder saved into, shared by the frames
};

// What the first frame of a process would do before it can show, done ahead from any
// thread: the common controls and window classes, and the first use of the font.
void prepare_frames();
// A frame made ahead of its use, on the thread that will open it: window, bars and views,
// bound to no array and out of sight (a message-only window), so that an open only binds,
// places and shows it. Destroying it is the caller's, unless create_frame takes it.
HWND make_frame_ahead(std::span<const view_registration> views);
// Opens the window in the first view (or the one remembered for the name) and shows it; in
// the frame made `ahead` when it fits (it is destroyed otherwise). Returns nullptr on failure.
HWND create_frame(const frame_args& args, HWND ahead = nullptr);
// The snapshot changed (new data or shape): redraw every view.
void frame_data_changed(HWND frame);
// The snapshot is about to change other than by the frame's own look (a new show): a save
// reading it stops first.
void frame_data_changing(HWND frame);
// The block was freed: the window keeps its picture and says so.
void frame_data_released(HWND frame);
// The snapshot's name changed: new title, and the view and place remembered for the name.
void frame_name_changed(HWND frame);
void bring_frame_to_front(HWND frame);
// The earlier runs of the array's name changed: the views draw them anew.
void frame_runs_changed(HWND frame);

}  // namespace aview
