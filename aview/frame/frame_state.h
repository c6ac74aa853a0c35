// The state of one viewer window, shared by the files of the frame.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aview/frame/command_table.h"
#include "aview/frame/frame_window.h"
#include "aview/views/registry.h"
#include "aview/win32/handles.h"

namespace aview {

// A frame is made ahead of its use (bound to no array, out of sight) or opened on an array.
enum class frame_phase { ahead, open };

struct running_save;  // frame_save.cpp

struct frame_state {
  HWND window = nullptr;
  frame_phase phase = frame_phase::ahead;
  frame_source* source = nullptr;  // set while open
  view_memory* memory = nullptr;
  std::span<const view_registration> registrations;
  std::vector<std::unique_ptr<view>> views;  // one per registration, same order
  std::size_t current = 0;                   // the view shown
  // A view that is not shown does not follow the data; it takes it when it is shown again.
  std::vector<bool> stale;
  int picture_builds = 0;               // data given to the views that save pictures
  std::wstring* save_folder = nullptr;  // may be null: then each dialog starts afresh
  // Said before the view's status text ("Saved table.csv") until the view or data changes.
  std::wstring notice;
  std::shared_ptr<running_save> save;  // the save under way (frame_save.h), or none
  std::vector<command_row> commands;
  int dpi = 96;
  HWND toolbar = nullptr;
  HWND status = nullptr;
  gdi_object<HFONT> font;
  int refresh_count = 0;
  SIZE laid_out{-1, -1};         // the client size the bars and views were last laid out for
  bool first_show = false;       // inside the ShowWindow that maps the frame
  bool alt_chord_taken = false;  // an Alt shortcut ran; the release of Alt is not for the menu

  view& shown() const { return *views[current]; }
};

frame_state* frame_of(HWND window);

// A frame's size where nothing else is known, at 96 DPI.
inline constexpr int default_frame_width = 900;
inline constexpr int default_frame_height = 600;
// Makes the window, bars and views; bound to the array of `args` if it has one. At `place`,
// else at the system's choice with this size.
HWND make_frame(const frame_args& args, HWND parent, const std::optional<RECT>& place, int width,
                int height);
// The frame made ahead, when it is one for these views on this thread, out of hiding and at
// `place`; nullptr otherwise (then it is gone). frame_ahead.cpp.
HWND take_ahead(HWND ahead, const frame_args& args, const std::optional<RECT>& place);

// Gives the view at `index` the data if it has not got the latest.
void freshen(frame_state& frame, std::size_t index);
// Shows the registration's view at `index`; remembers it for the array's name.
void switch_view(frame_state& frame, std::size_t index);
// The status bar's parts and the menu and toolbar states, from the shown view.
void update_status(frame_state& frame);
void update_commands(frame_state& frame);

}  // namespace aview
