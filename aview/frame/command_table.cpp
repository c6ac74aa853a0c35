/*
 * Builds the command table the frame works from: the file rows, then one radio row per view
 * registration, then the rows of the views' own commands, which is also the order of the help
 * list. Each row pairs a state function with a run function; most come from frame_actions, and the
 * two defined here cover commands that span views or the shared data source. find_command and
 * shortcut_command scan the table in order and return the first match. Rows tell keys apart by
 * their modifiers, so plain C compares while Ctrl+C copies.
 */
#include "aview/frame/command_table.h"

#include "aview/frame/frame_actions.h"
#include "aview/frame/frame_state.h"

namespace aview {

namespace {

// A chord with key 0 means no shortcut; keys_text and shortcut_command both skip it.
constexpr key_chord no_key{};

// Comparing is one switch for every view that has it: the shown view's, then the others
// follow it.
void run_in_views_alike(frame_state& frame, command_id command) {
  // Nothing follows when the shown view declines the command.
  if (!frame.shown().run(command)) return;
  // The check state is read after the run, so the other views follow the state the shown view
  // ended in.
  const bool on = frame.shown().state(command).checked;
  // Only views that can run the command and differ are toggled; for example, turning Compare on
  // also turns it on in a hidden view where it was off, and leaves alone views where it is already
  // on.
  for (const auto& other : frame.views)
    if (other.get() != &frame.shown() && other->state(command).enabled &&
        other->state(command).checked != on)
      other->run(command);
  // Status and commands are updated once, after every view has been switched.
  update_status(frame);
  update_commands(frame);
}

// The runs are the name's, shared by every viewer of it.
void forget_runs(frame_state& frame, command_id) {
  // One call clears the runs for every viewer of the name, whichever view is shown.
  frame.source->forget_earlier_runs();
}

// The rows before the view rows, and after them.
constexpr command_row file_rows[] = {
    {cmd_copy,
     L"&Copy",
     {{FCONTROL, 'C', L"Ctrl+C"}, no_key},
     menu_place::file,
     0,
     2,
     L"Copy",
     button_kind::push,
     L"Copy: table as text, plot as picture",
     always_enabled,
     copy_shown},
    {cmd_save,
     L"&Save as...",
     {{FCONTROL, 'S', L"Ctrl+S"}, no_key},
     menu_place::file,
     0,
     2,
     L"Save",
     button_kind::push,
     L"Save as: the formats of the views",
     save_enabled,
     save_shown},
    {cmd_close,
     L"C&lose window",
     {{FCONTROL, 'W', L"Ctrl+W"}, no_key},
     menu_place::file,
     1,
     0,
     nullptr,
     button_kind::push,
     L"Close this window",
     always_enabled,
     close_frame},
};

// Plain letters here never clash with the Ctrl rows, because shortcut_command requires Ctrl to
// match exactly; Clear earlier runs has neither a key nor a button and is reached only from the
// menu.
constexpr command_row view_rows[] = {
    {cmd_full_precision,
     L"&Full precision (17 digits)",
     {{0, 'P', L"P"}, no_key},
     menu_place::view,
     1,
     0,
     nullptr,
     button_kind::check,
     L"Table digits: 6 or 17",
     state_in_views,
     run_in_view},
    {cmd_transpose,
     L"T&ransposed table",
     {{FCONTROL, 'T', L"Ctrl+T"}, no_key},
     menu_place::view,
     1,
     0,
     nullptr,
     button_kind::check,
     L"Table: a line per row, or a line per column",
     state_in_views,
     run_in_view},
    {cmd_fit,
     L"&Fit to data",
     {{0, VK_HOME, L"Home"}, no_key},
     menu_place::plot,
     0,
     3,
     L"Fit",
     button_kind::push,
     L"Fit the plot to the data",
     state_in_views,
     run_in_view},
    {cmd_back,
     L"&Back",
     {{0, VK_BACK, L"Backspace"}, {FALT, VK_LEFT, L"Alt+Left"}},
     menu_place::plot,
     0,
     3,
     L"Back",
     button_kind::push,
     L"Previous plot view",
     state_in_views,
     run_in_view},
    {cmd_forward,
     L"F&orward",
     {{FALT, VK_RIGHT, L"Alt+Right"}, no_key},
     menu_place::plot,
     0,
     3,
     L"Forward",
     button_kind::push,
     L"Next plot view",
     state_in_views,
     run_in_view},
    {cmd_zoom_in,
     L"Zoom &in",
     {{0, VK_OEM_PLUS, L"+"}, {0, VK_ADD, L"Num +"}},
     menu_place::plot,
     0,
     0,
     nullptr,
     button_kind::push,
     L"Zoom in",
     state_in_views,
     run_in_view},
    {cmd_zoom_out,
     L"Zoom o&ut",
     {{0, VK_OEM_MINUS, L"-"}, {0, VK_SUBTRACT, L"Num -"}},
     menu_place::plot,
     0,
     0,
     nullptr,
     button_kind::push,
     L"Zoom out",
     state_in_views,
     run_in_view},
    {cmd_markers,
     L"Point &markers",
     {{0, 'M', L"M"}, no_key},
     menu_place::plot,
     1,
     4,
     L"Markers",
     button_kind::check,
     L"Point markers on or off",
     state_in_views,
     run_in_view},
    {cmd_compare,
     L"&Compare with earlier runs",
     {{0, 'C', L"C"}, no_key},
     menu_place::plot,
     1,
     4,
     L"Compare",
     button_kind::check,
     L"Earlier tables of this name drawn behind this one",
     state_in_views,
     run_in_views_alike},
    {cmd_clear_runs,
     L"Clear &earlier runs",
     {no_key, no_key},
     menu_place::plot,
     1,
     0,
     nullptr,
     button_kind::push,
     L"Forget the earlier tables of this name",
     state_in_views,
     forget_runs},
    {cmd_y_linear,
     L"&Linear y axis",
     {{0, 'L', L"L"}, no_key},
     menu_place::plot,
     2,
     4,
     L"Linear",
     button_kind::check,
     L"Linear y axis",
     state_in_views,
     run_in_view},
    {cmd_y_log,
     L"L&og y axis",
     {{0, 'O', L"O"}, no_key},
     menu_place::plot,
     2,
     4,
     L"Log",
     button_kind::check,
     L"Log y axis (values > 0)",
     state_in_views,
     run_in_view},
    {cmd_y_symlog,
     L"&Symmetric log y axis",
     {{0, 'S', L"S"}, no_key},
     menu_place::plot,
     2,
     4,
     L"Symlog",
     button_kind::check,
     L"Symmetric log y axis",
     state_in_views,
     run_in_view},
    {cmd_reference_formula,
     L"&Reference formula...",
     {{0, 'F', L"F"}, no_key},
     menu_place::plot,
     3,
     5,
     L"Formula",
     button_kind::push,
     L"A formula in x drawn beside the data, such as 1/(1+x^2)",
     state_in_views,
     run_in_view},
    {cmd_error_view,
     L"&Error to reference",
     {{0, 'E', L"E"}, no_key},
     menu_place::plot,
     3,
     5,
     L"Error",
     button_kind::check,
     L"Every curve drawn as its error to the reference formula",
     state_in_views,
     run_in_view},
    {cmd_help,
     L"&Keyboard shortcuts",
     {{0, VK_F1, L"F1"}, no_key},
     menu_place::help,
     0,
     6,
     L"Help",
     button_kind::push,
     L"This list",
     always_enabled,
     show_help},
};

// The toolbar group of the view buttons: the first.
constexpr int view_buttons = 1;

}  // namespace

// With two registrations the table holds 3 file rows, 2 view selection rows and 16 view rows, 21
// in all.
std::vector<command_row> make_command_table(std::span<const view_registration> views) {
  std::vector<command_row> table(std::begin(file_rows), std::end(file_rows));
  for (const view_registration& v : views)
    table.push_back({v.select,
                     v.label,
                     {v.keys[0], v.keys[1]},
                     menu_place::view,
                     0,
                     view_buttons,
                     v.name,
                     button_kind::radio,
                     v.help,
                     selected_view,
                     select_view});
  // The view rows go after the selection rows, so the help list and the lookup order follow the
  // same sequence.
  table.insert(table.end(), std::begin(view_rows), std::end(view_rows));
  return table;
}

const command_row* find_command(const std::vector<command_row>& table, UINT id) {
  for (const command_row& row : table)
    if (row.id == id) return &row;
  // nullptr for an id no row has.
  return nullptr;
}

std::wstring keys_text(const command_row& row) {
  std::wstring keys;
  for (const key_chord& chord : row.keys) {
    // Empty chords are skipped, so Back gives "Backspace, Alt+Left" and Clear earlier runs gives
    // an empty string.
    if (chord.key == 0) continue;
    if (!keys.empty()) keys += L", ";
    keys += chord.text;
  }
  return keys;
}

UINT shortcut_command(const std::vector<command_row>& table, const MSG& message) {
  // For WM_SYSKEYDOWN this bit gives Alt as it was for that key; for other key messages
  // GetKeyState gives it.
  constexpr LPARAM alt_down = 1 << 29;  // context bit of WM_SYSKEYDOWN
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = message.message == WM_SYSKEYDOWN ? (message.lParam & alt_down) != 0
                                                    : GetKeyState(VK_MENU) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  for (const command_row& row : table) {
    for (const key_chord& chord : row.keys) {
      if (chord.key == 0 || chord.key != message.wParam) continue;
      // Ctrl and Alt must match exactly, so Ctrl+S saves while a plain S picks the symmetric log
      // axis.
      if (((chord.modifiers & FCONTROL) != 0) != control) continue;
      if (((chord.modifiers & FALT) != 0) != alt) continue;
      // Shift is checked only when a chord asks for it, and an extra Shift is ignored, so Shift
      // with the "=" key still counts as "+".
      if ((chord.modifiers & FSHIFT) != 0 && !shift) continue;
      // The first row in table order wins when two rows share a chord.
      return row.id;
    }
  }
  return 0;
}

}  // namespace aview
