/*
 * Helpers shared by the dialog tests: a log of callbacks that record_callback fills, a message
 * pump that offers each message to dialog_message_test before translating and dispatching it, a
 * drain that proves the queue was emptied, posted keystrokes, and readers and writers over the
 * dialog calls. The pump swallows WM_QUIT into quit_seen and quit_code and swallows the drain
 * marker. The fixture's destructor destroys the window, releases the record, clears the log,
 * drains what is left and only then resets quit_seen, since the drain may itself pull a WM_QUIT.
 */
#include "tests/dialog/dialog_test_support.h"

#include "tests/support/gui_wait.h"

#include <sstream>
#include <string>

// Appended to by record_callback and emptied by the fixture's destructor.
std::vector<callback_event> callback_log;
bool quit_seen = false;
WPARAM quit_code = 0;

namespace {
// Posted as a thread message with no window, which is how the pump tells it apart from other
// WM_APP + 77 messages.
constexpr UINT drain_marker = WM_APP + 77;
bool marker_seen = false;

// Under Wine without a window manager (Xvfb) every destroyed top-level window waits two
// seconds for a manager that never answers. Unmanaged windows do not wait; the setting is
// this program's own and read when the first window is made.
void leave_windows_unmanaged_under_wine() {
  // Only Wine's ntdll exports wine_get_version, so on Windows the registry is left alone.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return;
  wchar_t program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A length of MAX_PATH means the path was cut short.
  if (length == 0 || length >= MAX_PATH) return;
  const wchar_t* name = program;
  // Keeps what follows the last slash, so C:\t\run.exe gives run.exe.
  for (const wchar_t* p = program; *p != 0; ++p)
    if (*p == L'\\' || *p == L'/') name = p + 1;
  const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver";
  // Four bytes: the wide "N" and its terminator.
  RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", REG_SZ, L"N", 4);
}

// The classic test template holds a control of this class, which the layer does not know.
const bool panel_class_registered = [] {
  // Runs during static initialisation, before any test makes a window.
  leave_windows_unmanaged_under_wine();
  WNDCLASSW panel{};
  panel.lpfnWndProc = DefWindowProcW;
  panel.hInstance = GetModuleHandleW(nullptr);
  panel.lpszClassName = L"TestPanel";
  return RegisterClassW(&panel) != 0;
}();
}  // namespace

std::string to_string(const std::vector<callback_event>& events) {
  std::ostringstream out;
  out << "[";
  for (const callback_event& e : events) out << " (" << e.id << ", " << e.reason << ")";
  out << " ]";
  return out.str();
}

void record_callback(dialog_record&, const int32_t& id, const int32_t& reason) {
  callback_log.push_back({id, reason});
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
  // As the program's main loop does: the layer's keyboard handling first.
  return test_support::wait_until(done, static_cast<DWORD>(timeout_ms), [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit_seen = true;
        quit_code = msg.wParam;
        continue;
      }
      if (msg.hwnd == nullptr && msg.message == drain_marker) {
        marker_seen = true;
        continue;
      }
      // Bit 0 set means the layer handled the message, so it is neither translated nor dispatched.
      if ((dialog_message_test(msg) & 1) == 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  });
}

bool drain() {
  // Twice: whatever the first round posted is handled in the second.
  for (int round = 0; round < 2; ++round) {
    marker_seen = false;
    // Posted messages are taken in order, so the marker is seen only after everything posted
    // before it.
    PostThreadMessageA(GetCurrentThreadId(), drain_marker, 0, 0);
    // False when the marker does not come back within pump_until's timeout.
    if (!pump_until([] { return marker_seen; })) return false;
  }
  return true;
}

void post_key_down(HWND window, UINT key) {
  // Scan code in bits 16 to 23 and a repeat count of 1 in the low bits.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageA(window, WM_KEYDOWN, key, scan | 1);
}

void post_key(HWND window, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageA(window, WM_KEYDOWN, key, scan | 1);
  // Bits 30 and 31 mark the key as previously down and now released.
  PostMessageA(window, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
}

void post_alt_f4(HWND window) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC)) << 16;
  // WM_SYSKEYDOWN with bit 29 set is how Alt+F4 arrives.
  PostMessageA(window, WM_SYSKEYDOWN, VK_F4, scan | 1 | (LPARAM{1} << 29));  // Alt held
}

HWND control_window(const dialog_record& dialog, int id) {
  return GetDlgItem(dialog_window(dialog), id);
}

std::string window_text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string read_text(dialog_record& dialog, int32_t id, int32_t length) {
  // Filled with '#' so characters the call leaves unwritten still show in the result.
  std::string buffer(static_cast<std::size_t>(length), '#');
  if ((get_text(dialog, id, buffer.data(), length) & 1) == 0) return "<false>";
  return buffer;
}

std::string read_item(dialog_record& dialog, int32_t id, int32_t item, int32_t length) {
  std::string buffer(static_cast<std::size_t>(length), '#');
  if ((get_text(dialog, id, buffer.data(), length, item) & 1) == 0) return "<false>";
  return buffer;
}

int32_t read_int(dialog_record& dialog, int32_t id) {
  // -12345 stays when get_int does not write the value.
  int32_t value = -12345;
  get_int(dialog, id, value);
  return value;
}

int32_t read_int(dialog_record& dialog, int32_t id, int32_t index) {
  int32_t value = -12345;
  get_int(dialog, id, value, index);
  return value;
}

bool put_text(dialog_record& dialog, int32_t id, const std::string& text) {
  // True only for exactly dialog_true, whereas the readers test bit 0 alone.
  return set_text(dialog, id, text.data(), static_cast<int32_t>(text.size())) == dialog_true;
}

bool put_item(dialog_record& dialog, int32_t id, int32_t item, const std::string& text) {
  return set_text(dialog, id, text.data(), static_cast<int32_t>(text.size()), item) == dialog_true;
}

dialog_fixture::~dialog_fixture() {
  // The window goes before the record is released, and the drain after it handles what the
  // destruction posted.
  if (HWND window = dialog_window(record)) DestroyWindow(window);
  dialog_release(record);
  callback_log.clear();
  drain();
  quit_seen = false;
}
