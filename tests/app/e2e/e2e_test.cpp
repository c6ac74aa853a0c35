// End-to-end tests of runge.exe under a recording AView110.dll (and one with the real one).
//
// Plan:
//  1. Start-up: the show command from the start-up information, the dialog's first state.
//  2. Apply right after start, each list choice, Exit.
//  3. Degree texts and what the scroll bar shows and Apply passes; typing; scroll actions.
//  4. Keyboard: focus order, Enter, Space, and Esc / Alt+F4 / close box doing nothing.
//  5. Unreadable degree texts: the run-time error box and the status after OK.
//  6. The six viewer calls of one Apply, the wait dialog, and the tables bit for bit.
//  7. Soak: 200 Apply cycles with bounded resources.
//  8. The real viewer: its window opens and closes around the wait dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "driver.h"
#include "interp/interp.h"
#include "record.h"

namespace {

using namespace e2e;

// The exit status the tests expect when OK ends the run-time error box. A normal end after Exit
// gives 0, so comparing the code against this value tells the two outcomes apart.
constexpr DWORD status_conversion_error = 0xC0000040u;
// The first line of the run-time error box's text. The unreadable-text tests compare the start of
// the box text against this line followed by "\r\n".
constexpr char error_line[] =
    "numlib: severe (64): input conversion error, unit -5, file Internal Formatted Read";
// The title that wait_window looks for to find the run-time error box among the program's
// top-level windows.
constexpr char error_caption[] = "Runge example - run-time error";

// Builds the recording's file name from the running test, so that each test and each parameter
// gets its own file beside the program.
std::string test_name() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  // For parameterised tests, googletest puts '/' into both parts. For example, suite
  // "Startup/ShowCommand" with test "ComesFromTheStartUpInformation/SW_HIDE" gives
  // "Startup-ShowCommand-ComesFromTheStartUpInformation-SW_HIDE" once the loop below has run.
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // A '/' would be taken as a directory separator in the file name, so each one becomes '-'.
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

// The table the engine computes here, on the same platform: row 1 t_j, row 2 p(t_j).
std::vector<uint64_t> engine_table(int32_t type, int32_t n) {
  // Both arrays start zeroed; only indices 0..n are filled, first by the node routine and then by
  // the loop below.
  node_array x{};
  node_array y{};
  // Any type other than equidistant takes the Chebyshev nodes; callers pass only the two node
  // kinds.
  if (type == subdivision_equidistant) {
    equidistant_nodes(n, x);
  } else {
    chebyshev_nodes(n, x);
  }
  // Fills y with 1/(x*x + 1) at each of the n+1 nodes.
  for (int32_t i = 0; i <= n; ++i) {
    // Each operation is a separate double step. The table is compared bit for bit, so regrouping
    // these steps or fusing them can change the last bits of y.
    double s = x[i] * x[i];
    s = s + 1.0;
    y[i] = 1.0 / s;
  }
  std::vector<uint64_t> table;
  // The grid index is kept as a double that grows by 1.0 each step, so t = d*grid_step - 5 is
  // rounded in the same two steps for every point. At j = 1, d is 0 and t is -5.
  double d = 0.0;
  // Produces grid_points pairs: the words alternate t, p, t, p. Even indices therefore hold row 1
  // and odd indices row 2, which is the layout same_table reports in.
  for (int32_t j = 1; j <= grid_points; ++j) {
    double t = d * grid_step;
    t = t - 5.0;
    double p = 0.0;
    newton_interpolate(x, y, n, t, p);
    // Stores the raw bit patterns, so that equal tables mean identical doubles and a NaN compares
    // equal to itself.
    table.push_back(std::bit_cast<uint64_t>(t));
    table.push_back(std::bit_cast<uint64_t>(p));
    d = d + 1.0;
  }
  return table;
}

// Compares bit for bit; names the first column that differs.
testing::AssertionResult same_table(const std::vector<uint64_t>& expected,
                                    const std::vector<uint64_t>& actual) {
  // A size mismatch is reported before any value, because the row/column arithmetic below needs
  // equal lengths.
  if (expected.size() != actual.size()) {
    return testing::AssertionFailure()
           << "table of " << actual.size() << " words, expected " << expected.size();
  }
  // Only the first differing word is reported. Word k is in row k%2+1 and column k/2+1; for
  // example, k = 5 is row 2 (a p value), column 3.
  for (size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] != actual[k]) {
      // The message shows each value both as a double and as its hex bits, because two doubles can
      // print alike and still differ in the last bits.
      return testing::AssertionFailure()
             << "row " << (k % 2 + 1) << " column " << (k / 2 + 1) << ": expected "
             << std::bit_cast<double>(expected[k]) << " (" << std::hex << expected[k] << "), got "
             << std::bit_cast<double>(actual[k]) << " (" << actual[k] << ")";
    }
  }
  return testing::AssertionSuccess();
}

// The names one complete Apply adds to the recording, in order. Tests index the calls by this
// order: [0] allocate, [2] FAGLSHOW with the table, [3] FAGLNAME, [4] FAGLCLOSE, [5] deallocate.
const std::vector<std::string> six_calls = {"agl_allocate", "FAGLSTARTWATCH", "FAGLSHOW",
                                            "FAGLNAME",     "FAGLCLOSE",      "agl_deallocate"};

// Fixture for the tests. It owns one program p, which ends the process in its destructor if a test
// leaves it running. Its helpers post input and then wait with barrier() or wait_until, so each
// check sees the program's state after its message loops have handled the input.
class Runge : public testing::Test {
 protected:
  // Copies the caller's options and replaces only record_name, so every test records into its own
  // file whatever it passes in.
  void start(const start_options& base = {}) {
    start_options options = base;
    options.record_name = test_name();
    std::string failure;
    ASSERT_TRUE(p.start(options, failure)) << failure;
  }

  // Reads the whole recording again on each call. apply_once depends on this to find what one run
  // appended.
  std::vector<viewer_call> calls() const { return read_record(p.record_path()); }

  // type is the 1-based node kind; list item type-1 is the one clicked. The barrier makes the
  // click handled before the selection is read.
  void select(int32_t type) {
    post_list_click(p.list, type - 1);
    ASSERT_TRUE(p.barrier());
    ASSERT_EQ(type - 1, list_selection(p.list)) << "the list click selects item " << type;
  }

  // After the text is set, the barrier lets the program's own reaction (moving the scroll bar)
  // finish before the test reads the position.
  void set_degree_text(const std::string& text) {
    ASSERT_TRUE(replace_text(p.edit, text)) << "WM_SETTEXT " << text;
    ASSERT_TRUE(p.barrier());
  }

  // Opens the wait dialog by the given action and checks it is modal, owned by the control
  // dialog; leaves it open.
  HWND open_wait(const std::function<void()>& action) {
    // The action only posts input, so the wait dialog appears later; wait_window polls for its
    // title until the default deadline.
    action();
    // A null result is reported, and callers must check it before using the handle.
    HWND wait = p.wait_window("WAIT");
    EXPECT_NE(nullptr, wait) << "the wait dialog did not open";
    if (wait == nullptr) return nullptr;
    EXPECT_EQ(p.dialog, GetWindow(wait, GW_OWNER)) << "the control dialog owns the wait dialog";
    // The owner being disabled is how modality is seen from outside. It is polled, because the
    // disabling can come after the window appears.
    EXPECT_TRUE(wait_until(p, [&] { return !IsWindowEnabled(p.dialog); }))
        << "the control dialog takes no input while the wait dialog is open";
    return wait;
  }

  void dismiss_wait(HWND wait) {
    // Control 1 is the wait dialog's OK button. The click is posted, so the three waits below
    // follow its effects step by step.
    post_click(p.wait_control(wait, 1));
    EXPECT_TRUE(wait_until(p, [&] { return !IsWindow(wait); })) << "OK ends the wait dialog";
    // The owner is enabled again only after the wait dialog is gone. Checking both conditions
    // separately says which step failed.
    EXPECT_TRUE(wait_until(p, [&] { return IsWindowEnabled(p.dialog) != FALSE; }))
        << "the control dialog takes input again";
    // The hand-off finishes before the main loop handles the next message.
    EXPECT_TRUE(p.barrier());
  }

  // One Apply through the wait dialog; returns the calls it added to the recording.
  std::vector<viewer_call> apply_once(const std::function<void()>& action) {
    // Counts the recorded calls before the action. The new calls are the tail after this count.
    const size_t before = calls().size();
    HWND wait = open_wait(action);
    if (wait != nullptr) dismiss_wait(wait);
    std::vector<viewer_call> all = calls();
    // min() keeps the start of the slice inside the vector even if the recording has fewer calls
    // than before; in that case the result is empty.
    return std::vector<viewer_call>(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
  }

  // The usual case: a posted click on Apply starts the run.
  std::vector<viewer_call> apply_once() {
    return apply_once([&] { post_click(p.apply); });
  }

  // Ends a test through the Exit button and expects status 0 within wait_exit's default 10
  // seconds. Tests that have already ended the process must not call it.
  void exit_with_status_zero() {
    post_click(p.exit);
    // wait_exit returns nothing if the process is still running at the deadline.
    const auto code = p.wait_exit();
    ASSERT_TRUE(code.has_value()) << "Exit did not end the process";
    EXPECT_EQ(0u, *code) << "exit status after Exit";
  }

  program p;
};

// 1. Start-up -----------------------------------------------------------------------------

struct show_case {
  // The label shows in failure messages and, made alphanumeric, in the generated test name.
  const char* name;
  // No value means the program is started without STARTF_USESHOWWINDOW.
  std::optional<WORD> show;
  bool visible;
  bool iconic;
  bool zoomed;
};

// One start-up per show_case; each case's expected visible, minimised and maximised states are
// checked against the control dialog.
class ShowCommand : public Runge, public testing::WithParamInterface<show_case> {};

// The show-recording viewer layer writes the command it receives, so the test can see the exact
// value and not only the resulting window state.
TEST_P(ShowCommand, ComesFromTheStartUpInformation) {
  const show_case& c = GetParam();
  start_options options;
  options.show_command = c.show;
  options.viewer = viewer_library::show_recording;
  start(options);
  // The barrier makes sure the show has happened and been written before the record file is read.
  ASSERT_TRUE(p.barrier());
  // Without STARTF_USESHOWWINDOW the start-up code passes SW_SHOWDEFAULT, which shows the
  // window as SW_SHOWNORMAL would: only the value itself tells them apart.
  const int expected = c.show ? *c.show : SW_SHOWDEFAULT;
  // Exactly one show line is expected: a second show, or a different value, makes the strings
  // differ.
  EXPECT_EQ("show_modeless " + std::to_string(expected) + "\r\n", p.show_record()) << c.name;
  // The window-state checks go with the value: SW_HIDE leaves the dialog invisible, and
  // SW_SHOWMINNOACTIVE makes it iconic but still visible.
  EXPECT_EQ(c.visible, IsWindowVisible(p.dialog) != FALSE) << c.name;
  EXPECT_EQ(c.iconic, IsIconic(p.dialog) != FALSE) << c.name;
  EXPECT_EQ(c.zoomed, IsZoomed(p.dialog) != FALSE) << c.name;
  exit_with_status_zero();
}

// The five cases cover no flag, normal, minimised without activation, maximised and hidden.
INSTANTIATE_TEST_SUITE_P(
    Startup, ShowCommand,
    testing::Values(show_case{"no show command: SW_SHOWDEFAULT", std::nullopt, true, false, false},
                    show_case{"SW_SHOWNORMAL", SW_SHOWNORMAL, true, false, false},
                    show_case{"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, true, true, false},
                    show_case{"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, true, false, true},
                    show_case{"SW_HIDE", SW_HIDE, false, false, false}),
    [](const auto& param_info) {
      // googletest allows only letters, digits and '_' in parameter names. Every other character
      // becomes '_', so "no show command: SW_SHOWDEFAULT" becomes
      // "no_show_command__SW_SHOWDEFAULT".
      std::string name = param_info.param.name;
      std::string out;
      // The cast to unsigned char keeps isalnum defined for every byte value.
      for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return out;
    });

// The starting state: title, the three list texts, no selection, degree text "1" at scroll
// position 1, focus on Apply, and no viewer call.
TEST_F(Runge, StartsWithTheListUnselectedDegreeOneAndFocusOnApply) {
  start();
  ASSERT_TRUE(p.barrier());
  EXPECT_EQ("Runge example", window_text(p.dialog));
  const char* items[] = {"Equidistant", "Chebyshev", "Other"};
  // Reads each item across the process boundary. LB_GETTEXT fills the buffer in this process
  // because the message is marshalled by the system.
  for (int32_t k = 0; k < 3; ++k) {
    wchar_t text[64] = L"";
    DWORD_PTR length = 0;
    // The 5-second timeout keeps a hung program from blocking the test. On timeout the buffer
    // stays empty and the comparison fails.
    SendMessageTimeoutW(p.list, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text),
                        SMTO_NORMAL, 5000, &length);
    std::string narrow;
    // Narrows by truncating each UTF-16 unit. This is enough for the ASCII item texts compared
    // here.
    for (const wchar_t* c = text; *c != 0; ++c) narrow += static_cast<char>(*c);
    EXPECT_EQ(items[k], narrow) << "list item " << k + 1;
  }
  // LB_ERR from the current-selection query means no item is selected.
  EXPECT_EQ(LB_ERR, list_selection(p.list)) << "no item selected";
  EXPECT_EQ("1", window_text(p.edit));
  EXPECT_EQ(1, scroll_position(p.scroll));
  // Focus is polled rather than read once, because the dialog may set it after the barrier's
  // message was handled.
  EXPECT_TRUE(wait_until(p, [&] { return p.focus() == p.apply; }))
      << "focus on Apply, found " << p.focus();
  // Merely starting the program must not touch the viewer; on failure the names already recorded
  // are printed.
  EXPECT_TRUE(calls().empty()) << joined(names(calls()));
  exit_with_status_zero();
}

// 2. Apply and the list ---------------------------------------------------------------------

TEST_F(Runge, ApplyRightAfterStartMakesNoViewerCall) {
  // Apply is clicked with no list item chosen.
  start();
  post_click(p.apply);
  ASSERT_TRUE(p.barrier());
  EXPECT_TRUE(p.alive());
  EXPECT_EQ(nullptr, p.find_window("WAIT"));
  // With nothing selected, Apply opens no wait dialog and records no call. The process stays alive
  // and the degree text is unchanged.
  EXPECT_TRUE(calls().empty()) << "type 0 runs nothing: " << joined(names(calls()));
  EXPECT_EQ("1", window_text(p.edit));
  exit_with_status_zero();
}

// For both node kinds at the starting degree 1, one Apply yields the six calls, and FAGLSHOW's
// table equals the locally computed one.
TEST_F(Runge, EachNodeKindAtDegreeOneShowsTheEngineTable) {
  start();
  // select() runs inside the loop, so the second pass switches from equidistant to Chebyshev
  // without restarting.
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    select(type);
    const std::vector<viewer_call> made = apply_once();
    ASSERT_EQ(joined(six_calls), joined(names(made))) << "type " << type;
    // made[2] is FAGLSHOW, the only call that carries the table.
    EXPECT_TRUE(same_table(engine_table(type, 1), made[2].table)) << "type " << type;
    EXPECT_EQ(type - 1, list_selection(p.list)) << "the selection stays";
  }
  exit_with_status_zero();
}

// Apply with the third item ends the program at once, with status 0 and no viewer call. There is
// no Exit click afterwards, because the process has already ended.
TEST_F(Runge, OtherEndsWithStatusZeroAndNoViewerCall) {
  start();
  select(subdivision_other);
  post_click(p.apply);
  // Waiting for the exit doubles as the check that Apply, not something else, ended the process
  // within the deadline.
  const auto code = p.wait_exit();
  ASSERT_TRUE(code.has_value()) << "Apply with Other did not end the process";
  EXPECT_EQ(0u, *code);
  EXPECT_TRUE(calls().empty()) << joined(names(calls()));
}

// 3. Degree texts, typing, the scroll bar ---------------------------------------------------

struct degree_case {
  // Stored verbatim; the edit box must still hold exactly this string after it is set and after
  // Apply.
  std::string text;
  int32_t position;  // what the scroll bar shows and Apply passes
};

// Each case sets a text, checks the scroll position, runs one Apply and checks that the table
// matches engine_table at that position. A position that differs from what Apply passes therefore
// shows up as a table mismatch.
TEST_F(Runge, DegreeTextsMoveTheScrollBarAndApplyPassesItsPosition) {
  start();
  select(subdivision_equidistant);
  // Each pair is a text and the position it gives. For example, "25" gives 21, "0" and "" give 1,
  // and "12ab" gives 12. The cases run in order on one program, and each one starts from the text
  // and position the previous case left.
  const degree_case cases[] = {
      {"25", 21}, {"0", 1},   {"123", 12}, {"99999", 21}, {"15", 15}, {"", 1},   {"07", 7},
      {" 7", 7},  {"7 ", 7},  {"-5", 1},   {"9", 9},      {"- 5", 1}, {"8", 8},  {" -5", 1},
      {"1,5", 1}, {"12", 12}, {",5", 1},   {"12ab", 12},  {"+5", 5},  {"00", 1}, {"21", 21},
  };
  // Each case runs a full Apply cycle, so this loop also repeats the wait-dialog hand-off 21 times
  // in one process.
  for (const degree_case& c : cases) {
    set_degree_text(c.text);
    EXPECT_EQ(c.position, scroll_position(p.scroll)) << "after text \"" << c.text << "\"";
    // The program moves the scroll bar but never rewrites the text, even when it reads a position
    // different from what the text says.
    EXPECT_EQ(c.text, window_text(p.edit)) << "the edit box keeps what was put in";
    const std::vector<viewer_call> made = apply_once();
    ASSERT_EQ(joined(six_calls), joined(names(made))) << "text \"" << c.text << "\"";
    EXPECT_TRUE(same_table(engine_table(subdivision_equidistant, c.position), made[2].table))
        << "Apply after text \"" << c.text << "\" passes degree " << c.position;
    EXPECT_EQ(c.text, window_text(p.edit)) << "Apply leaves the text";
    EXPECT_EQ(c.position, scroll_position(p.scroll)) << "Apply leaves the position";
  }
  exit_with_status_zero();
}

// Characters are posted one by one. After each, the barrier lets the edit box's change reach the
// scroll bar before both are read.
TEST_F(Runge, TypedDigitsFollowEachKeystrokeAndLettersAreRefused) {
  start();
  // Selecting all text first makes the typed '2' replace the starting "1" instead of being added
  // to it.
  PostMessageA(p.edit, EM_SETSEL, 0, -1);
  post_char(p.edit, '2');
  ASSERT_TRUE(p.barrier());
  EXPECT_EQ("2", window_text(p.edit));
  EXPECT_EQ(2, scroll_position(p.scroll));
  post_char(p.edit, '5');
  ASSERT_TRUE(p.barrier());
  EXPECT_EQ("25", window_text(p.edit));
  // "25" is above the top position, so the scroll bar stops at 21 while the text stays "25".
  EXPECT_EQ(21, scroll_position(p.scroll));
  // A letter, a minus sign, a period and a space are each refused. The text stays "25" and the
  // program keeps running.
  for (char letter : {'a', 'Z', '-', '.', ' '}) {
    post_char(p.edit, letter);
    ASSERT_TRUE(p.barrier());
    EXPECT_EQ("25", window_text(p.edit)) << "typed '" << letter << "'";
    EXPECT_TRUE(p.alive()) << "typed '" << letter << "'";
  }
  exit_with_status_zero();
}

// One scroll action and what it should leave in both the scroll bar and the edit box.
struct scroll_case {
  // An empty before_text means the case starts where the previous case left off, so the order of
  // the cases matters.
  std::string before_text;  // put into the edit box first, unless empty
  WORD action;
  WORD thumb;
  int32_t position;
  std::string text;
};

// Each scroll action sets both the scroll position and the edit text, within 1 to 21. For example,
// from "15", SB_PAGERIGHT gives 21 and SB_PAGELEFT gives 5.
TEST_F(Runge, ScrollActionsSetTheEditTextWithinOneToTwentyOne) {
  start();
  // SB_RIGHT and SB_LEFT jump to the ends. Line steps at an end stay there, and the thumb actions
  // take the posted thumb value.
  const scroll_case cases[] = {
      {"", SB_RIGHT, 0, 21, "21"},       {"", SB_LINERIGHT, 0, 21, "21"},
      {"", SB_LEFT, 0, 1, "1"},          {"", SB_LINELEFT, 0, 1, "1"},
      {"", SB_LINERIGHT, 0, 2, "2"},     {"15", SB_PAGERIGHT, 0, 21, "21"},
      {"15", SB_PAGELEFT, 0, 5, "5"},    {"", SB_PAGELEFT, 0, 1, "1"},
      {"25", SB_LINELEFT, 0, 21, "21"},  {"", SB_THUMBTRACK, 7, 7, "7"},
      {"", SB_THUMBTRACK, 21, 21, "21"}, {"", SB_THUMBPOSITION, 12, 12, "12"},
      {"", SB_THUMBTRACK, 1, 1, "1"},    {"", SB_THUMBPOSITION, 1, 1, "1"},
  };
  for (const scroll_case& c : cases) {
    // set_degree_text moves the scroll bar too, so a case with a before_text starts from that
    // text's position.
    if (!c.before_text.empty()) set_degree_text(c.before_text);
    post_scroll(p, c.action, c.thumb);
    ASSERT_TRUE(p.barrier());
    EXPECT_EQ(c.position, scroll_position(p.scroll))
        << "action " << c.action << " thumb " << c.thumb << " after \"" << c.before_text << "\"";
    EXPECT_EQ(c.text, window_text(p.edit))
        << "action " << c.action << " thumb " << c.thumb << " after \"" << c.before_text << "\"";
  }
  // After the scroll cases, a thumb position of 9 with Chebyshev must reach Apply: the table is
  // checked against engine_table(Chebyshev, 9).
  select(subdivision_chebyshev);
  post_scroll(p, SB_THUMBPOSITION, 9);
  ASSERT_TRUE(p.barrier());
  const std::vector<viewer_call> made = apply_once();
  ASSERT_EQ(joined(six_calls), joined(names(made)));
  EXPECT_TRUE(same_table(engine_table(subdivision_chebyshev, 9), made[2].table));
  exit_with_status_zero();
}

// 4. Keyboard ---------------------------------------------------------------------------------

TEST_F(Runge, TabMovesTheFocusInTemplateOrder) {
  // Waits for the initial focus first, because each Tab is posted to whatever window has the
  // focus.
  start();
  ASSERT_TRUE(wait_until(p, [&] { return p.focus() == p.apply; })) << "initial focus on Apply";
  // The expected focus after each Tab, starting from Apply. The fifth step returns to Exit, which
  // shows that the order wraps around.
  const HWND order[] = {p.exit, p.list, p.edit, p.apply, p.exit};
  const char* names_of[] = {"Exit", "list", "edit box", "Apply", "Exit"};
  for (size_t k = 0; k < std::size(order); ++k) {
    // The key goes to the currently focused control, as a keyboard would send it, so the dialog's
    // navigation decides the next focus.
    post_key(p.focus(), VK_TAB);
    ASSERT_TRUE(p.barrier());
    EXPECT_EQ(order[k], p.focus()) << "Tab number " << k + 1 << " should reach " << names_of[k];
  }
  exit_with_status_zero();
}

// Down and up arrows move the selection one item at a time, and Down on the last item stays there.
// The final Apply then runs the item the keys left selected.
TEST_F(Runge, ArrowKeysMoveTheListSelectionWhenTheListHasTheFocus) {
  start();
  select(subdivision_equidistant);
  // With lParam TRUE, wParam is the control to focus; posting it lets the dialog's own code move
  // the focus.
  PostMessageA(p.dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(p.list), TRUE);
  ASSERT_TRUE(p.barrier());
  ASSERT_EQ(p.list, p.focus());
  // Starting from item 0, the steps go to 1, then 2, stay at 2 because it is the last item, and go
  // back to 1.
  const struct {
    UINT key;
    int32_t selection;
  } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, {VK_UP, 1}};
  for (const auto& step : steps) {
    post_key(p.list, step.key);
    ASSERT_TRUE(p.barrier());
    EXPECT_EQ(step.selection, list_selection(p.list)) << "key " << step.key;
  }
  // Item 1 is Chebyshev at the starting degree 1, which is the table expected below.
  const std::vector<viewer_call> made = apply_once();
  ASSERT_EQ(joined(six_calls), joined(names(made)));
  EXPECT_TRUE(same_table(engine_table(subdivision_chebyshev, 1), made[2].table));
  exit_with_status_zero();
}

// The target is named by string and mapped to a handle after start(), because the handles exist
// only then.
struct key_case {
  const char* target;
  UINT key;
  bool applies;  // else it exits
};

// Enter on the edit box or the list, Enter or Space on Apply each start a run. Enter on Exit ends
// the program.
TEST_F(Runge, EnterAndSpaceClickTheFocusedOrDefaultButton) {
  start();
  select(subdivision_equidistant);
  // The Exit case must stay last, because it ends the process and later cases would have nothing
  // to act on.
  const key_case cases[] = {{"edit", VK_RETURN, true},
                            {"list", VK_RETURN, true},
                            {"apply", VK_RETURN, true},
                            {"apply", VK_SPACE, true},
                            {"exit", VK_RETURN, false}};
  // Focus is set through the dialog before each key, so the key is delivered to the control under
  // test.
  for (const key_case& c : cases) {
    const std::string target = c.target;
    HWND window = target == "edit"    ? p.edit
                  : target == "list"  ? p.list
                  : target == "apply" ? p.apply
                                      : p.exit;
    PostMessageA(p.dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
    ASSERT_TRUE(p.barrier());
    ASSERT_EQ(window, p.focus()) << "focus on " << target;
    if (c.applies) {
      const std::vector<viewer_call> made = apply_once([&] { post_key(window, c.key); });
      EXPECT_EQ(joined(six_calls), joined(names(made))) << "key " << c.key << " on " << target;
    } else {
      // Not run through apply_once: this key ends the process, so no wait dialog is expected.
      post_key(window, c.key);
      const auto code = p.wait_exit();
      ASSERT_TRUE(code.has_value()) << "key " << c.key << " on " << target << " should exit";
      EXPECT_EQ(0u, *code);
    }
  }
}

// The same as the Exit case of the previous test, but with Space, which presses a focused button.
TEST_F(Runge, SpaceOnExitEndsWithStatusZero) {
  start();
  PostMessageA(p.dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(p.exit), TRUE);
  ASSERT_TRUE(p.barrier());
  ASSERT_EQ(p.exit, p.focus());
  post_key(p.exit, VK_SPACE);
  const auto code = p.wait_exit();
  ASSERT_TRUE(code.has_value()) << "Space on Exit did not end the process";
  EXPECT_EQ(0u, *code);
}

// A degree of 13 is set first, so that any reset of the text or position by these actions would
// show.
TEST_F(Runge, EscAltF4AndTheCloseBoxDoNothing) {
  start();
  set_degree_text("13");
  struct {
    const char* name;
    std::function<void()> act;
  } actions[] = {
      {"Esc on Apply", [&] { post_key(p.apply, VK_ESCAPE); }},
      {"Esc on the edit box", [&] { post_key(p.edit, VK_ESCAPE); }},
      {"Alt+F4", [&] { post_system_key(p.dialog, VK_F4); }},
      {"close box", [&] { PostMessageA(p.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"WM_CLOSE", [&] { PostMessageA(p.dialog, WM_CLOSE, 0, 0); }},
  };
  // Each action is posted and followed by a barrier. A barrier that fails means the process ended,
  // which is reported with the action's name.
  for (const auto& a : actions) {
    a.act();
    // The later checks assume the program is still running, so a failure here stops the test.
    ASSERT_TRUE(p.barrier()) << a.name << " ended the process";
    EXPECT_TRUE(IsWindowVisible(p.dialog)) << a.name;
    EXPECT_EQ("13", window_text(p.edit)) << a.name;
    EXPECT_EQ(13, scroll_position(p.scroll)) << a.name;
  }
  EXPECT_TRUE(calls().empty()) << joined(names(calls()));
  exit_with_status_zero();
}

// 5. Unreadable degree texts -------------------------------------------------------------------

// The control that shows a message box's icon: a static one with SS_ICON.
HWND box_icon_control(HWND box) {
  // Walks the box's direct children in order and returns the first static control whose type bits
  // are SS_ICON, or null if there is none.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    // Class names are compared without regard to case.
    if (lstrcmpiA(name, "Static") != 0) continue;
    // SS_TYPEMASK isolates the static control's type from its other style bits.
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    return child;
  }
  return nullptr;
}

// Pixels of a screen rectangle, or of an icon drawn on a background of one colour.
std::vector<uint32_t> screen_pixels(const RECT& r) {
  // r is in screen coordinates. The result holds width*height pixels in rows from the top,
  // matching icon_on's layout.
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // The vector is sized first, because GetDIBits writes straight into its storage.
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Copies the screen area into a bitmap of this process, so it can be read back as a
  // device-independent bitmap.
  BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(dc, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so pixel (x, y) is at index y*width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // On a partial or failed read the result is empty, which the caller treats as an unreadable
  // screen.
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) !=
      height)
    pixels.clear();
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // Keeps only the colour bits, so the fourth byte of each 32-bit pixel plays no part in
  // comparisons.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// Draws the icon at (0, 0) at its default size over a fill of the background colour, and returns
// the pixels in the same layout and with the same masking as screen_pixels.
std::vector<uint32_t> icon_on(HICON icon, int width, int height, uint32_t background) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The background is in the 0x00RRGGBB layout read from a 32-bit DIB, while RGB() takes red,
  // green and blue apart, so each is shifted out.
  HBRUSH brush =
      CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // Width and height 0 with DI_NORMAL draw the icon at its default size, with transparent parts
  // showing the fill.
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // The result is not checked here. On failure the vector keeps its zeros and simply matches no
  // screen capture.
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// The box's icon control as it is on the screen against the system icons drawn here on the
// same background: icon handles belong to the process that loaded them.
testing::AssertionResult shows_stop_icon(HWND box) {
  // Checks whether the box shows the stop icon: first by the icon handle itself, then by comparing
  // the pixels on screen with each system icon drawn locally.
  HWND control = box_icon_control(box);
  if (control == nullptr) return testing::AssertionFailure() << "the box has no icon control";
  HICON shown = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
  // The quick path: the handle equals the shared stop icon as loaded in this process. Otherwise
  // the handle says nothing here, and the pixels decide.
  if (shown == LoadIcon(nullptr, IDI_HAND)) return testing::AssertionSuccess();
  RECT r{};
  GetWindowRect(control, &r);
  // The capture is clipped to the standard icon size, so it covers the same area the local
  // drawings fill.
  const int width = std::min<int>(r.right - r.left, GetSystemMetrics(SM_CXICON));
  const int height = std::min<int>(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
  r.right = r.left + width;
  r.bottom = r.top + height;
  const std::vector<uint32_t> on_screen = screen_pixels(r);
  if (on_screen.empty()) return testing::AssertionFailure() << "the screen cannot be read";
  // The top-left pixel is taken as the box's background colour, which the local drawings use as
  // their fill.
  const uint32_t background = on_screen[0];
  // The four message-box icons. A match with any icon other than the stop icon is reported by that
  // icon's name.
  const struct {
    LPCTSTR id;
    const char* name;
  } icons[] = {{IDI_HAND, "stop"},
               {IDI_ASTERISK, "information"},
               {IDI_EXCLAMATION, "exclamation"},
               {IDI_QUESTION, "question"}};
  // The first icon whose drawing equals the capture pixel for pixel decides. An icon that matches
  // none of them fails after the loop.
  for (const auto& icon : icons) {
    if (icon_on(LoadIcon(nullptr, icon.id), width, height, background) != on_screen) continue;
    // Pointers to resource IDs compare by value here, so this identifies the stop entry.
    if (icon.id == IDI_HAND) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the box shows the " << icon.name << " icon";
  }
  return testing::AssertionFailure() << "the box's icon is none of the system icons";
}

// Every traceback row stays on one line of a box on a 1024 x 768 screen, whose text may be
// about 840 pixels wide there (in the message font, which the box uses).
void expect_rows_fit(const std::string& shown) {
  // Measures the rows in the system's message font, the font a message box uses for its text.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // The first line is the error message, not a traceback row, so measurement starts after its
  // "\r\n".
  const size_t first_end = shown.find("\r\n");
  // Steps through the rows separated by "\r\n". The last row may have no line end, in which case
  // it runs to the end of the text.
  for (size_t row = first_end + 2; row < shown.size();) {
    size_t end = shown.find("\r\n", row);
    if (end == std::string::npos) end = shown.size();
    const std::string text = shown.substr(row, end - row);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: r.right becomes the width of the row on one line, with tabs
    // expanded as the box shows them.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    // 700 pixels is the limit each row must stay within.
    EXPECT_LE(r.right, 700) << "row too wide for a box at 1024 x 768: " << text;
    row = end + 2;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
}

// Each parameter is a text pasted over the whole degree text, which the program cannot read as a
// degree.
class UnreadableText : public Runge, public testing::WithParamInterface<std::string> {};

TEST_P(UnreadableText, ShowsTheErrorBoxAndEndsWithTheConversionStatus) {
  start();
  // A readable 7 is set first, so the test can show that the scroll bar still shows 7 after the
  // failed read.
  set_degree_text("7");
  ASSERT_EQ(7, scroll_position(p.scroll));
  const std::string text = GetParam();
  // The paste replaces the whole text, as a user's select-all and paste would, so the program
  // receives the text in one change.
  ASSERT_TRUE(post_paste(p.edit, text)) << "could not put the text on the clipboard";
  HWND box = p.wait_window(error_caption);
  ASSERT_NE(nullptr, box) << "no run-time error box for text of " << text.size() << " bytes";
  // The control with this ID inside the box holds the message text; the test waits until the box
  // has created it.
  HWND message = p.wait_control(box, 0xFFFF);
  ASSERT_NE(nullptr, message) << "the box shows no text";
  std::string shown;
  // The text is polled until it starts with "numlib", because it may be set after the control
  // appears. The result is left to the checks below.
  wait_until(p, [&] { return (shown = window_text(message)).rfind("numlib", 0) == 0; });
  const std::string first = std::string(error_line) + "\r\n";
  EXPECT_EQ(first, shown.substr(0, first.size())) << shown;
  // "Image" starts the column titles, and the remaining titles and the program's frames are
  // searched for after it.
  const size_t titles = shown.find("Image");
  EXPECT_NE(std::string::npos, titles) << shown;
  for (const char* title : {"PC", "Routine", "Line", "Source"}) {
    EXPECT_NE(std::string::npos, shown.find(title, titles)) << title << " in " << shown;
  }
  EXPECT_NE(std::string::npos, shown.find("runge.exe", titles))
      << "a frame of the program: " << shown;
  EXPECT_NE(std::string::npos, shown.find("degree_from_text", titles))
      << "the innermost routine is named where the debug information allows: " << shown;
  // The box has no owner window, yet the control dialog is disabled while it is open.
  EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER)) << "the box has no owner";
  EXPECT_FALSE(IsWindowEnabled(p.dialog)) << "task-modal: the control dialog is disabled";
  // The screen shows the icon once the box has painted it.
  testing::AssertionResult icon = testing::AssertionFailure();
  // Polled until a capture matches, because the box may not have painted its icon yet. The last
  // result is kept for the failure message.
  wait_until(p, [&] { return static_cast<bool>(icon = shows_stop_icon(box)); });
  EXPECT_TRUE(icon) << "MB_ICONHAND: the stop icon";
  EXPECT_TRUE(wait_until(p, [&] { return GetForegroundWindow() == box; }))
      << "MB_SETFOREGROUND: the box is the foreground window";
  expect_rows_fit(shown);
  // The failed read leaves the scroll bar where the readable 7 put it.
  EXPECT_EQ(7, scroll_position(p.scroll)) << "the scroll bar is not updated";
  HWND ok = p.wait_control(box, IDOK);
  ASSERT_NE(nullptr, ok) << "one OK button";
  // Only OK: a box with an IDCANCEL button would fail here.
  EXPECT_EQ(nullptr, GetDlgItem(box, IDCANCEL)) << "no other button";
  post_click(ok);
  // OK ends the process with the conversion status, and no viewer call is made before it.
  const auto code = p.wait_exit();
  ASSERT_TRUE(code.has_value()) << "OK did not end the process";
  EXPECT_EQ(status_conversion_error, *code) << std::hex << "exit status " << *code;
  EXPECT_TRUE(calls().empty()) << joined(names(calls()));
}

// Nine texts that are unreadable in different ways: letters, a sign after or between digits, a
// period, a leading tab.
INSTANTIATE_TEST_SUITE_P(Pasted, UnreadableText,
                         testing::Values("a", "1a", "5-", "--", "x9", "1.", "\t5", "5a", "A7"),
                         [](const auto& param_info) {
                           // Names are numbered, because the texts contain characters googletest
                           // does not accept in names.
                           return "case" + std::to_string(param_info.index);
                         });

// Microsoft's dbghelp reads no DWARF: with dbghelp left out, the image's own symbol table
// names the program's routines, innermost first.
TEST_F(Runge, TheSymbolTableNamesTheRoutinesWithoutDbghelp) {
  // The only option changed: routine names must come from the image's own symbol table.
  start_options options;
  options.traceback_without_dbghelp = true;
  start(options);
  // Pasting "a" is one of the unreadable texts, so it raises the same run-time error box.
  ASSERT_TRUE(post_paste(p.edit, "a")) << "could not put the text on the clipboard";
  HWND box = p.wait_window(error_caption);
  ASSERT_NE(nullptr, box);
  HWND message = p.wait_control(box, 0xFFFF);
  ASSERT_NE(nullptr, message);
  std::string shown;
  wait_until(p, [&] { return (shown = window_text(message)).rfind("numlib", 0) == 0; });
  // Only rows that begin with the program's image name are kept. Rows of other images may lack
  // routine names.
  std::vector<std::string> program_rows;
  // Starts after the first "\r\n", skipping the error line, just as expect_rows_fit does.
  for (size_t row = shown.find("\r\n") + 2; row < shown.size();) {
    size_t end = shown.find("\r\n", row);
    if (end == std::string::npos) end = shown.size();
    const std::string text = shown.substr(row, end - row);
    if (text.rfind("runge.exe", 0) == 0) program_rows.push_back(text);
    row = end + 2;
  }
  // At least three rows of the program are needed: the innermost routine and the two callers named
  // below.
  ASSERT_GE(program_rows.size(), 3u) << shown;
  EXPECT_NE(std::string::npos, program_rows[0].find("degree_from_text")) << shown;
  for (const char* routine : {"degree_edit_callback", "dialog_procedure"})
    EXPECT_NE(std::string::npos, shown.find(routine)) << routine << " in " << shown;
  for (const std::string& row : program_rows) {
    // Image, PC, Routine, Line, Source, separated by tabs.
    std::vector<std::string> fields;
    // Splits on runs of tabs, so empty columns vanish. A row "runge.exe\t\tPC\tR" gives the fields
    // runge.exe, PC and R, which makes fields[2] the routine.
    for (size_t at = 0; at < row.size();) {
      // If only tabs remain, the split stops there.
      const size_t start = row.find_first_not_of('\t', at);
      if (start == std::string::npos) break;
      // min() turns a missing final tab (npos) into the end of the row.
      const size_t end = std::min(row.find('\t', start), row.size());
      fields.push_back(row.substr(start, end - start));
      at = end;
    }
    ASSERT_GE(fields.size(), 3u) << row;
    // "Unknown" in the routine field means the symbol table gave no name for this frame of the
    // program.
    EXPECT_NE("Unknown", fields[2]) << "a frame of the program without a routine: " << row;
  }
  expect_rows_fit(shown);
  post_click(p.wait_control(box, IDOK));
  const auto code = p.wait_exit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(status_conversion_error, *code);
}

// 6. The viewer calls, the wait dialog, the tables ---------------------------------------------

TEST_F(Runge, OneApplyMakesTheSixViewerCallsWithTheDescriptorStates) {
  // A fixed setup of equidistant nodes at degree 10, so the recorded descriptors and the table can
  // be checked exactly.
  start();
  select(subdivision_equidistant);
  set_degree_text("10");

  HWND wait = open_wait([&] { post_click(p.apply); });
  ASSERT_NE(nullptr, wait);
  EXPECT_EQ("WAIT", window_text(wait));
  // While the wait dialog is open, only the first four calls are recorded. FAGLCLOSE and
  // agl_deallocate come after OK.
  EXPECT_EQ("agl_allocate FAGLSTARTWATCH FAGLSHOW FAGLNAME", joined(names(calls())))
      << "while the wait dialog is open";
  // Esc and the close box are ignored by the wait dialog.
  post_key(GetDlgItem(wait, 1), VK_ESCAPE);
  // Posted behind the Esc key, so one barrier covers both, and the dialog must still exist after
  // both have been handled.
  PostMessageA(wait, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(p.barrier());
  EXPECT_TRUE(IsWindow(wait)) << "Esc or the close box ended the wait dialog";
  EXPECT_FALSE(IsWindowEnabled(p.dialog));
  dismiss_wait(wait);
  // After the first run the recording holds exactly the six calls of that run.
  const std::vector<viewer_call> first = calls();
  ASSERT_EQ(joined(six_calls), joined(names(first)));

  // A second run on the same process; apply_once returns only its own six calls.
  const std::vector<viewer_call> second_only = apply_once();
  ASSERT_EQ(joined(six_calls), joined(names(second_only)));

  // The descriptor words recorded at agl_allocate. While the block is held, only base, offset and
  // flags are expected to differ from these.
  const descriptor_words idle{0, 8, 0, 0x0A000000u, 2, {2, 8, 1, 1000, 16, 1}};
  for (const auto* run : {&first, &second_only}) {
    const std::vector<viewer_call>& c = *run;
    const char* which = run == &first ? "first Apply" : "second Apply";
    // c[0] is the allocation: the byte count and the flags word it received.
    EXPECT_EQ(16000, c[0].number("bytes")) << which;
    EXPECT_EQ(0, c[0].number("flags")) << which;
    EXPECT_EQ(idle, c[0].words) << which << ": " << describe(c[0].words);
    // The block address is recorded as hex text at the deallocation and is parsed for the base
    // comparison.
    const uint64_t block = std::strtoull(c[5].text("block").c_str(), nullptr, 16);
    EXPECT_EQ(c[5].text("handed_out"), c[5].text("block")) << which << ": the block handed out";
    // The expected descriptor for the four middle calls: the idle words with this run's block as
    // base, offset -24 and the held flags.
    descriptor_words held = idle;
    held.base = block;
    held.offset = -24;
    held.flags = 0x0A000001u;
    // Calls 1 to 4 must see the same descriptor words, the same descriptor address and the same
    // status address as the first of them.
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(held, c[k].words) << which << " " << c[k].name << ": " << describe(c[k].words);
      EXPECT_EQ(c[0].text("desc"), c[k].text("desc")) << which << " " << c[k].name;
      EXPECT_EQ(c[1].text("status_at"), c[k].text("status_at")) << which << " " << c[k].name;
    }
    EXPECT_NE(0u, block) << which;
    EXPECT_EQ(2, c[5].number("flags")) << which << ": release flags";
    // 22 is the length of "Lagrange interpolation", the name decoded below.
    EXPECT_EQ(22, c[3].number("length")) << which;
    std::string name;
    const std::string hex = c[3].text("name");
    // The name is recorded as hex pairs; each pair of digits becomes one character.
    for (size_t k = 0; k + 1 < hex.size(); k += 2) {
      name += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    }
    EXPECT_EQ("Lagrange interpolation", name) << which;
    // The status at FAGLCLOSE is what the wait dialog's OK gave.
    EXPECT_EQ(1, c[4].number("status")) << which << ": the modal result at FAGLCLOSE";
    EXPECT_TRUE(same_table(engine_table(subdivision_equidistant, 10), c[2].table)) << which;
  }
  // The status is 0 at the first FAGLSTARTWATCH and still 1 at the second, so the value left by
  // the first run carries into the next hand-off.
  EXPECT_EQ(0, first[1].number("status")) << "the status starts at 0";
  EXPECT_EQ(1, second_only[1].number("status")) << "the status is not reset between hand-offs";

  EXPECT_EQ(0, list_selection(p.list));
  EXPECT_EQ("10", window_text(p.edit));
  EXPECT_EQ(10, scroll_position(p.scroll));
  exit_with_status_zero();
}

// Ten degrees from 1 to 21 for each node kind, all in one process, each checked bit for bit
// against the local engine.
TEST_F(Runge, TablesEqualTheEngineBitForBitForBothNodeKinds) {
  start();
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    select(type);
    // The degrees are set as text, and 21 is the top of the range, so each text's position equals
    // its degree.
    for (int32_t degree : {1, 2, 3, 5, 8, 10, 13, 16, 20, 21}) {
      set_degree_text(std::to_string(degree));
      const std::vector<viewer_call> made = apply_once();
      ASSERT_EQ(joined(six_calls), joined(names(made))) << "type " << type << " degree " << degree;
      EXPECT_TRUE(same_table(engine_table(type, degree), made[2].table))
          << "type " << type << " degree " << degree;
    }
  }
  exit_with_status_zero();
}

// 7. Soak ---------------------------------------------------------------------------------------

TEST_F(Runge, TwoHundredApplyCyclesKeepResourcesBounded) {
  // A fixed choice of Chebyshev at degree 5 keeps each cycle's work the same.
  start();
  select(subdivision_chebyshev);
  set_degree_text("5");
  // Warm up: the first runs load what stays loaded.
  for (int k = 0; k < 10; ++k) {
    // The warm-up runs use the full checks of open_wait and dismiss_wait before anything is
    // measured.
    HWND wait = open_wait([&] { post_click(p.apply); });
    ASSERT_NE(nullptr, wait);
    dismiss_wait(wait);
  }
  // The counts are taken after the warm-up, so what the first runs load stays out of the
  // comparison.
  const resource_counts before = measure(p);
  // The measured cycles use lighter waits: no owner check and no barrier, only the dialog ending
  // and the owner being enabled again.
  for (int k = 0; k < 200; ++k) {
    post_click(p.apply);
    HWND wait = p.wait_window("WAIT");
    ASSERT_NE(nullptr, wait) << "cycle " << k;
    // Control 1 of the wait dialog ends each run, as in dismiss_wait.
    post_click(p.wait_control(wait, 1));
    // Each cycle waits for both the end and the owner's re-enabling, so the next click cannot
    // reach a disabled dialog.
    ASSERT_TRUE(wait_until(p, [&] { return !IsWindow(wait) && IsWindowEnabled(p.dialog); }))
        << "cycle " << k;
  }
  const resource_counts after = measure(p);
  // The counts are printed in every run, so growth below the limits can still be seen in the log.
  std::printf(
      "soak: handles %lu -> %lu, GDI objects %lu -> %lu, USER objects %lu -> %lu, windows %d -> "
      "%d, "
      "private bytes %zu -> %zu, pagefile bytes %zu -> %zu\n",
      before.handles, after.handles, before.gdi_objects, after.gdi_objects, before.user_objects,
      after.user_objects, before.windows, after.windows, static_cast<size_t>(before.private_bytes),
      static_cast<size_t>(after.private_bytes), static_cast<size_t>(before.pagefile_bytes),
      static_cast<size_t>(after.pagefile_bytes));
  // Ten handles or objects of each kind are allowed across 200 cycles; steady growth per cycle
  // would pass these limits.
  EXPECT_LE(after.handles, before.handles + 10);
  EXPECT_LE(after.gdi_objects, before.gdi_objects + 10);
  EXPECT_LE(after.user_objects, before.user_objects + 10);
  // The number of windows must come back to exactly what it was: each cycle's wait dialog must be
  // gone.
  EXPECT_EQ(before.windows, after.windows);
  // One megabyte of growth is allowed for both private and pagefile bytes.
  EXPECT_LE(after.private_bytes, before.private_bytes + 1024 * 1024);
  EXPECT_LE(after.pagefile_bytes, before.pagefile_bytes + 1024 * 1024);
  exit_with_status_zero();
}

// 8. The real viewer ---------------------------------------------------------------------------

std::string window_titles(DWORD process_id) {
  // Collects the quoted titles of every top-level window of the process. It is used only to
  // explain a missing viewer window.
  struct search {
    DWORD id;
    std::string titles;
  } found{process_id, ""};
  // The lambda captures nothing, so it converts to the callback pointer EnumWindows needs. Its
  // state travels through the LPARAM.
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* f = reinterpret_cast<search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Windows of other processes are skipped; TRUE keeps the enumeration going.
        if (owner != f->id) return TRUE;
        char title[256] = "";
        GetWindowTextA(window, title, sizeof title);
        // Appends each title, quoted and led by a space, including empty titles.
        f->titles += std::string(" \"") + title + "\"";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.titles;
}

// With the real viewer, a window titled by the table's name opens during the run, and it is closed
// or hidden once the wait dialog's OK has been handled.
TEST_F(Runge, RealViewerShowsTheTableUntilOkInTheWaitDialog) {
  // The real viewer's build lives in its own directory. The test is skipped when that build's
  // program is absent.
  if (GetFileAttributesA((program_directory(viewer_library::real) + "\\runge.exe").c_str()) ==
      INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the real AView110.dll is not built";
  }
  start_options options;
  options.viewer = viewer_library::real;
  start(options);
  select(subdivision_equidistant);
  set_degree_text("10");
  HWND wait = open_wait([&] { post_click(p.apply); });
  ASSERT_NE(nullptr, wait);
  // The viewer may add its own name behind the table's.
  HWND viewer = p.wait_window("Lagrange interpolation", 10000, true);
  // The failure message lists the windows the program did show.
  ASSERT_NE(nullptr, viewer) << "no viewer window; the program's windows:" << window_titles(p.id());
  EXPECT_TRUE(IsWindowVisible(viewer));
  dismiss_wait(wait);
  // Either outcome counts: the window destroyed or only hidden.
  EXPECT_TRUE(wait_until(p, [&] { return !IsWindow(viewer) || !IsWindowVisible(viewer); }))
      << "OK in the wait dialog closes the viewer window";
  exit_with_status_zero();
}

// 9. Real input while the wait dialog is open ---------------------------------------------------

// Disabled owners drop real input: mouse clicks on the control dialog and key presses while
// the wait dialog is open change nothing and start nothing. The real click on OK comes through
// the same input queue behind them, so when the wait dialog is gone all of them were handled.
TEST_F(Runge, RealInputWhileTheWaitDialogIsOpenChangesNothing) {
  // Real mouse and keyboard input is tested here. The degree 7 is a known state that any input
  // reaching the dialog would change.
  start();
  set_degree_text("7");
  // The same input reaches the dialog when no run is on.
  ASSERT_TRUE(input_click(list_item_centre(p.list, 1)));
  // The proof that real input reaches the program at all. Without it, the later "nothing changed"
  // checks would prove nothing.
  ASSERT_TRUE(wait_until(p, [&] { return list_selection(p.list) == 1; }))
      << "a real click on Chebyshev did not select it: real input does not reach the program";
  // The selection and the list's top item are recorded before the run, to compare after the input
  // sent during it.
  const int32_t selection = list_selection(p.list);
  // The top index reveals a list that scrolled without changing its selection.
  const LRESULT top = SendMessageA(p.list, LB_GETTOPINDEX, 0, 0);

  // The run starts with a posted click, not real input, so only the input sent during it is under
  // test.
  HWND wait = open_wait([&] { post_click(p.apply); });
  ASSERT_NE(nullptr, wait);
  // Out of the way of the control dialog's controls.
  RECT dialog_rect{};
  // The wait dialog is moved to just right of the control dialog, so the clicks below land on the
  // control dialog's own controls.
  GetWindowRect(p.dialog, &dialog_rect);
  // SWP_NOACTIVATE moves the window without changing which window is active.
  SetWindowPos(wait, nullptr, dialog_rect.right + 20, dialog_rect.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The move is polled, because the window's position is read back from outside.
  ASSERT_TRUE(wait_until(p, [&] {
    RECT r{};
    GetWindowRect(wait, &r);
    return r.left >= dialog_rect.right;
  }));
  // Rectangles in screen coordinates, from which click points inside the scroll bar and the list
  // are taken.
  RECT scroll{};
  GetWindowRect(p.scroll, &scroll);
  RECT list_rect{};
  GetWindowRect(p.list, &list_rect);
  // One click on every kind of control: a button, list items, empty list space, a scroll arrow,
  // the trough, the edit box and Exit.
  const struct {
    const char* what;
    POINT at;
  } clicks[] = {
      {"Apply", centre_of(p.apply)},
      {"Equidistant", list_item_centre(p.list, 0)},
      {"Other", list_item_centre(p.list, 2)},
      {"the list below its items", {list_rect.left + 8, list_rect.bottom - 4}},
      {"the scroll bar's right arrow", {scroll.right - 4, (scroll.top + scroll.bottom) / 2}},
      {"the scroll bar's trough",
       {scroll.left + (scroll.right - scroll.left) * 3 / 4, (scroll.top + scroll.bottom) / 2}},
      {"the edit box", centre_of(p.edit)},
      {"Exit", centre_of(p.exit)},
  };
  // Each point must be on the control dialog or one of its children; otherwise the click would go
  // to another window and test nothing.
  for (const auto& c : clicks) {
    // The window under the point is what a real click would reach.
    HWND under = WindowFromPoint(c.at);
    EXPECT_TRUE(under == p.dialog || IsChild(p.dialog, under))
        << c.what << " is covered by another window";
    // input_click reports whether the system accepted the input, not whether the program acted on
    // it.
    EXPECT_TRUE(input_click(c.at)) << c.what;
  }
  // With the cursor on the control dialog; none of these keys ends the wait dialog.
  SetCursorPos(centre_of(p.edit).x, centre_of(p.edit).y);
  // Keys that would type, move the list or scroll bar, delete, or move the focus, each sent as a
  // real key press.
  for (const WORD key : {WORD{'9'}, WORD{VK_DOWN}, WORD{VK_UP}, WORD{VK_RIGHT}, WORD{VK_END},
                         WORD{VK_BACK}, WORD{VK_DELETE}, WORD{VK_TAB}, WORD{VK_NEXT}})
    EXPECT_TRUE(input_key(key)) << "key " << key;
  // None of the keys may close the wait dialog; only its OK button does.
  EXPECT_TRUE(IsWindow(wait)) << "the keys ended the wait dialog";

  // The OK button is clicked with real input too, so it queues behind the earlier input.
  HWND ok = p.wait_control(wait, 1);
  ASSERT_NE(nullptr, ok);
  // The centre of the button is clicked on the screen; the wait dialog was moved, so this is its
  // current position.
  ASSERT_TRUE(input_click(centre_of(ok)));
  ASSERT_TRUE(wait_until(p, [&] { return !IsWindow(wait); })) << "a real click on OK";
  ASSERT_TRUE(wait_until(p, [&] { return IsWindowEnabled(p.dialog) != FALSE; }));
  // After the barrier, anything left over from the input has been handled before the state is
  // compared.
  ASSERT_TRUE(p.barrier());
  EXPECT_EQ(selection, list_selection(p.list));
  // The top index must be unchanged: a click in the list's empty space or a key could scroll the
  // list without moving its selection.
  EXPECT_EQ(top, SendMessageA(p.list, LB_GETTOPINDEX, 0, 0)) << "the list scrolled";
  EXPECT_EQ("7", window_text(p.edit));
  EXPECT_EQ(7, scroll_position(p.scroll));
  // Exactly one run's six calls: none of the clicks on Apply or keys during the run started
  // another.
  EXPECT_EQ(joined(six_calls), joined(names(calls()))) << "one run, nothing more";
  EXPECT_EQ(nullptr, p.find_window("WAIT")) << "a second wait dialog";
  exit_with_status_zero();
}

// Two Apply clicks posted back to back: the second reaches the control dialog while the
// first run's wait dialog is open and must not start a run of its own.
TEST_F(Runge, TwoPostedApplyClicksOpenOneWaitDialog) {
  // Degree 3 with equidistant nodes; the run itself is not under test, only how many runs start.
  start();
  select(subdivision_equidistant);
  set_degree_text("3");
  // Both clicks are queued before the program handles either, so the second arrives while the
  // first run's wait dialog is open.
  post_click(p.apply);
  post_click(p.apply);
  // The first click's wait dialog; the barrier below makes sure the second click has been handled
  // too.
  HWND wait = p.wait_window("WAIT");
  ASSERT_NE(nullptr, wait);
  // Both clicks are handled once a message posted behind them is.
  ASSERT_TRUE(p.barrier());
  // Counts the process's top-level windows whose title is exactly "WAIT".
  int32_t waits = 0;
  struct search {
    DWORD id;
    int32_t* count;
  } s{p.id(), &waits};
  // A captureless lambda again; the count is passed through a pointer in the search struct.
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* f = reinterpret_cast<search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // A 16-byte buffer is enough to hold "WAIT", and a longer title is cut short, so it cannot
        // compare equal to "WAIT".
        char title[16] = "";
        GetWindowTextA(window, title, sizeof title);
        // Windows of other processes never count, even with the same title.
        if (owner == f->id && std::strcmp(title, "WAIT") == 0) ++*f->count;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  // Only one wait dialog may be open after both clicks.
  EXPECT_EQ(1, waits) << "wait dialogs open";
  // Only the first run's four calls so far, with no second allocation from the second click.
  EXPECT_EQ("agl_allocate FAGLSTARTWATCH FAGLSHOW FAGLNAME", joined(names(calls())));
  dismiss_wait(wait);
  // After OK, the recording holds exactly one run's six calls, and no second run followed.
  EXPECT_EQ(joined(six_calls), joined(names(calls()))) << "the second click started a run";
  EXPECT_EQ(nullptr, p.find_window("WAIT"));
  exit_with_status_zero();
}

}  // namespace
