// The class names of the viewer window and its bars; the command ids of its menu, toolbar
// and keys. The window takes no message from outside that carries a pointer or asks for its
// state: the test programs ask through aview/probe.h.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "aview/core/commands.h"
#include "aview/views/registry.h"

namespace aview {

// The viewer window's class name.
inline constexpr wchar_t frame_class_name[] = L"AView110Viewer";
// Its status line's; the line answers the common status bar's messages for its text.
inline constexpr wchar_t status_class_name[] = L"AView110Status";
// Its toolbar's; the bar answers the common toolbar's messages for its buttons' states.
inline constexpr wchar_t button_bar_class_name[] = L"AView110Toolbar";

// The messages the viewer's windows take with a pointer in lParam. Only this thread sends
// them, and never posts them: one posted or sent by another thread (of any process) is
// dropped, or the window would trust whatever address it was given.
inline bool carries_pointer(UINT message) {
  switch (message) {
    case WM_NOTIFY:
    case WM_DPICHANGED:
    case SB_SETPARTS:
    case SB_GETPARTS:
    case SB_SETTEXTW:
    case SB_GETTEXTW:
    case TB_GETRECT:
      return true;
    default:
      return false;
  }
}
// True while a message another thread sent is handled.
inline bool sent_by_another_thread() {
  return InSendMessageEx(nullptr) != ISMEX_NOSEND;
}

}  // namespace aview
