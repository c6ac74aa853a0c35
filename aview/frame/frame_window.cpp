#include "aview/frame/frame_window.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "aview/frame/button_bar.h"
#include "aview/frame/frame_actions.h"
#include "aview/frame/frame_controls.h"
#include "aview/frame/frame_memory.h"
#include "aview/frame/frame_placement.h"
#include "aview/frame/frame_save.h"
#include "aview/frame/frame_state.h"
#include "aview/frame/keyboard_hook.h"
#include "aview/frame/messages.h"
#include "aview/frame/status_strip.h"
#include "aview/views/table/table_window.h"
#include "aview/win32/dpi.h"
#include "aview/win32/fonts.h"
#include "aview/win32/handles.h"
#include "aview/win32/text.h"

namespace aview {

namespace {

constexpr int id_toolbar = 1;
constexpr int id_status = 2;
constexpr int id_first_view = 3;       // then one id per view
constexpr int shape_part_width = 180;  // the status bar's first part, at 96 DPI
constexpr wchar_t untitled[] = L"Array viewer";
// Takes the next piece of what was written, after the input and paints waiting.
constexpr UINT_PTR more_written_timer = save_progress_timer + 1;

// Between the bars, as they are now.
RECT view_area(const frame_state& s) {
  RECT client;
  GetClientRect(s.window, &client);
  RECT bar{};
  GetWindowRect(s.toolbar, &bar);
  const int top = bar.bottom - bar.top;
  GetWindowRect(s.status, &bar);
  const int bottom = client.bottom - (bar.bottom - bar.top);
  return {0, top, client.right, bottom > top ? bottom : top};
}

void place_view(HWND view, const RECT& area) {
  MoveWindow(view, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void set_status_parts(const frame_state& s) {
  const int parts[] = {scale(shape_part_width, s.dpi), -1};
  SendMessageW(s.status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void layout(frame_state& s) {
  RECT client;
  GetClientRect(s.window, &client);
  s.laid_out = {client.right, client.bottom};
  SendMessageW(s.toolbar, TB_AUTOSIZE, 0, 0);
  fit_status_strip(s.status);
  set_status_parts(s);
  const RECT area = view_area(s);
  for (const auto& v : s.views)
    if (v->window() != nullptr) place_view(v->window(), area);
}

void set_title(frame_state& s) {
  const std::wstring name = visible_name(s.source->data().name);
  const std::wstring title = name.empty() ? std::wstring(untitled) : name + L" - " + untitled;
  SetWindowTextW(s.window, title.c_str());
}

void give_runs(frame_state& s) {
  const std::shared_ptr<run_list> runs = s.source->earlier_runs();
  const std::string shown = s.source->shown_time();
  for (const auto& v : s.views) v->set_earlier(runs, shown);
}

// Message handlers.

// What create_frame hands to WM_CREATE.
struct creation {
  const frame_args* args;
  std::vector<command_row> commands;
};

// A refused creation does not destroy the children the usual way everywhere: destroy them
// here so that each frees its own fonts, then the state with the frame's font.
LRESULT refuse_creation(frame_state* s) {
  for (HWND child : {s->toolbar, s->status})
    if (child != nullptr) DestroyWindow(child);
  for (const auto& v : s->views)
    if (v->window() != nullptr) DestroyWindow(v->window());
  SetWindowLongPtrW(s->window, GWLP_USERDATA, 0);
  delete s;
  return -1;
}

// The view on show takes the array; the status bar, menu and toolbar follow it.
void bind(frame_state& s, const frame_args& args) {
  s.phase = frame_phase::open;
  s.source = args.source;
  s.memory = args.memory;
  s.save_folder = args.save_folder;
  give_runs(s);
  freshen(s, s.current);
  ShowWindow(s.shown().window(), SW_SHOW);
  update_status(s);
  update_commands(s);
}

LRESULT on_create(HWND window, const CREATESTRUCTW& create) {
  auto& made = *static_cast<creation*>(create.lpCreateParams);
  const frame_args& args = *made.args;
  auto* s = new frame_state;
  s->window = window;
  s->registrations = args.views;
  s->commands = std::move(made.commands);
  s->dpi = window_dpi(window);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  s->font.reset(create_ui_font(s->dpi));
  s->toolbar = build_toolbar(window, id_toolbar, s->commands, s->font.get());
  s->status = create_status_strip(window, id_status, s->font.get());
  if (s->toolbar == nullptr || s->status == nullptr || s->registrations.empty())
    return refuse_creation(s);
  int id = id_first_view;
  for (const view_registration& registration : s->registrations) {
    s->views.push_back(registration.make());
    if (!s->views.back()->create(window, id++)) return refuse_creation(s);
  }
  s->stale.assign(s->views.size(), true);  // each view takes the data when first shown
  // Laid out now at its size: a frame made hidden is sized again only at its first show,
  // which then finds nothing to do.
  layout(*s);
  // The hook drops pointer messages posted from outside: the frame made ahead and its bars
  // can be found and posted to as well.
  frame_opened();
  // A frame made ahead has no array yet: it takes one when it is opened.
  if (args.source != nullptr) bind(*s, args);
  return 0;
}

void on_destroy(frame_state& s) {
  stop_save(s);  // it reads the snapshot, which goes with the source
  if (s.phase == frame_phase::open) {
    remember_for_name(s);
    s.source->frame_closed();
  }
  frame_closed();
  SetWindowLongPtrW(s.window, GWLP_USERDATA, 0);
  delete &s;
}

void on_block_written(frame_state& s) {
  // The save reads the snapshot: its end looks again. The watch keeps what was written.
  if (saving(s)) return look_after_save(s);
  if (s.source->refresh()) frame_data_changed(s.window);
  if (s.source->more_written()) SetTimer(s.window, more_written_timer, 0, nullptr);
}

void on_timer(frame_state& s, UINT_PTR id) {
  if (id == save_progress_timer) {
    show_save_progress(s);
  } else if (id == more_written_timer) {
    KillTimer(s.window, more_written_timer);
    on_block_written(s);
  }
}

void on_command(frame_state& s, UINT id) {
  const command_row* row = find_command(s.commands, id);
  if (row == nullptr) return;
  const HWND window = s.window;
  row->run(s, row->id);
  // The toolbar shows a command's state only as told (unless the command closed the viewer).
  if (frame_state* still = frame_of(window)) update_commands(*still);
}

LRESULT on_notify(frame_state& s, const NMHDR* header) {
  for (std::size_t i = 0; i < s.views.size(); ++i) {
    if (!s.views[i]->status_changed(*header)) continue;
    if (i != s.current) return 0;
    update_status(s);
    update_commands(s);
    // The view learns whether the line has room for its values (plot_notify_status).
    return shown_status(s.status, 1).values_cut ? 1 : 0;
  }
  if (header->code == TTN_GETDISPINFOW)
    fill_tooltip(s.commands, save_formats_offered(s),
                 *reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(header)));
  return 0;
}

void on_dpi_changed(frame_state& s, int dpi, const RECT& suggested) {
  s.dpi = dpi;
  s.font.reset(create_ui_font(dpi));
  SendMessageW(s.toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(s.font.get()), TRUE);
  SendMessageW(s.status, WM_SETFONT, reinterpret_cast<WPARAM>(s.font.get()), TRUE);
  SetWindowPos(s.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& v : s.views) v->dpi_changed();
  layout(s);
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE)
    return on_create(window, *reinterpret_cast<const CREATESTRUCTW*>(lparam));
  frame_state* s = frame_of(window);
  if (s == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (carries_pointer(message) && sent_by_another_thread()) return 0;
  // A frame made ahead only lays itself out until it is opened.
  if (s->phase == frame_phase::ahead && message != WM_DESTROY && message != WM_SIZE &&
      message != WM_PARENTNOTIFY)
    return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      on_destroy(*s);
      return 0;
    case WM_SIZE:
      // A first show sizes the frame again at the size it was laid out at.
      if (wparam != SIZE_MINIMIZED &&
          (s->laid_out.cx != LOWORD(lparam) || s->laid_out.cy != HIWORD(lparam)))
        layout(*s);
      return 0;
    case WM_PARENTNOTIFY:
      // A view's window made on demand takes its place between the bars.
      if (LOWORD(wparam) == WM_CREATE && HIWORD(wparam) >= id_first_view &&
          GetParent(reinterpret_cast<HWND>(lparam)) == window)
        place_view(reinterpret_cast<HWND>(lparam), view_area(*s));
      return 0;
    case msg_block_written:
      on_block_written(*s);
      return 0;
    case msg_save_ended:
      end_save(*s);
      return 0;
    case WM_TIMER:
      on_timer(*s, wparam);
      return 0;
    case WM_COMMAND:
      on_command(*s, LOWORD(wparam));
      return 0;
    case WM_NOTIFY:
      return on_notify(*s, reinterpret_cast<const NMHDR*>(lparam));
    case WM_INITMENUPOPUP:
      update_commands(*s);
      return 0;
    case WM_ACTIVATE:
      // Straight to the view: focus that went to the frame first would move twice, and
      // each move is a round of the input method's messages.
      if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0) {
        SetFocus(s->shown().window());
        return 0;
      }
      break;
    case WM_SETFOCUS:
      SetFocus(s->shown().window());
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCACTIVATE:
      // The first show paints the whole frame right after; an active caption drawn before
      // it would be drawn twice.
      if (s->first_show) return DefWindowProcW(window, message, wparam, -1);
      break;
    case WM_DPICHANGED:
      on_dpi_changed(*s, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool register_frame_class() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = frame_proc;
    window_class.hInstance = this_module();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // The views cover the client area; the flat toolbar shows this brush through.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = frame_class_name;
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

frame_state* frame_of(HWND window) {
  return reinterpret_cast<frame_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void prepare_frames() {
  register_frame_class();
  register_status_class();
  register_button_bar_class();
  register_table_class();
  // The first text in the message font loads the face; done here, the frame's does not wait.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const gdi_object<HFONT> font(create_ui_font(dpi));
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  {
    selection selected(dc, font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"Table 0123456789.-+e", 20, &size);
  }
  DeleteDC(dc);
}

HWND make_frame(const frame_args& args, HWND parent, const std::optional<RECT>& place, int width,
                int height) {
  if (!register_frame_class()) return nullptr;
  creation made{&args, make_command_table(args.views)};
  HMENU menu = build_menu(made.commands);
  // A frame made ahead takes no title: no search by a viewer's title finds it.
  HWND window = CreateWindowExW(
      0, frame_class_name, parent == HWND_MESSAGE ? L"" : untitled,
      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place ? place->left : CW_USEDEFAULT,
      place ? place->top : CW_USEDEFAULT, place ? place->right - place->left : width,
      place ? place->bottom - place->top : height, parent, menu, this_module(), &made);
  if (window == nullptr) DestroyMenu(menu);  // a window that was never made does not take it
  return window;
}

HWND create_frame(const frame_args& args, HWND ahead) {
  if (args.source == nullptr || args.memory == nullptr) return nullptr;
  dpi_awareness_scope per_monitor;
  // Made at its size and place beside the user's window, so that it is laid out once.
  const int dpi = dpi_beside_active();
  const int width = scale(default_frame_width, dpi), height = scale(default_frame_height, dpi);
  const std::optional<RECT> place = place_beside_active(nullptr, width, height, dpi);
  HWND window = take_ahead(ahead, args, place);
  if (window != nullptr)
    bind(*frame_of(window), args);
  else
    window = make_frame(args, nullptr, place, width, height);
  if (window == nullptr) return nullptr;
  frame_state* s = frame_of(window);
  // Another monitor's DPI than guessed: the size and place for that one.
  const bool guessed = s->dpi == dpi;
  if (!guessed)
    SetWindowPos(window, nullptr, 0, 0, scale(default_frame_width, s->dpi),
                 scale(default_frame_height, s->dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  set_title(*s);
  if (!recall_for_name(*s) && !guessed) place_beside_active(window, s->dpi);
  s->first_show = true;
  ShowWindow(window, SW_SHOWNORMAL);
  s->first_show = false;
  UpdateWindow(window);
  return window;
}

void frame_data_changed(HWND frame) {
  frame_state* s = frame_of(frame);
  if (s == nullptr) return;
  ++s->refresh_count;
  s->notice.clear();
  // Only the view on show follows the data now; the others when they are shown.
  s->stale.assign(s->views.size(), true);
  freshen(*s, s->current);
  update_status(*s);
  update_commands(*s);
}

void frame_data_changing(HWND frame) {
  if (frame_state* s = frame_of(frame)) stop_save(*s);
}

void frame_data_released(HWND frame) {
  if (frame_state* s = frame_of(frame)) update_status(*s);
}

void frame_name_changed(HWND frame) {
  frame_state* s = frame_of(frame);
  if (s == nullptr) return;
  set_title(*s);
  give_runs(*s);
  recall_for_name(*s);
}

void frame_runs_changed(HWND frame) {
  frame_state* s = frame_of(frame);
  if (s == nullptr) return;
  give_runs(*s);
  update_status(*s);
  update_commands(*s);
}

void bring_frame_to_front(HWND frame) {
  if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
}

}  // namespace aview
