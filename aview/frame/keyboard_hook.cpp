#include "aview/frame/keyboard_hook.h"

#include <windows.h>

#include "aview/frame/frame_state.h"
#include "aview/frame/messages.h"

namespace aview {

namespace {

HHOOK keyboard_hook = nullptr;
int open_frames = 0;

// The command is posted, not run inside the hook, since some open dialogs of their own.
LRESULT CALLBACK translate_shortcuts(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* message = reinterpret_cast<MSG*>(lparam);
    if ((message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
        message->hwnd != nullptr) {
      HWND root = GetAncestor(message->hwnd, GA_ROOT);
      wchar_t name[std::size(frame_class_name) + 1] = {};
      // Keys typed into an edit box of a view (a label) are its own.
      wchar_t target[8] = {};
      const bool typing = GetClassNameW(message->hwnd, target, std::size(target)) > 0 &&
                          lstrcmpiW(target, L"Edit") == 0;
      if (!typing && root != nullptr && GetClassNameW(root, name, std::size(name)) > 0 &&
          lstrcmpW(name, frame_class_name) == 0) {
        const frame_state* frame = frame_of(root);
        if (const UINT command = frame ? shortcut_command(frame->commands, *message) : 0) {
          PostMessageW(root, WM_COMMAND, MAKEWPARAM(command, 1), 0);
          message->message = WM_NULL;
        }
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
