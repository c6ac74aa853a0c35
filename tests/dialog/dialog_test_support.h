// Helpers for driving dialogs under test: a log of callbacks, a message pump that waits on
// a condition with a deadline, and posted key presses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/dialog_window.h"
#include "tests/dialog/test_templates.h"

struct callback_event {
  int32_t id;
  int32_t reason;
  bool operator==(const callback_event&) const = default;
};
std::string to_string(const std::vector<callback_event>& events);

// Every recording routine appends here; fixtures clear it.
extern std::vector<callback_event> callback_log;
void record_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason);

// Pumps the thread's messages the way the program's main loop does (the layer's keyboard
// handling first) until done() holds; false when the deadline passes first.
bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);
// Pumps until every message posted so far has been handled.
bool drain();
// True when the last drain() or pump_until() saw WM_QUIT; its code in quit_code.
extern bool quit_seen;
extern WPARAM quit_code;

void post_key(HWND window, UINT key);  // key down and up
void post_key_down(HWND window, UINT key);
void post_alt_f4(HWND window);

HWND control_window(const dialog_record& dialog, int id);
std::string window_text(HWND window);
// The text a get_text of that length delivers.
std::string read_text(dialog_record& dialog, int32_t id, int32_t length = 16);
std::string read_item(dialog_record& dialog, int32_t id, int32_t item, int32_t length = 16);
int32_t read_int(dialog_record& dialog, int32_t id);
int32_t read_int(dialog_record& dialog, int32_t id, int32_t index);
bool put_text(dialog_record& dialog, int32_t id, const std::string& text);
bool put_item(dialog_record& dialog, int32_t id, int32_t item, const std::string& text);

// A record built and released around each test, whose window is destroyed if it is left.
class dialog_fixture {
 public:
  dialog_fixture() = default;
  ~dialog_fixture();
  dialog_fixture(const dialog_fixture&) = delete;
  dialog_fixture& operator=(const dialog_fixture&) = delete;
  dialog_record record{nullptr};
};
