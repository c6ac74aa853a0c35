/*
 * Runs one top-level viewer window for a watched_array. It builds the menu, then a toolbar, status
 * bar, table and plot as children, and keeps a frame_state in GWLP_USERDATA from WM_CREATE to
 * WM_DESTROY. A 100 ms timer asks the viewer session to refresh the array. A change feeds only the
 * view on show; the other view is marked stale and fed when switch_view shows it or a save needs
 * it. The shortcuts and labels tables supply the menu texts, toolbar, tooltips, help box, and a
 * thread message hook that posts key presses as WM_COMMAND. Each command ends by renewing the
 * status and the menu and toolbar states, and view and placement are remembered per array name.
 */
#include "aview/frame_window.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "aview/dpi.h"
#include "aview/frame_commands.h"
#include "aview/frame_io.h"
#include "aview/plot_host.h"
#include "aview/table_view.h"
#include "aview/value_format.h"
#include "aview/viewer_session.h"
#include "aview/win32_handles.h"

namespace aview {

namespace {

constexpr int id_toolbar = 1;
constexpr int id_status = 2;
constexpr int id_table = 3;
constexpr int id_plot = 4;
// The watch timer: every 100 ms, on_timer asks the session whether the array changed.
constexpr UINT_PTR watch_timer = 1;
constexpr UINT watch_interval_ms = 100;
constexpr wchar_t untitled[] = L"Array viewer";

// One row per keyboard shortcut. The first row of a command is the one its menu shows.
struct shortcut {
  UINT command;
  // Any modifier not listed here must be up, except Shift; see shortcut_command.
  BYTE modifiers;  // FCONTROL, FALT, FSHIFT
  WORD key;        // virtual key
  const wchar_t* text;
};

// Row order matters: shortcut_command takes the first row that matches, and the menu shows a
// command's first row, so the View menu shows T rather than Ctrl+1. S alone sets the symmetric log
// axis while Ctrl+S saves; the Control check tells them apart.
constexpr shortcut shortcuts[] = {
    {cmd_copy, FCONTROL, 'C', L"Ctrl+C"},
    {cmd_save, FCONTROL, 'S', L"Ctrl+S"},
    {cmd_close, FCONTROL, 'W', L"Ctrl+W"},
    {cmd_view_table, 0, 'T', L"T"},
    {cmd_view_vector, 0, 'V', L"V"},
    {cmd_view_graph, 0, 'G', L"G"},
    {cmd_view_table, FCONTROL, '1', L"Ctrl+1"},
    {cmd_view_vector, FCONTROL, '2', L"Ctrl+2"},
    {cmd_view_graph, FCONTROL, '3', L"Ctrl+3"},
    {cmd_full_precision, 0, 'P', L"P"},
    {cmd_fit, 0, VK_HOME, L"Home"},
    {cmd_back, 0, VK_BACK, L"Backspace"},
    {cmd_back, FALT, VK_LEFT, L"Alt+Left"},
    {cmd_forward, FALT, VK_RIGHT, L"Alt+Right"},
    {cmd_zoom_in, 0, VK_OEM_PLUS, L"+"},
    {cmd_zoom_in, 0, VK_ADD, L"Num +"},
    {cmd_zoom_out, 0, VK_OEM_MINUS, L"-"},
    {cmd_zoom_out, 0, VK_SUBTRACT, L"Num -"},
    {cmd_markers, 0, 'M', L"M"},
    {cmd_y_linear, 0, 'L', L"L"},
    {cmd_y_log, 0, 'O', L"O"},
    {cmd_y_symlog, 0, 'S', L"S"},
    {cmd_help, 0, VK_F1, L"F1"},
};

struct command_label {
  UINT command;
  const wchar_t* menu;    // with & mnemonic
  const wchar_t* button;  // toolbar text, nullptr: not on the toolbar
  const wchar_t* help;    // line in the help box
};

// Every command on the menu or toolbar needs a row here, since append_item and build_toolbar use
// label_of's result unchecked. The row order is the order of the help box's lines.
constexpr command_label labels[] = {
    {cmd_copy, L"&Copy", L"Copy", L"Copy: table as text, plot as picture"},
    {cmd_save, L"&Save as...", L"Save", L"Save: table as CSV, plot as PNG"},
    {cmd_close, L"C&lose window", nullptr, L"Close this window"},
    {cmd_view_table, L"&Table", L"Table", L"Table view of every element"},
    {cmd_view_vector, L"&Vector", L"Vector", L"Vector view: row 1 is x"},
    {cmd_view_graph, L"&Graph", L"Graph", L"Graph view: rows by column"},
    {cmd_full_precision, L"&Full precision (17 digits)", nullptr, L"Table digits: 6 or 17"},
    {cmd_fit, L"&Fit to data", L"Fit", L"Fit the plot to the data"},
    {cmd_back, L"&Back", L"Back", L"Previous plot view"},
    {cmd_forward, L"F&orward", L"Forward", L"Next plot view"},
    {cmd_zoom_in, L"Zoom &in", nullptr, L"Zoom in"},
    {cmd_zoom_out, L"Zoom o&ut", nullptr, L"Zoom out"},
    {cmd_markers, L"Point &markers", L"Markers", L"Point markers on or off"},
    {cmd_y_linear, L"&Linear y axis", L"Linear", L"Linear y axis"},
    {cmd_y_log, L"L&og y axis", L"Log", L"Log y axis (values > 0)"},
    {cmd_y_symlog, L"&Symmetric log y axis", L"Symlog", L"Symmetric log y axis"},
    {cmd_help, L"&Keyboard shortcuts", L"Help", L"This list"},
};

// A linear search that returns nullptr for a command without a row.
const command_label* label_of(UINT command) {
  for (const command_label& label : labels)
    if (label.command == command) return &label;
  return nullptr;
}

// Joins the key texts of the command's rows with separator, or takes only the first row when all
// is false: cmd_back gives "Backspace, Alt+Left" or "Backspace". The result is empty for a command
// without a shortcut.
std::wstring keys_of(UINT command, const wchar_t* separator, bool all) {
  std::wstring keys;
  for (const shortcut& entry : shortcuts) {
    if (entry.command != command) continue;
    if (!keys.empty()) keys += separator;
    keys += entry.text;
    if (!all) break;
  }
  return keys;
}

// One per viewer window, made in on_create and deleted in on_destroy; the window's GWLP_USERDATA
// points to it in between. array is the array passed to create_frame.
struct frame_state {
  HWND window = nullptr;
  watched_array* array = nullptr;
  view_kind view = view_kind::table;
  // Either vector or graph; the plot child is rebuilt when the view asked for differs from this
  // one.
  view_kind plot_view = view_kind::vector;  // what the plot child shows
  // The window's DPI, used to scale the status parts and to create font.
  int dpi = 96;
  HWND toolbar = nullptr;
  HWND status = nullptr;
  HWND table = nullptr;
  HWND plot = nullptr;
  gdi_object<HFONT> font;
  // Counters that msg_get_refresh_count and msg_get_plot_builds report.
  int refresh_count = 0;
  int plot_builds = 0;
  // A view that is not shown does not follow the data; it takes it when it is shown again.
  bool table_stale = false;
  bool plot_stale = false;
  // The last status text the plot child sent. It is kept while the table shows, so it is there
  // when a plot view returns.
  std::wstring plot_text;
};

frame_state* state_of(HWND window) {
  return reinterpret_cast<frame_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HINSTANCE this_module();

// The command of a key press, 0 if it is not a shortcut. Shift is only told apart where a
// shortcut asks for it, so that "+" works whichever key makes it.
UINT shortcut_command(const MSG& message) {
  // Control and Shift are read with GetKeyState, which gives their state as of the message being
  // retrieved.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // For WM_SYSKEYDOWN, bit 29 of lParam says whether Alt was down; for WM_KEYDOWN, the state of
  // VK_MENU is read instead.
  const bool alt = message.message == WM_SYSKEYDOWN ? (message.lParam & (1 << 29)) != 0
                                                    : GetKeyState(VK_MENU) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  for (const shortcut& entry : shortcuts) {
    // The wParam of a key message is the virtual key code.
    if (entry.key != message.wParam) continue;
    if (((entry.modifiers & FCONTROL) != 0) != control) continue;
    if (((entry.modifiers & FALT) != 0) != alt) continue;
    // A row without FSHIFT matches with Shift up or down, so + on the main keyboard, often typed
    // with Shift, still zooms in.
    if ((entry.modifiers & FSHIFT) != 0 && !shift) continue;
    return entry.command;
  }
  return 0;
}

// The keyboard shortcuts work whatever message loop serves the window (here usually the
// caller's modal dialog loop): a message hook of this thread turns them into commands for
// our windows before they are dispatched. The command is posted, not run inside the hook,
// since some open dialogs of their own.
HHOOK keyboard_hook = nullptr;
// The count of open frames. The hook is installed on this thread with the first frame and removed
// with the last.
int open_frames = 0;

LRESULT CALLBACK translate_shortcuts(int code, WPARAM wparam, LPARAM lparam) {
  // Only messages being removed from the queue are handled, so a message peeked but left in place
  // is not translated twice.
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* message = reinterpret_cast<MSG*>(lparam);
    if ((message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
        message->hwnd != nullptr) {
      // Keys typed in any child of a viewer belong to its top-level window. Keys in other
      // top-level windows, such as a caller's dialog, pass through.
      HWND root = GetAncestor(message->hwnd, GA_ROOT);
      // 64 characters hold frame_class_name with room to spare; a longer class name is cut and
      // does not match.
      wchar_t name[64] = {};
      if (root != nullptr && GetClassNameW(root, name, 64) > 0 &&
          lstrcmpW(name, frame_class_name) == 0) {
        if (const UINT command = shortcut_command(*message)) {
          // Posted to the viewer as a WM_COMMAND with a high word of 1, the accelerator form, so
          // it runs after the hook returns.
          PostMessageW(root, WM_COMMAND, MAKEWPARAM(command, 1), 0);
          // The key becomes WM_NULL, so the focused child does not also act on it.
          message->message = WM_NULL;
        }
      }
    }
  }
  // Called for every message, translated or not, so other hooks on the thread still see it.
  return CallNextHookEx(keyboard_hook, code, wparam, lparam);
}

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

// The menu text is the label, a tab and the first shortcut; the tab puts the key text in its own
// column.
void append_item(HMENU menu, UINT command) {
  const command_label* label = label_of(command);
  std::wstring text = label->menu;
  const std::wstring keys = keys_of(command, L", ", false);
  if (!keys.empty()) text += L"\t" + keys;
  AppendMenuW(menu, MF_STRING, command, text.c_str());
}

// Builds the File, View, Plot and Help popups in that order. The bar is handed to CreateWindowExW,
// and create_frame destroys it if no window is made.
HMENU build_menu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  for (UINT c : {cmd_copy, cmd_save}) append_item(file, c);
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  append_item(file, cmd_close);
  HMENU view = CreatePopupMenu();
  for (UINT c : {cmd_view_table, cmd_view_vector, cmd_view_graph}) append_item(view, c);
  AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
  append_item(view, cmd_full_precision);
  HMENU plot = CreatePopupMenu();
  for (UINT c : {cmd_fit, cmd_back, cmd_forward, cmd_zoom_in, cmd_zoom_out}) append_item(plot, c);
  AppendMenuW(plot, MF_SEPARATOR, 0, nullptr);
  append_item(plot, cmd_markers);
  AppendMenuW(plot, MF_SEPARATOR, 0, nullptr);
  for (UINT c : {cmd_y_linear, cmd_y_log, cmd_y_symlog}) append_item(plot, c);
  HMENU help = CreatePopupMenu();
  append_item(help, cmd_help);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(plot), L"&Plot");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
  return bar;
}

HWND build_toolbar(HWND parent) {
  HWND toolbar = CreateWindowExW(
      0, TOOLBARCLASSNAMEW, nullptr,
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_toolbar)), this_module(), nullptr);
  if (toolbar == nullptr) return nullptr;
  // The button size must be set before any button is added.
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // With mixed buttons, only buttons with BTNS_SHOWTEXT show their text. The 0×0 bitmap size and
  // I_IMAGENONE make the buttons text-only.
  SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
  SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  // Each row is a group ending in 0, and a separator goes between groups. Rows are 6 wide; the
  // longest uses 5 slots with its terminator.
  const UINT groups[][6] = {
      {cmd_view_table, cmd_view_vector, cmd_view_graph, 0},
      {cmd_copy, cmd_save, 0},
      {cmd_fit, cmd_back, cmd_forward, 0},
      {cmd_markers, cmd_y_linear, cmd_y_log, cmd_y_symlog, 0},
      {cmd_help, 0},
  };
  std::vector<TBBUTTON> buttons;
  for (const auto& group : groups) {
    if (!buttons.empty()) {
      TBBUTTON separator{};
      separator.fsStyle = BTNS_SEP;
      buttons.push_back(separator);
    }
    for (const UINT* c = group; *c != 0; ++c) {
      TBBUTTON button{};
      button.iBitmap = I_IMAGENONE;
      button.idCommand = static_cast<int>(*c);
      button.fsState = TBSTATE_ENABLED;
      const bool view = *c == cmd_view_table || *c == cmd_view_vector || *c == cmd_view_graph;
      const bool toggle = *c == cmd_markers || (*c >= cmd_y_linear && *c <= cmd_y_symlog);
      // The view buttons form a check group, so one stays pressed, while the markers and axis
      // buttons toggle. update_commands later sets every check state from the view and the plot.
      button.fsStyle = static_cast<BYTE>(BTNS_AUTOSIZE | BTNS_SHOWTEXT |
                                         (view     ? BTNS_CHECKGROUP
                                          : toggle ? BTNS_CHECK
                                                   : BTNS_BUTTON));
      // iString carries a string pointer here instead of an index into the toolbar's string list.
      button.iString = reinterpret_cast<INT_PTR>(label_of(*c)->button);
      buttons.push_back(button);
    }
  }
  SendMessageW(toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  return toolbar;
}

const wchar_t* view_name(view_kind view) {
  switch (view) {
    case view_kind::table:
      return L"Table";
    case view_kind::vector:
      return L"Vector";
    case view_kind::graph:
      return L"Graph";
  }
  // Reached only for a value outside the three views.
  return L"";
}

std::wstring widen_name(const std::string& name) {
  // The name's bytes in the system's code page; it may hold any bytes, so no terminator is
  // assumed and none is counted.
  if (name.empty()) return {};
  // Two calls: the first gives the UTF-16 length needed, and the second fills a string of that
  // length.
  const int length =
      MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  return wide;
}

// The name as the title shows it: NUL and the other control bytes as their visible symbols
// (U+2400..U+2421), so that nothing ends the title early or goes unseen.
std::wstring visible_name(const std::string& name) {
  std::wstring visible;
  std::size_t start = 0;
  // The loop runs one step past the end, where the last run is flushed with no symbol after it.
  // "a\x01b" gives a, U+2401, b; a trailing DEL gives U+2421 after the text.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const auto byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0u;
    // Printable bytes, including those of 0x80 and up, stay in the current run.
    if (i < name.size() && byte >= 0x20 && byte != 0x7F) continue;
    visible += widen_name(name.substr(start, i - start));
    if (i < name.size()) visible += static_cast<wchar_t>(byte == 0x7F ? 0x2421 : 0x2400 + byte);
    start = i + 1;
  }
  return visible;
}

// Part 0 holds the view and the shape, e.g. "Table   3 × 4". Part 1 holds any notices, followed by
// the table's digits or the plot's text.
void update_status(frame_state& s) {
  const array_snapshot& data = s.array->snapshot;
  std::wstring shape = std::wstring(view_name(s.view)) + L"   " + std::to_wstring(data.rows) +
                       L" \u00d7 " + std::to_wstring(data.columns);
  SendMessageW(s.status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(shape.c_str()));
  std::wstring text;
  if (s.array->released) text += L"Data released by the program: the last picture stays.   ";
  if (data.rows == 0 || data.columns == 0) text += L"No elements.   ";
  if (s.view == view_kind::table)
    text += table_digits(s.table) == full_digits ? L"17 significant digits (P for 6)"
                                                 : L"6 significant digits (P for 17)";
  else
    text += s.plot_text;
  SendMessageW(s.status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

// Menu check marks, greyed items and toolbar states follow the view and the plot.
void update_commands(frame_state& s) {
  const bool plotting = s.view != view_kind::table;
  const plot_ui_state plot = plot_host_state(s.plot);
  struct item {
    UINT command;
    bool enabled;
    bool checked;
  };
  // Vector and graph need the plot to be available. The history, zoom, markers and axis commands
  // need a plot view, and log also needs log_possible. A scale of 0, 1 or 2 checks linear, log or
  // symlog.
  const item items[] = {
      {cmd_view_table, true, s.view == view_kind::table},
      {cmd_view_vector, plot.available, s.view == view_kind::vector},
      {cmd_view_graph, plot.available, s.view == view_kind::graph},
      {cmd_copy, true, false},
      {cmd_save, true, false},
      {cmd_full_precision, !plotting, table_digits(s.table) == full_digits},
      {cmd_fit, true, false},
      {cmd_back, plotting && plot.can_back, false},
      {cmd_forward, plotting && plot.can_forward, false},
      {cmd_zoom_in, plotting, false},
      {cmd_zoom_out, plotting, false},
      {cmd_markers, plotting, plot.markers},
      {cmd_y_linear, plotting, plot.scale == 0},
      {cmd_y_log, plotting && plot.log_possible, plot.scale == 1},
      {cmd_y_symlog, plotting, plot.scale == 2},
  };
  HMENU menu = GetMenu(s.window);
  for (const item& entry : items) {
    // GetMenu may give nullptr. The toolbar is updated either way; commands without a button have
    // no button to change.
    if (menu != nullptr) {
      EnableMenuItem(menu, entry.command, MF_BYCOMMAND | (entry.enabled ? MF_ENABLED : MF_GRAYED));
      CheckMenuItem(menu, entry.command,
                    MF_BYCOMMAND | (entry.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    SendMessageW(s.toolbar, TB_ENABLEBUTTON, entry.command, MAKELPARAM(entry.enabled, 0));
    SendMessageW(s.toolbar, TB_CHECKBUTTON, entry.command, MAKELPARAM(entry.checked, 0));
  }
}

void layout(frame_state& s) {
  RECT client;
  GetClientRect(s.window, &client);
  // The toolbar and status bar size themselves first, so that their heights can be read for the
  // views.
  SendMessageW(s.toolbar, TB_AUTOSIZE, 0, 0);
  SendMessageW(s.status, WM_SIZE, 0, 0);
  RECT bar{};
  GetWindowRect(s.toolbar, &bar);
  const int top = bar.bottom - bar.top;
  GetWindowRect(s.status, &bar);
  const int bottom = client.bottom - (bar.bottom - bar.top);
  // The first status part ends 180 pixels from the left at 96 DPI, scaled; the second runs to the
  // end.
  const int parts[] = {scale(180, s.dpi), -1};
  SendMessageW(s.status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  // Both views take the space between the bars, with one of them hidden. A window too short for
  // both bars gives the views a height of 0.
  const int height = bottom > top ? bottom - top : 0;
  MoveWindow(s.table, 0, top, client.right, height, TRUE);
  MoveWindow(s.plot, 0, top, client.right, height, TRUE);
}

HWND current_view_window(const frame_state& s) {
  return s.view == view_kind::table ? s.table : s.plot;
}

void give_table_data(frame_state& s) {
  set_table_data(s.table, &s.array->snapshot);
  s.table_stale = false;
}

void give_plot_data(frame_state& s) {
  set_plot_host_data(s.plot, &s.array->snapshot, s.plot_view);
  s.plot_stale = false;
  // Every build is counted for msg_get_plot_builds.
  ++s.plot_builds;
}

// Before the plot is drawn anywhere, shown or not (copy, PNG).
void freshen_plot(frame_state& s) {
  if (s.plot_stale) give_plot_data(s);
}

void switch_view(frame_state& s, view_kind view) {
  // A plot view is refused, with nothing changed, when the plot is not available.
  if (view != view_kind::table && !plot_host_state(s.plot).available) return;
  s.view = view;
  if (view == view_kind::table) {
    if (s.table_stale) give_table_data(s);
  } else if (s.plot_stale || s.plot_view != view) {
    s.plot_view = view;
    give_plot_data(s);
  }
  ShowWindow(s.table, view == view_kind::table ? SW_SHOW : SW_HIDE);
  ShowWindow(s.plot, view == view_kind::table ? SW_HIDE : SW_SHOW);
  // Focus moves only inside an active viewer; the caller's dialog keeps it otherwise.
  if (GetActiveWindow() == s.window) SetFocus(current_view_window(s));
  // Remembered only for named arrays, since the memory is keyed by name.
  if (!s.array->snapshot.name.empty())
    viewer_session::instance().memory().remember_view(s.array->snapshot.name, view);
  update_status(s);
  update_commands(s);
}

// The restored bounds, even while maximized, plus the maximized flag, in the workspace coordinates
// GetWindowPlacement gives.
window_place current_place(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  const RECT& r = placement.rcNormalPosition;
  return {r.left, r.top, r.right, r.bottom, placement.showCmd == SW_SHOWMAXIMIZED};
}

void apply_place(HWND window, const window_place& place) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Read first, so that the fields not set here keep the window's own values.
  GetWindowPlacement(window, &placement);
  placement.rcNormalPosition = {place.left, place.top, place.right, place.bottom};
  placement.showCmd = place.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement.flags = 0;
  SetWindowPlacement(window, &placement);
}

// One line per labels row, e.g. "Backspace, Alt+Left  —  Previous plot view". A command without a
// shortcut starts its line with the dash.
void show_help(frame_state& s) {
  std::wstring text = L"Keyboard shortcuts\n\n";
  for (const command_label& label : labels) {
    text += keys_of(label.command, L", ", true);
    text += L"  \u2014  ";
    text += label.help;
    text += L"\n";
  }
  text +=
      L"\nIn the plot: the wheel zooms around the cursor, dragging zooms to a rectangle, "
      L"dragging with the right button pans, a double-click fits. The arrow keys pan the plot "
      L"or scroll the table; Page Up and Page Down scroll the table by a page.";
  MessageBoxW(s.window, text.c_str(), L"Array viewer help", MB_OK | MB_ICONINFORMATION);
}

void copy_current(frame_state& s) {
  if (s.view == view_kind::table) {
    // The table copies as tab-separated text at the digits it shows. The plot copies as a picture
    // rendered off-screen at the plot child's client size.
    copy_text_to_clipboard(s.window, table_text(s.array->snapshot, '\t', table_digits(s.table)));
    return;
  }
  RECT area;
  GetClientRect(s.plot, &area);
  const std::vector<uint32_t> pixels = render_pixels(
      area.right, area.bottom, [&](HDC dc, const RECT& r) { render_plot_host(s.plot, dc, r); });
  copy_pixels_to_clipboard(s.window, pixels, area.right, area.bottom);
}

bool save_csv(frame_state& s, const std::wstring& path) {
  // The CSV holds the snapshot, whatever the view shows.
  const std::string text = csv_text(s.array->snapshot);
  return write_file(path, text.data(), text.size());
}

bool save_png(frame_state& s, const std::wstring& path) {
  freshen_plot(s);
  RECT area;
  GetClientRect(s.plot, &area);
  const std::vector<uint8_t> png = plot_host_png(s.plot, area.right, area.bottom);
  // An empty PNG counts as a failure, and no file is written.
  return !png.empty() && write_file(path, png.data(), png.size());
}

void save_current(frame_state& s) {
  std::wstring name = widen_name(s.array->snapshot.name);
  // Characters a file name cannot hold, and control characters, become '_', so "a/b" is proposed
  // as "a_b".
  for (wchar_t& c : name)
    if (wcschr(L"\\/:*?\"<>|", c) != nullptr || c < 32) c = L'_';
  if (name.empty()) name = L"array";
  // kind goes in as the view's natural type and comes back as the type chosen in the dialog.
  file_kind kind = s.view == view_kind::table ? file_kind::csv : file_kind::png;
  std::wstring path;
  if (!ask_save_path(s.window, name, path, kind)) return;
  const bool written = kind == file_kind::csv ? save_csv(s, path) : save_png(s, path);
  if (!written)
    MessageBoxW(s.window, (L"Could not write " + path).c_str(), L"Array viewer",
                MB_OK | MB_ICONWARNING);
}

// Message handlers.

LRESULT on_create(HWND window, const CREATESTRUCTW& create) {
  auto* s = new frame_state;
  s->window = window;
  s->array = static_cast<watched_array*>(create.lpCreateParams);
  s->dpi = window_dpi(window);
  // The state is attached before the children are made, so messages they send during creation
  // already find it.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  s->font.reset(create_ui_font(s->dpi));
  s->toolbar = build_toolbar(window);
  SendMessageW(s->toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(s->font.get()), FALSE);
  s->status = CreateWindowExW(
      0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_status)), this_module(), nullptr);
  SendMessageW(s->status, WM_SETFONT, reinterpret_cast<WPARAM>(s->font.get()), FALSE);
  s->table = create_table_view(window, id_table);
  s->plot = create_plot_host(window, id_plot);
  if (s->toolbar == nullptr || s->status == nullptr || s->table == nullptr || s->plot == nullptr) {
    // A refused creation does not destroy the children the usual way everywhere: destroy
    // them here so that each frees its own fonts, then the state with the frame's font.
    for (HWND child : {s->toolbar, s->status, s->table, s->plot})
      if (child != nullptr) DestroyWindow(child);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete s;
    // -1 makes CreateWindowExW fail and return nullptr.
    return -1;
  }
  give_table_data(*s);
  s->plot_stale = true;  // built when a plot view is first shown
  ShowWindow(s->plot, SW_HIDE);
  // The array records its viewer window; on_destroy clears it again.
  s->array->frame = window;
  frame_opened();
  SetTimer(window, watch_timer, watch_interval_ms, nullptr);
  // Layout, status and command states come last, once every child exists.
  layout(*s);
  update_status(*s);
  update_commands(*s);
  return 0;
}

void on_destroy(frame_state& s) {
  KillTimer(s.window, watch_timer);
  // The placement is saved while the window still exists, and only for named arrays.
  if (!s.array->snapshot.name.empty())
    viewer_session::instance().memory().remember_place(s.array->snapshot.name,
                                                       current_place(s.window));
  s.array->frame = nullptr;
  frame_closed();
  // Cleared before the delete, so that messages still arriving, such as WM_NCDESTROY, go to
  // DefWindowProcW.
  SetWindowLongPtrW(s.window, GWLP_USERDATA, 0);
  delete &s;
}

void on_timer(frame_state& s) {
  // The session refreshes the array and reports a change; only then do the views get new data.
  if (viewer_session::instance().refresh(*s.array)) frame_data_changed(s.window);
}

void on_command(frame_state& s, UINT command) {
  switch (command) {
    case cmd_view_table:
      switch_view(s, view_kind::table);
      return;
    case cmd_view_vector:
      switch_view(s, view_kind::vector);
      return;
    case cmd_view_graph:
      switch_view(s, view_kind::graph);
      return;
    case cmd_copy:
      copy_current(s);
      return;
    case cmd_save:
      save_current(s);
      return;
    case cmd_close:
      DestroyWindow(s.window);
      return;
    case cmd_full_precision:
      set_table_digits(s.table, table_digits(s.table) == full_digits ? short_digits : full_digits);
      update_status(s);
      update_commands(s);
      return;
    case cmd_help:
      show_help(s);
      return;
    // In the table view, Fit sends the table back to its start; in a plot view it falls through to
    // the plot.
    case cmd_fit:
      if (s.view == view_kind::table) {
        table_go_home(s.table);
        return;
      }
      break;
    default:
      break;
  }
  // cmd_fit through cmd_y_symlog are contiguous in command_id. All of them go to the plot, and
  // only in a plot view.
  if (s.view != view_kind::table && command >= cmd_fit && command <= cmd_y_symlog) {
    run_plot_host_command(s.plot, static_cast<command_id>(command));
    update_commands(s);
  }
}

LRESULT on_notify(frame_state& s, const NMHDR* header) {
  if (header->hwndFrom == s.plot) {
    // plot_host_status_text gives the text of a status notification and nullptr for any other
    // notification.
    if (const wchar_t* text = plot_host_status_text(header)) {
      s.plot_text = text;
      if (s.view != view_kind::table) {
        update_status(s);
        update_commands(s);
      }
    }
    return 0;
  }
  if (header->hwndFrom == s.toolbar && header->code == NM_CUSTOMDRAW) {
    // The flat toolbar is transparent; give it the face colour under its buttons.
    const auto* draw = reinterpret_cast<const NMTBCUSTOMDRAW*>(header);
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
      FillRect(draw->nmcd.hdc, &draw->nmcd.rc, GetSysColorBrush(COLOR_BTNFACE));
      return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
  }
  // The toolbar's tooltips ask for their text with idFrom set to the command id.
  if (header->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(header));
    static std::wstring tip;  // must outlive the call; one tooltip shows at a time
    const command_label* label = label_of(static_cast<UINT>(header->idFrom));
    if (label != nullptr) {
      tip = label->help;
      const std::wstring keys = keys_of(label->command, L", ", true);
      // For example, "Previous plot view (Backspace, Alt+Left)".
      if (!keys.empty()) tip += L" (" + keys + L")";
      info->lpszText = tip.data();
    }
  }
  return 0;
}

// A new font for the new DPI goes to both bars, and the window takes the size Windows suggests.
// Then the table adjusts and the layout reruns at the new scale.
void on_dpi_changed(frame_state& s, int dpi, const RECT& suggested) {
  s.dpi = dpi;
  s.font.reset(create_ui_font(dpi));
  SendMessageW(s.toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(s.font.get()), TRUE);
  SendMessageW(s.status, WM_SETFONT, reinterpret_cast<WPARAM>(s.font.get()), TRUE);
  SetWindowPos(s.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  table_dpi_changed(s.table);
  layout(s);
}

LRESULT on_cell_text(frame_state& s, cell_text_request* request) {
  const std::wstring text = table_cell_text(s.table, request->row, request->column);
  // An empty text is taken to mean that the cell does not exist.
  if (text.empty()) return 0;
  // At most 63 characters plus a terminator fit the 64-character buffer: a 70-character text gives
  // 63 characters and a NUL at index 63.
  text.copy(request->text, 63);
  request->text[text.size() < 63 ? text.size() : 63] = 0;
  return 1;
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_CREATE is handled before the lookup, since on_create makes the state; any earlier message
  // finds none.
  if (message == WM_CREATE)
    return on_create(window, *reinterpret_cast<const CREATESTRUCTW*>(lparam));
  frame_state* s = state_of(window);
  if (s == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      on_destroy(*s);
      return 0;
    case WM_SIZE:
      layout(*s);
      return 0;
    case WM_TIMER:
      if (wparam == watch_timer) on_timer(*s);
      return 0;
    case WM_COMMAND:
      on_command(*s, LOWORD(wparam));
      return 0;
    case WM_NOTIFY:
      return on_notify(*s, reinterpret_cast<const NMHDR*>(lparam));
    case WM_INITMENUPOPUP:
      // The states are refreshed just before a menu opens.
      update_commands(*s);
      return 0;
    case WM_SETFOCUS:
      // Focus given to the frame passes on to the view on show.
      SetFocus(current_view_window(*s));
      return 0;
    case WM_ERASEBKGND:
      // There is no erase: the children cover the client area, and the toolbar's custom draw fills
      // under its buttons.
      return 1;
    case WM_DPICHANGED:
      // The HIWORD of wParam is the new DPI, and lParam points to the suggested window rectangle.
      on_dpi_changed(*s, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case msg_get_view:
      // The private messages of frame_commands.h are answered from the state.
      return static_cast<LRESULT>(s->view);
    case msg_get_refresh_count:
      return s->refresh_count;
    case msg_get_plot_builds:
      return s->plot_builds;
    case msg_get_cell_text:
      return on_cell_text(*s, reinterpret_cast<cell_text_request*>(lparam));
    case msg_save_csv:
      return save_csv(*s, reinterpret_cast<const wchar_t*>(lparam)) ? 1 : 0;
    case msg_get_digits:
      return table_digits(s->table);
    case msg_save_png:
      return save_png(*s, reinterpret_cast<const wchar_t*>(lparam)) ? 1 : 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE this_module() {
  // The module whose code holds frame_proc, so the class and its windows belong to that module
  // even when it is not the process's executable.
  return module_containing(reinterpret_cast<const void*>(&frame_proc));
}

bool register_frame_class() {
  static const bool registered = [] {
    // ICC_BAR_CLASSES covers the toolbar, the status bar and tooltips.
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
    // Runs once per process; a class that is already registered counts as success.
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

void set_title(frame_state& s) {
  const std::wstring name = visible_name(s.array->snapshot.name);
  // The title is "name - Array viewer", or the bare untitled text for an unnamed array.
  const std::wstring title = name.empty() ? std::wstring(untitled) : name + L" - " + untitled;
  SetWindowTextW(s.window, title.c_str());
}

}  // namespace

HWND create_frame(watched_array& array) {
  if (!register_frame_class()) return nullptr;
  // The window is created while per_monitor is in scope.
  dpi_awareness_scope per_monitor;
  HMENU menu = build_menu();
  HWND window =
      CreateWindowExW(0, frame_class_name, untitled, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      CW_USEDEFAULT, CW_USEDEFAULT, 900, 600, nullptr, menu, this_module(), &array);
  if (window == nullptr) {
    DestroyMenu(menu);  // a window that was never made does not take its menu
    return nullptr;
  }
  frame_state* s = state_of(window);
  const int dpi = s->dpi;
  // The window is created at 900×600 and then resized to that size scaled for its DPI, keeping its
  // position.
  if (dpi != 96)
    SetWindowPos(window, nullptr, 0, 0, scale(900, dpi), scale(600, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  set_title(*s);
  // The remembered place and view are applied before the first show, and only for named arrays.
  if (const remembered* memory = viewer_session::instance().memory().find(array.snapshot.name);
      memory != nullptr && !array.snapshot.name.empty()) {
    if (memory->place) apply_place(window, *memory->place);
    switch_view(*s, memory->view);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

void frame_data_changed(HWND frame) {
  frame_state* s = state_of(frame);
  if (s == nullptr) return;
  ++s->refresh_count;
  // Only the view on show follows the data now; the other one when it is shown.
  if (s->view == view_kind::table) {
    give_table_data(*s);
    s->plot_stale = true;
  } else {
    give_plot_data(*s);
    s->table_stale = true;
  }
  update_status(*s);
  update_commands(*s);
}

void frame_data_released(HWND frame) {
  frame_state* s = state_of(frame);
  if (s == nullptr) return;
  // Polling stops. The views keep their last data, and the status shows the released notice.
  KillTimer(s->window, watch_timer);
  update_status(*s);
}

void frame_name_changed(HWND frame) {
  frame_state* s = state_of(frame);
  if (s == nullptr) return;
  set_title(*s);
  const std::string& name = s->array->snapshot.name;
  if (name.empty()) return;
  if (const remembered* memory = viewer_session::instance().memory().find(name)) {
    // Copied out first, since switch_view writes to the same memory through remember_view.
    const view_kind view = memory->view;
    const std::optional<window_place> place = memory->place;
    if (place) apply_place(frame, *place);
    switch_view(*s, view);
  }
}

void bring_frame_to_front(HWND frame) {
  // A minimized window is restored before it is brought forward.
  if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
}

}  // namespace aview
