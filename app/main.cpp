// The program's entry: builds and shows the control dialog, then runs the main loop until
// the dialog's window is destroyed.
#include <windows.h>

#include <ole2.h>

#include "app/app.h"
#include "interp/interp.h"
#include "res/resource.h"

namespace {

constexpr int32_t control_dialog_id = IDD_RUNGE_EXAMPLE;
constexpr int32_t apply_button = IDC_APPLY;
constexpr int32_t subdivision_list = IDC_SUBDIVISION_LIST;
constexpr int32_t degree_scroll = IDC_DEGREE_SCROLL;
constexpr int32_t degree_edit = IDC_DEGREE_EDIT;
constexpr int32_t list_items = 3;
constexpr int32_t first_item = 1;
constexpr int32_t second_item = 2;
constexpr int32_t third_item = 3;
constexpr int32_t degree_range_max = 30;
constexpr int32_t degree_small_step = 1;

// Program lifetime, owned by the entry.
dialog_record control_dialog = {nullptr};
MSG message;
HRESULT ole_status = 0;
int32_t show_command = 0;

}  // namespace

void destroy_callback(dialog_record&, const int32_t&, const int32_t& reason) {
  if (reason == reason_destroyed) PostQuitMessage(0);
}

// The MinGW-w64 start-up code (__tmainCRTStartup) passes the show command of the start-up
// information: wShowWindow when STARTF_USESHOWWINDOW is set, else SW_SHOWDEFAULT. The
// end-to-end tests start the program both ways.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int start_show_command) {
  set_fp_environment();

  ole_status = OleInitialize(nullptr);
  dialog_init(control_dialog_id, control_dialog);
  register_callback(control_dialog, control_dialog_id, destroy_callback);
  register_callback(control_dialog, apply_button, apply_callback);
  register_callback(control_dialog, degree_edit, degree_edit_callback);
  register_callback(control_dialog, degree_scroll, degree_scroll_callback);
  set_int(control_dialog, subdivision_list, list_items, index_item_count);
  set_text(control_dialog, subdivision_list, "Equidistant", 11, first_item);
  set_text(control_dialog, subdivision_list, "Chebyshev", 9, second_item);
  set_text(control_dialog, subdivision_list, "Other", 5, third_item);
  set_int(control_dialog, degree_scroll, degree_range_max, index_range_max);
  set_int(control_dialog, degree_scroll, degree_small_step, index_small_step);
  set_text(control_dialog, degree_edit, "1", 1);
  show_command = start_show_command;
  show_modeless(control_dialog, show_command);

  // Truth values are tested by their lowest bit; GetMessageA's -1 keeps the loop going.
  for (;;) {
    if ((GetMessageA(&message, nullptr, 0, 0) & 1) == 0) break;
    if ((dialog_message_test(message) & 1) != 0) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }

  dialog_release(control_dialog);
  OleUninitialize();
  return static_cast<int>(message.wParam);
}
