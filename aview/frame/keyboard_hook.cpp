#include "aview/frame/keyboard_hook.h"

#include <windows.h>

#include "aview/frame/frame_save.h"
#include "aview/frame/frame_state.h"
#include "aview/frame/messages.h"

namespace aview {

namespace {

HHOOK keyboard_hook = nullptr;
int open_frames = 0;

bool is_key_message(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
         message == WM_SYSKEYUP;
}

// The viewer window a message goes to or into, edit boxes included.
frame_state* viewer_around(HWND window) {
  HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  wchar_t name[std::size(frame_class_name) + 1] = {};
  if (root == nullptr || GetClassNameW(root, name, std::size(name)) == 0 ||
      lstrcmpW(name, frame_class_name) != 0)
    return nullptr;
  return frame_of(root);
}

// The viewer window a message goes to (or into), if any. Keys typed into an edit box of a
// view (a label) are the box's own.
frame_state* viewer_of(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t target[8] = {};
  if (GetClassNameW(window, target, std::size(target)) > 0 && lstrcmpiW(target, L"Edit") == 0)
    return nullptr;
  return viewer_around(window);
}

// Esc while a save is under way cancels the save, before the view or a box of it sees the key.
bool cancels_save(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) return false;
  frame_state* frame = viewer_around(message.hwnd);
  return frame != nullptr && cancel_save(*frame);
}

// The command is posted, not run inside the hook, since some open dialogs of their own.
LRESULT CALLBACK translate_shortcuts(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    MSG* message = reinterpret_cast<MSG*>(lparam);
    // Posted, such a message came from outside (messages.h).
    if (carries_pointer(message->message) &&
        viewer_of(GetAncestor(message->hwnd, GA_ROOT)) != nullptr)
      message->message = WM_NULL;
  }
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* message = reinterpret_cast<MSG*>(lparam);
    if (cancels_save(*message)) {
      message->message = WM_NULL;
      if (frame_state* frame = viewer_around(message->hwnd)) update_status(*frame);
      return CallNextHookEx(keyboard_hook, code, wparam, lparam);
    }
    frame_state* frame = is_key_message(message->message) ? viewer_of(message->hwnd) : nullptr;
    if (frame != nullptr) {
      const bool down = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
      if (const UINT command = down ? shortcut_command(frame->commands, *message) : 0) {
        PostMessageW(frame->window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
        // The window never sees this Alt chord, so it would take the coming release of Alt
        // for Alt pressed alone and put the menu bar in its keyboard mode.
        if (message->message == WM_SYSKEYDOWN) frame->alt_chord_taken = true;
        message->message = WM_NULL;
      } else if (!down && message->wParam == VK_MENU && frame->alt_chord_taken) {
        frame->alt_chord_taken = false;
        message->message = WM_NULL;
      } else if (down && message->wParam != VK_MENU) {
        frame->alt_chord_taken = false;  // a key the window sees: it knows Alt was not alone
      }
    }
  }
  return CallNextHookEx(keyboard_hook, code, wparam, lparam);
}

}  // namespace

void frame_opened() {
  if (open_frames++ == 0)
    keyboard_hook =
        SetWindowsHookExW(WH_GETMESSAGE, translate_shortcuts, nullptr, GetCurrentThreadId());
}

void frame_closed() {
  if (--open_frames == 0 && keyboard_hook != nullptr) {
    UnhookWindowsHookEx(keyboard_hook);
    keyboard_hook = nullptr;
  }
}

}  // namespace aview
