/*
 * Drives runge.exe for end-to-end tests through Win32. program::start launches one of the build
 * directories, points the recording environment variables at fresh files, and waits until the
 * control dialog and its controls exist. The later helpers either post messages to the stored
 * control handles or send real input with SendInput. barrier and wait_until poll to keep step with
 * the program's message queue. The destructor ends a process that is still running and closes its
 * handles.
 */
#include "driver.h"

#include <psapi.h>

#include <cstdio>
#include <cstring>

namespace e2e {

namespace {

// Carries the search into match_window's enumeration: the owning process, the title, and whether
// the title is a prefix. The first match is stored in found.
struct window_search {
  DWORD process_id;
  const char* title;
  bool prefix;
  HWND found;
};

// Windows of other processes are skipped. rfind at position 0 tests the prefix. Returning FALSE
// stops EnumWindows at the first match. Titles are read up to 255 characters.
BOOL CALLBACK match_window(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<window_search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id) return TRUE;
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  const std::string text = title;
  if (search->prefix ? text.rfind(search->title, 0) != 0 : text != search->title) return TRUE;
  search->found = window;
  return FALSE;
}

// The test executable's directory, without the final separator; either slash counts as one.
std::string own_directory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path, length);
  return text.substr(0, text.find_last_of("\\/"));
}

// Builds the key message's lParam: a repeat count of 1, the scan code from bit 16, the Alt context
// in bit 29, and for a release the previous-state and transition bits 30 and 31.
LPARAM key_data(UINT virtual_key, bool up, bool alt) {
  const UINT scan = MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC);
  LPARAM data = 1 | (static_cast<LPARAM>(scan) << 16);
  if (alt) data |= LPARAM{1} << 29;
  if (up) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return data;
}

// Without a window manager Wine waits up to two seconds for one whenever a managed window
// is hidden. Under Wine only, and only for runge.exe, its windows are made unmanaged, unless
// the test runs under a window manager.
void set_managed_under_wine(bool managed) {
  // Detects Wine by the wine_get_version export of ntdll; elsewhere nothing is written. The length
  // 2 includes the terminator.
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return;
  const char* value = managed ? "Y" : "N";
  RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\runge.exe\\X11 Driver",
                  "Managed", REG_SZ, value, 2);
}

}  // namespace

// show_recording, and any value not listed, falls through to the "show" directory.
std::string program_directory(viewer_library viewer) {
  switch (viewer) {
    case viewer_library::recording:
      return own_directory() + "\\double";
    case viewer_library::real:
      return own_directory() + "\\real";
    case viewer_library::show_recording:
      break;
  }
  return own_directory() + "\\show";
}

// Waits up to five seconds after terminating it with the exit code 0xDEAD. The handles are closed
// whether or not the process was still running.
program::~program() {
  if (info_.hProcess != nullptr) {
    if (alive()) {
      TerminateProcess(info_.hProcess, 0xDEAD);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
}

// The environment is set before CreateProcessA because the child gets a copy of it at creation.
// Old record files are deleted so that only this run's output is read.
bool program::start(const start_options& options, std::string& failure) {
  const std::string directory = program_directory(options.viewer);
  const std::string exe = directory + "\\runge.exe";
  record_path_ = directory + "\\" + options.record_name + ".txt";
  DeleteFileA(record_path_.c_str());
  set_managed_under_wine(options.window_manager);
  SetEnvironmentVariableA("RUNGE_AVIEW_RECORD", record_path_.c_str());
  show_record_path_ = directory + "\\" + options.record_name + "-show.txt";
  DeleteFileA(show_record_path_.c_str());
  SetEnvironmentVariableA("RUNGE_SHOW_RECORD", show_record_path_.c_str());
  // A null value removes the variable, so a "0" left by an earlier start does not carry over.
  SetEnvironmentVariableA("RUNGE_TRACEBACK_DBGHELP",
                          options.traceback_without_dbghelp ? "0" : nullptr);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (options.show_command) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *options.show_command;
  }
  // No command line and no inherited handles; the build directory becomes the working directory.
  if (!CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &info_)) {
    failure = "CreateProcess " + exe + " failed, error " + std::to_string(GetLastError());
    return false;
  }
  dialog = wait_window("Runge example");
  if (dialog == nullptr) {
    failure = "no window \"Runge example\" appeared";
    return false;
  }
  // The window exists before its controls do.
  const bool complete = wait_until(*this, [&] {
    // These ids are IDC_APPLY, IDC_EXIT, IDC_SUBDIVISION_LIST, IDC_DEGREE_EDIT and
    // IDC_DEGREE_SCROLL of resource.h.
    apply = GetDlgItem(dialog, 30002);
    exit = GetDlgItem(dialog, 30001);
    list = GetDlgItem(dialog, 1000);
    edit = GetDlgItem(dialog, 1002);
    scroll = GetDlgItem(dialog, 1001);
    return apply && exit && list && edit && scroll;
  });
  if (!complete) {
    // Lists each child as class#id, so the failure message shows what did exist.
    failure = "a control of the control dialog is missing:";
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      char name[64] = "";
      GetClassNameA(child, name, sizeof name);
      failure += " " + std::string(name) + "#" + std::to_string(GetDlgCtrlID(child));
    }
    return false;
  }
  // The dialog is set up once its list holds the three items.
  if (!wait_until(*this, [&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 3; })) {
    failure = "the subdivision list did not get its three items";
    return false;
  }
  return true;
}

// Sharing write access lets the file be read while the program may still hold it open for writing.
// A missing file gives an empty string.
std::string program::show_record() const {
  std::string text;
  HANDLE file =
      CreateFileA(show_record_path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

bool program::alive() const {
  return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

// A fresh counter value each time means a mark left by an earlier barrier can't be mistaken for
// this one. Once the list returns the mark, every message posted before it has been handled.
bool program::barrier() {
  // The list's item data means nothing to the program; posted messages are handled in order.
  const LPARAM mark = static_cast<LPARAM>(++barrier_count_ + 0x5A000000);
  if (!PostMessageA(list, LB_SETITEMDATA, 0, mark)) return false;
  return wait_until(*this, [&] { return SendMessageA(list, LB_GETITEMDATA, 0, 0) == mark; });
}

// Gives nullopt if the process has not ended within the time or the wait fails; otherwise gives
// its exit code.
std::optional<DWORD> program::wait_exit(DWORD milliseconds) {
  if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

HWND program::find_window(const char* title, bool prefix) const {
  window_search search{info_.dwProcessId, title, prefix, nullptr};
  EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Gives nullptr when no window matches before the timeout.
HWND program::wait_window(const char* title, DWORD milliseconds, bool prefix) {
  HWND found = nullptr;
  wait_until(
      *this, [&] { return (found = find_window(title, prefix)) != nullptr; }, milliseconds);
  return found;
}

HWND program::wait_control(HWND dialog_window, int id, DWORD milliseconds) {
  HWND found = nullptr;
  wait_until(
      *this, [&] { return (found = GetDlgItem(dialog_window, id)) != nullptr; }, milliseconds);
  return found;
}

// The window with keyboard focus in the program's first thread, the one CreateProcessA started;
// nullptr if the query fails.
HWND program::focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(info_.dwThreadId, &info)) return nullptr;
  return info.hwndFocus;
}

// The condition is tested before the deadline, so it is always tried at least once, even with a
// zero timeout.
bool wait_until(const program& p, const std::function<bool()>& condition, DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    // Paces the polling; returns at once when the process ends.
    if (p.process() != nullptr) {
      WaitForSingleObject(p.process(), 2);
    } else {
      // With no process, this waits up to 2 ms and wakes early when input reaches this thread.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
  }
}

// The timeout keeps a hung program from blocking the test. The length is WM_GETTEXT's result, and
// the text is capped at 4095 characters.
std::string window_text(HWND window) {
  char text[4096] = "";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return "<no answer>";
  }
  return std::string(text, length);
}

int32_t scroll_position(HWND scroll_bar) {
  return static_cast<int32_t>(SendMessageA(scroll_bar, SBM_GETPOS, 0, 0));
}

// LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected.
int32_t list_selection(HWND list) {
  return static_cast<int32_t>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

// Sets the text synchronously and gives false if the edit does not answer within ten seconds.
bool replace_text(HWND edit, const std::string& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_NORMAL, 10000, &result) != 0;
}

// Once SetClipboardData succeeds, the system owns the memory, so it is freed here only on failure.
// Selecting all and then pasting replaces the whole text, later, when the program handles the
// posted messages.
bool post_paste(HWND edit, const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool placed = false;
  if (memory != nullptr) {
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  if (!placed) return false;
  PostMessageA(edit, EM_SETSEL, 0, -1);
  PostMessageA(edit, WM_PASTE, 0, 0);
  return true;
}

void post_click(HWND button) {
  PostMessageA(button, BM_CLICK, 0, 0);
}

void post_key(HWND window, UINT virtual_key) {
  PostMessageA(window, WM_KEYDOWN, virtual_key, key_data(virtual_key, false, false));
  PostMessageA(window, WM_KEYUP, virtual_key, key_data(virtual_key, true, false));
}

void post_system_key(HWND window, UINT virtual_key) {
  PostMessageA(window, WM_SYSKEYDOWN, virtual_key, key_data(virtual_key, false, true));
  PostMessageA(window, WM_SYSKEYUP, virtual_key, key_data(virtual_key, true, true));
}

// An lParam of 1 is a repeat count of one.
void post_char(HWND window, char c) {
  PostMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Sent to the dialog with the scroll bar's handle as lParam, the way a scroll bar control notifies
// its parent. The position matters only for thumb actions.
void post_scroll(const program& p, WORD action, WORD position) {
  PostMessageA(p.dialog, WM_HSCROLL, MAKEWPARAM(action, position),
               reinterpret_cast<LPARAM>(p.scroll));
}

// Clicks 5 pixels in from the list's left edge, in the middle of row index, in client coordinates.
// The row is counted from the list's top edge, so in a scrolled list it is a visible row.
void post_list_click(HWND list, int32_t index) {
  const auto height = static_cast<int32_t>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  const LPARAM at = MAKELPARAM(5, height * index + height / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// A call that fails leaves its field at its starting value.
resource_counts measure(const program& p) {
  resource_counts counts;
  GetProcessHandleCount(p.process(), &counts.handles);
  counts.gdi_objects = GetGuiResources(p.process(), GR_GDIOBJECTS);
  counts.user_objects = GetGuiResources(p.process(), GR_USEROBJECTS);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(p.process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory)) {
    counts.private_bytes = memory.PrivateUsage;
    counts.pagefile_bytes = memory.PagefileUsage;
  }
  struct counter {
    DWORD process_id;
    int32_t count;
  } windows{p.id(), 0};
  // Counts the process's top-level windows plus all their descendants, since EnumChildWindows also
  // visits children of children.
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* c = reinterpret_cast<counter*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != c->process_id) return TRUE;
        ++c->count;
        EnumChildWindows(
            window,
            [](HWND, LPARAM inner) CALLBACK -> BOOL {
              ++reinterpret_cast<counter*>(inner)->count;
              return TRUE;
            },
            data);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  counts.windows = windows.count;
  return counts;
}

bool input_click(POINT screen_point) {
  // The move travels in the same queue as the button: each event happens at the point.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 across the screen; half a pixel is added to land
    // inside it. For a width of 1920, x = 960 gives 32768 + 17 = 32785.
    input.mi.dx = MulDiv(screen_point.x, 65536, width) + 32768 / width;
    input.mi.dy = MulDiv(screen_point.y, 65536, height) + 32768 / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  return SendInput(3, inputs, sizeof(INPUT)) == 3;
}

// A press and a release, delivered as real input to whichever window has the keyboard focus.
bool input_key(WORD virtual_key) {
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = virtual_key;
  inputs[0].ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC));
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

POINT centre_of(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The same point that post_list_click uses, but in screen coordinates for input_click.
POINT list_item_centre(HWND list, int32_t index) {
  const auto height = static_cast<int32_t>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  POINT at{5, height * index + height / 2};
  ClientToScreen(list, &at);
  return at;
}

}  // namespace e2e
