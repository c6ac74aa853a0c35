// Starts runge.exe in a directory of its own and works its windows from outside: messages and
// posted key presses, so that everything goes through the program's own message loops. Every
// wait polls a condition until a deadline.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace e2e {

// recording: the recording AView110.dll; real: the viewer; show_recording: the recording
// viewer and a dialog layer that writes down the show command it is given.
enum class viewer_library { recording, real, show_recording };

struct start_options {
  std::optional<WORD> show_command;  // STARTF_USESHOWWINDOW with this value, or no flag
  viewer_library viewer = viewer_library::recording;
  std::string record_name = "record";      // file name of the recording, beside the program
  bool traceback_without_dbghelp = false;  // names from the image's symbol table only
  bool window_manager = false;             // a window manager manages the program's windows
};

// One started program; the destructor ends it if it is still running.
class program {
 public:
  program() = default;
  ~program();
  program(const program&) = delete;
  program& operator=(const program&) = delete;

  // Starts the program and waits for its control dialog. False (with a reason) on failure.
  bool start(const start_options& options, std::string& failure);

  HANDLE process() const { return info_.hProcess; }
  DWORD id() const { return info_.dwProcessId; }
  DWORD thread_id() const { return info_.dwThreadId; }
  const std::string& record_path() const { return record_path_; }
  // What the show-recording build wrote: one "show_modeless N" line per show.
  std::string show_record() const;

  HWND dialog = nullptr;
  HWND apply = nullptr;
  HWND exit = nullptr;
  HWND list = nullptr;
  HWND edit = nullptr;
  HWND scroll = nullptr;

  bool alive() const;
  // Waits until every message posted so far to the control dialog's thread has been handled.
  bool barrier();
  // The exit code once the process has ended within the time, else nothing.
  std::optional<DWORD> wait_exit(DWORD milliseconds = 10000);
  // A top-level window of this process with this title (or one that starts with it),
  // waiting for it to appear.
  HWND wait_window(const char* title, DWORD milliseconds = 10000, bool prefix = false);
  HWND find_window(const char* title, bool prefix = false) const;
  HWND focus() const;
  // A control of one of the program's dialogs, waiting for the dialog to have created it.
  HWND wait_control(HWND dialog_window, int id, DWORD milliseconds = 10000);

 private:
  PROCESS_INFORMATION info_{};
  std::string record_path_;
  std::string show_record_path_;
  uintptr_t barrier_count_ = 0;
};

// Polls the condition until it holds or the time is up; wakes at once if the process ends.
bool wait_until(const program& p, const std::function<bool()>& condition,
                DWORD milliseconds = 10000);

std::string program_directory(viewer_library viewer);

// Reading and working controls of the other process.
std::string window_text(HWND window);
int32_t scroll_position(HWND scroll_bar);
int32_t list_selection(HWND list);
// Replaces the edit box's text as a paste over the whole text would; returns when handled.
bool replace_text(HWND edit, const std::string& text);
// Puts the text on the clipboard and posts a select-all and a paste to the edit box.
bool post_paste(HWND edit, const std::string& text);
void post_click(HWND button);
void post_key(HWND window, UINT virtual_key);
void post_system_key(HWND window, UINT virtual_key);  // with Alt held
void post_char(HWND window, char c);
void post_scroll(const program& p, WORD action, WORD position = 0);
// A mouse click on the list item with this 0-based index.
void post_list_click(HWND list, int32_t index);

// Real input, through the system's input queue, as a user's mouse and keyboard make it:
// the cursor goes to the screen point, then the left button is pressed and released.
bool input_click(POINT screen_point);
bool input_key(WORD virtual_key);
// The centre of a window's rectangle on the screen; of a list item (0-based) on the screen.
POINT centre_of(HWND window);
POINT list_item_centre(HWND list, int32_t index);

struct resource_counts {
  DWORD handles = 0;
  DWORD gdi_objects = 0;
  DWORD user_objects = 0;
  SIZE_T private_bytes = 0;
  SIZE_T pagefile_bytes = 0;
  int32_t windows = 0;  // top-level and child windows of the process
};
resource_counts measure(const program& p);

}  // namespace e2e
