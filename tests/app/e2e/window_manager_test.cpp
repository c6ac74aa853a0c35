// runge.exe under a window manager: the test's own session runs openbox beside its Xvfb and
// answers, on standard input, what only the X server knows: which window has the keyboard
// focus, and key presses that go where that focus is (tools/wine-exec). Posted messages and
// the system's input queue would reach the control dialog whichever window has the focus.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver.h"

namespace {

using namespace e2e;

// One request to the session ("focus", "key Tab"); its answer line.
std::string ask_session(const std::string& request) {
  std::printf("@x %s\n", request.c_str());
  std::fflush(stdout);
  char answer[256] = "";
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) return "(no answer)";
  std::string text = answer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The title of the window that has the X server's keyboard focus.
std::string x_focus() {
  return ask_session("focus");
}

int control_id(HWND control) {
  return control != nullptr ? GetDlgCtrlID(control) : 0;
}

TEST(UnderAWindowManager, AfterApplyAndOkTheControlDialogIsActiveAndTakesTab) {
  if (std::getenv("RUNGE_TEST_WM_SESSION") == nullptr)
    GTEST_SKIP() << "runs only in a session of its own with a window manager";
  start_options options;
  options.viewer = viewer_library::real;
  options.window_manager = true;
  program p;
  std::string failure;
  ASSERT_TRUE(p.start(options, failure)) << failure;
  std::string focus;
  ASSERT_TRUE(wait_until(p, [&] { return (focus = x_focus()) == "Runge example"; }))
      << "the window manager did not focus the control dialog; the focus is on " << focus;

  post_list_click(p.list, 0);
  ASSERT_TRUE(replace_text(p.edit, "10"));
  ASSERT_TRUE(p.barrier());
  // Keys a user presses: the window manager gives the windows they open the focus (the
  // viewer, then the wait dialog). Enter clicks the default button, Apply.
  ask_session("key Return");
  HWND wait = p.wait_window("WAIT");
  ASSERT_NE(nullptr, wait);
  HWND viewer = p.wait_window("Lagrange interpolation", 10000, true);
  ASSERT_NE(nullptr, viewer);
  ASSERT_TRUE(wait_until(p, [&] { return (focus = x_focus()) == "WAIT"; }))
      << "the wait dialog did not get the focus; it is on " << focus;

  // OK is the wait dialog's default button: Enter where the focus is ends it.
  ask_session("key Return");
  ASSERT_TRUE(wait_until(p, [&] { return !IsWindow(wait) && !IsWindow(viewer); }))
      << "Enter in the wait dialog did not end it and close the viewer";
  EXPECT_TRUE(wait_until(p, [&] { return (focus = x_focus()) == "Runge example"; }))
      << "after OK the focus is on " << focus << ", not on the control dialog";
  EXPECT_EQ(p.dialog, GetForegroundWindow());

  HWND before = p.focus();
  ASSERT_TRUE(IsChild(p.dialog, before)) << "no control of the control dialog has the focus";
  HWND next = GetNextDlgTabItem(p.dialog, before, FALSE);
  ask_session("key Tab");
  EXPECT_TRUE(wait_until(p, [&] { return p.focus() == next; }))
      << "Tab did not move the focus from control " << control_id(before) << " to "
      << control_id(next) << "; it is on " << control_id(p.focus());

  post_click(p.exit);
  const auto code = p.wait_exit();
  ASSERT_TRUE(code.has_value()) << "Exit did not end the program";
  EXPECT_EQ(0u, *code);
}

}  // namespace
