// The library's one piece of process state: the blocks it handed out, the arrays it
// watches (keyed by descriptor address) with their windows, and what it remembers per name.
// The FAGL calls and the windows belong to the thread that made the first FAGL call; only
// the block registry is shared with other threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "aview/aview.h"
#include "aview/core/array_layout.h"
#include "aview/core/array_snapshot.h"
#include "aview/core/block_registry.h"
#include "aview/core/run_history.h"
#include "aview/core/view_memory.h"
#include "aview/frame/frame_window.h"
#include "aview/session/block_watch.h"
#include "aview/session/spare_values.h"
#include "aview/win32/module_hold.h"

namespace aview {

class viewer_session;

struct watched_array final : frame_source {
  viewer_session* session = nullptr;
  // The caller's descriptor as it was at the last FAGL call; the watch reads only
  // this copy, never the caller's memory.
  agl_descriptor descriptor{};
  uintptr_t block_address = 0;  // the block being watched (set by the last good read) ...
  uint64_t block_serial = 0;    // ... and its serial, 0 before the first good read
  bool released = false;        // the block was freed: the watch ended, the picture stays
  array_snapshot snapshot;      // the viewer's copy; name included
  HWND frame = nullptr;         // the viewer window while it is open
  std::string shown_at;         // local time of the last FAGLSHOW, for the earlier runs
  bool kept = false;            // the snapshot is among the earlier runs already
  // Pages written and not taken yet: a large write is taken a piece a look, round the block
  // from where the last piece ended.
  std::vector<byte_range> rest;
  std::size_t rest_from = 0;

  const array_snapshot& data() const override { return snapshot; }
  bool refresh() override;
  bool more_written() const override { return !rest.empty(); }
  bool data_released() const override { return released; }
  void frame_closed() override;
  std::shared_ptr<run_list> earlier_runs() override;
  std::string shown_time() const override { return shown_at; }
  void forget_earlier_runs() override;
};

class viewer_session {
 public:
  static viewer_session& instance();
  viewer_session() = default;
  viewer_session(const viewer_session&) = delete;
  viewer_session& operator=(const viewer_session&) = delete;

  // Any thread.
  int32_t allocate(int32_t byte_count, agl_descriptor* descriptor);
  void deallocate(void* block);

  // The owning thread only; any other gets AGL_STATUS_WRONG_THREAD.
  int32_t start_watch(agl_descriptor* descriptor);
  int32_t show(agl_descriptor* descriptor);
  int32_t name(agl_descriptor* descriptor, const char* text, int32_t length);
  int32_t close(agl_descriptor* descriptor);

  // The library's loading thread, which is to show viewers, has started to take messages:
  // from now on it keeps a viewer's frame made ahead when idle, so that a show only binds
  // and shows it. Only for a library that stays loaded: the frame's code must outlive it.
  void make_frames_ahead();

  // The library goes (under the loader lock), as a rule from the hold's thread once the
  // viewers closed: the watch and the spare's work end. On the thread of the viewers, should
  // any be open, their windows close and nothing of the library is left to call back into it
  // (timers, hooks).
  void unload();

  // Compares the block's pages written since the last look (all of it where the block keeps
  // no record of writes, or the layout is not one run) with the snapshot and takes the new
  // contents where they differ; true then. A descriptor that no longer describes a readable block
  // leaves the snapshot as is; a freed block ends the watch (the window is told).
  bool refresh(watched_array& array);

 private:
  // True on the thread that made the first FAGL call; that call makes it the owner.
  bool owner_thread();
  // Takes the caller's descriptor into the watch and reads the block.
  int32_t read(watched_array& array, const agl_descriptor& descriptor);
  // Where the watch has a record of the pages written since the last look, only those are
  // compared and taken into the snapshot: true then, `changed` saying whether any differed.
  // False when all of the block may have changed: then the caller reads or compares it all.
  // A look of the window takes a piece of a large write (`whole` false), a FAGL call all.
  bool take_written_pages(watched_array& array, const array_layout& layout, bool whole,
                          bool& changed);
  // True when the watched block was freed since the last good read.
  static bool block_gone(const watched_array& array, const block_registry::held& held);
  void end_watch(watched_array& array);
  watched_array* find(agl_descriptor* descriptor);
  int open_windows() const;

  // The watch tells the array's open window of writes.
  void follow(watched_array& array);
  // Per-name settings from the user's profile, once, and back there when a window closes.
  void load_settings_once();
  void keep_settings() const;
  // The table goes among the earlier runs of its name (once per contents), and the open
  // viewers of every name whose runs changed are told: they let go of runs no longer kept.
  void keep_run(watched_array& array);
  void keep_run(const array_snapshot& table, const std::string& shown_at);
  void runs_changed(const std::string& name);
  // The spare's timer: unused a while, it goes.
  static void CALLBACK spare_idle(HWND, UINT, UINT_PTR, DWORD);
  // The library stays loaded while this thread has windows or timers of it, whoever frees it.
  void settle_hold();
  // The next viewer's frame, made when the thread is next idle.
  void make_frame_ahead();
  static void CALLBACK frame_ahead_idle(HWND, UINT, UINT_PTR, DWORD);

  friend struct watched_array;
  block_registry blocks_{watched_memory()};
  block_watch watch_;                // after blocks_: its timer ends before the blocks go
  std::vector<byte_range> written_;  // refresh's pages, kept between calls
  std::atomic<DWORD> owner_{0};
  view_memory memory_;
  run_history runs_;
  std::wstring save_folder_;  // the folder of the last save from any window
  bool settings_loaded_ = false;
  std::map<agl_descriptor*, std::unique_ptr<watched_array>> arrays_;
  spare_values spare_{spare_idle};
  // Frames are made ahead only once the library's loading thread asked for it, and then on
  // that thread while it owns the session.
  bool frames_ahead_ = false;
  HWND frame_ahead_ = nullptr;
  UINT_PTR frame_ahead_timer_ = 0;
  module_hold hold_;
};

}  // namespace aview
