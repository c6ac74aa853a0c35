// Push buttons, the default push-button routine, ignored commands, the keyboard handling
// of the active modeless dialog, window ownership and release.
#include <gtest/gtest.h>

#include "tests/dialog/dialog_test_support.h"

namespace {

class DialogEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every later call in these tests takes the record, so a failed dialog_init ends the test here
    // instead of going on with a record that holds nothing.
    ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
    // Registering on the template id sends the dialog's own events to callback_log, such as
    // {control_template_id, reason_destroyed} when the window ends.
    register_callback(f.record, control_template_id, record_callback);
    // The three list items leave room for the two Down presses in ArrowKeysMoveTheListSelection.
    set_int(f.record, list_id, 3, index_item_count);
    set_int(f.record, scroll_id, 30, index_range_max);
  }
  void show() {
    // The keyboard handling only serves the active modeless dialog, so show() waits for activation
    // before any key is posted.
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == window(); }))
        << "the dialog never became the active window";
    ASSERT_TRUE(drain());
    // Clearing after the drain keeps events from showing the dialog out of the tests'
    // expectations.
    callback_log.clear();
  }
  HWND window() const { return dialog_window(f.record); }
  HWND control(int id) const { return control_window(f.record, id); }
  // Presses a key on the control that has the focus, through the program's loop.
  void press(UINT key) {
    // Posting to the focused control sends the key through pump_until's loop and the layer's
    // keyboard handling, as a real key would. The drain finishes the key before the next press
    // looks at GetFocus().
    post_key(GetFocus(), key);
    ASSERT_TRUE(drain());
  }

  dialog_fixture f;
};

TEST_F(DialogEvents, PushButtonsAreClickedByMouseSpaceAndEnter) {
  register_callback(f.record, apply_id, record_callback);
  register_callback(f.record, exit_id, record_callback);
  show();
  struct click_case {
    const char* name;
    int tabs;  // Tab presses from Apply before the key
    UINT key;  // 0: a mouse click on the focused button
    int32_t clicked;
  };
  const std::vector<click_case> cases = {
      {"Enter at the start: the default button", 0, VK_RETURN, apply_id},
      {"Space on Apply", 0, VK_SPACE, apply_id},
      {"Enter on Exit, which has the focus", 1, VK_RETURN, exit_id},
      {"Space on Exit", 1, VK_SPACE, exit_id},
      {"Enter in the list", 2, VK_RETURN, apply_id},
      {"Enter in the edit box", 3, VK_RETURN, apply_id},
      {"mouse on Exit", 1, 0, exit_id},
  };
  for (const click_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to Apply the way a user gets there, so that the default button is Apply again.
    for (int i = 0; i < 4 && GetFocus() != control(apply_id); ++i) press(VK_TAB);
    ASSERT_EQ(GetFocus(), control(apply_id));
    // One Tab lands on Exit, two on the list and three on the edit box, which matches the tabs
    // column.
    for (int i = 0; i < c.tabs; ++i) press(VK_TAB);
    callback_log.clear();
    if (c.key == 0) {
      // BM_CLICK goes straight to the button and skips the keyboard handling, the way a mouse
      // click does.
      SendMessageA(GetFocus(), BM_CLICK, 0, 0);
    } else {
      press(c.key);
    }
    ASSERT_TRUE(drain());
    // Each case gives exactly one click. Enter in the list or the edit box goes to the default
    // button, Apply.
    EXPECT_EQ(callback_log, (std::vector<callback_event>{{c.clicked, reason_clicked}}))
        << to_string(callback_log);
  }
  // Both buttons have routines, so no click ended the dialog.
  EXPECT_NE(window(), nullptr);
}

TEST_F(DialogEvents, APushButtonWithoutRoutineEndsTheDialog) {
  register_callback(f.record, apply_id, record_callback);
  show();
  HWND old = window();
  // Exit has no routine of its own, so its click runs the default routine. That routine ends the
  // dialog and logs only the template's destroyed event.
  SendMessageA(control(exit_id), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{control_template_id, reason_destroyed}}))
      << to_string(callback_log);
  tagMSG msg{};
  // With the only modeless dialog gone, even an empty message is refused.
  EXPECT_EQ(dialog_message_test(msg), dialog_false) << "no modeless dialog is left";
}

TEST_F(DialogEvents, CancelAndUnknownCommandsAreIgnoredWithoutControlTwo) {
  show();
  // The control template has no control with id 2. Esc, the close box, Alt+F4 and commands with
  // any id, known or not, therefore find nothing to click, and the window stays with an empty log.
  post_key(control(apply_id), VK_ESCAPE);
  PostMessageA(window(), WM_CLOSE, 0, 0);
  post_alt_f4(window());
  PostMessageA(window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  for (const int id : {IDOK, IDCANCEL, 4242, -1})
    PostMessageA(window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(IsWindow(window()));
  EXPECT_TRUE(callback_log.empty()) << to_string(callback_log);
}

TEST(DialogCancel, EscCloseBoxAndAltF4AskForControlTwo) {
  struct cancel_case {
    const char* name;
    void (*send)(HWND dialog);
  };
  const std::vector<cancel_case> cases = {
      {"Esc", [](HWND d) { post_key(GetDlgItem(d, IDCANCEL), VK_ESCAPE); }},
      {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](HWND d) { post_alt_f4(d); }},
  };
  for (const cancel_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every route ends the dialog, so each case needs a new record. The fixture lives inside the
    // loop for that reason.
    dialog_fixture f;
    ASSERT_EQ(dialog_init(classic_template_id, f.record), dialog_true);
    register_callback(f.record, classic_template_id, record_callback);
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    HWND dialog = dialog_window(f.record);
    ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == dialog; }));
    c.send(dialog);
    ASSERT_TRUE(pump_until([&] { return dialog_window(f.record) == nullptr; }))
        << "the Cancel button's default routine did not end the dialog";
    // Only the last event is checked, because set-up events may come before it.
    EXPECT_EQ(callback_log.back(), (callback_event{classic_template_id, reason_destroyed}));
  }
}

TEST_F(DialogEvents, TabMovesTheFocusInTemplateOrderStartingAtApply) {
  show();
  EXPECT_EQ(GetFocus(), control(apply_id));
  // Four Tabs from Apply go round the whole ring and come back to Apply.
  for (const int id : {exit_id, list_id, edit_id, apply_id}) {
    press(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  BYTE keys[256];
  GetKeyboardState(keys);
  // A posted Tab carries no Shift. Setting the thread's key state makes the keyboard handling see
  // Shift held, and clearing it afterwards keeps later presses plain.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  press(VK_TAB);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), edit_id) << "Shift+Tab goes back";
}

TEST_F(DialogEvents, ArrowKeysMoveTheListSelection) {
  // The reason argument limits this routine to reason_changed, so the list's other events are not
  // logged.
  register_callback(f.record, list_id, record_callback, reason_changed);
  show();
  press(VK_TAB);
  press(VK_TAB);
  ASSERT_EQ(GetDlgCtrlID(GetFocus()), list_id);
  press(VK_DOWN);
  const int32_t first = read_int(f.record, list_id, 1);
  // The first Down is not assumed to give item 1 exactly. The later steps are checked relative to
  // it.
  EXPECT_GE(first, 1);
  press(VK_DOWN);
  EXPECT_EQ(read_int(f.record, list_id, 1), first + 1);
  press(VK_UP);
  EXPECT_EQ(read_int(f.record, list_id, 1), first);
  ASSERT_FALSE(callback_log.empty());
  EXPECT_EQ(callback_log.back(), (callback_event{list_id, reason_changed}));
}

TEST_F(DialogEvents, KeyboardHandlingOnlyForAnActiveModelessDialog) {
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_TAB;
  // msg.hwnd is still null here, and with nothing shown the test gives false before it looks at
  // the message.
  EXPECT_EQ(dialog_message_test(msg), dialog_false) << "nothing is shown yet";
  show();
  msg.hwnd = GetFocus();
  // True means the Tab was handled there and then, and the focus moved from Apply to Exit.
  EXPECT_EQ(dialog_message_test(msg), dialog_true);
  EXPECT_EQ(GetFocus(), control(exit_id));
}

TEST_F(DialogEvents, WithoutParentTheDialogIsTopLevelWithParentItIsOwned) {
  show();
  EXPECT_EQ(GetWindow(window(), GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(window(), GA_PARENT), GetDesktopWindow());
  // The child fixture is declared after f, so it is destroyed first, while its owner still exists.
  dialog_fixture child;
  ASSERT_EQ(dialog_init(wait_template_id, child.record), dialog_true);
  ASSERT_EQ(show_modeless(child.record, SW_SHOWNORMAL, f.record), dialog_true);
  EXPECT_EQ(GetWindow(dialog_window(child.record), GW_OWNER), window());
}

TEST_F(DialogEvents, AReleasedRecordOwnsNoWindowAndItsWindowReachesNothing) {
  register_callback(f.record, apply_id, record_callback);
  show();
  HWND old = window();
  HWND apply = control(apply_id);
  // After release, state is null. The window stays open, but none of its events reach a routine,
  // set_int fails and dialog_window gives null.
  EXPECT_EQ(dialog_release(f.record), dialog_true);
  EXPECT_EQ(f.record.state, nullptr);
  EXPECT_TRUE(IsWindow(old)) << "release does not touch the window";
  SendMessageA(apply, BM_CLICK, 0, 0);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(IsWindow(old));
  // The fixture no longer knows this window, so the test destroys it by hand.
  DestroyWindow(old);
  EXPECT_TRUE(callback_log.empty()) << to_string(callback_log);
  EXPECT_EQ(set_int(f.record, scroll_id, 1), dialog_false);
  EXPECT_EQ(dialog_window(f.record), nullptr);
}

}  // namespace

namespace {

// A routine may release its own record; the layer keeps what it still uses until the
// callback is over.
void release_own_record(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  // The event is logged before the release, so each case leaves exactly one event.
  dialog_release(dialog);
}

TEST(DialogRelease, ARoutineMayReleaseItsOwnRecord) {
  struct release_case {
    const char* name;
    int32_t id;  // where the releasing routine is registered
    int32_t reason;
    bool exit_ends_window;  // false once the record is gone: the window reaches nothing
  };
  for (const release_case c : {release_case{"on a click", apply_id, reason_clicked, false},
                               {"on destruction", control_template_id, reason_destroyed, true},
                               {"while set up", control_template_id, reason_initialised, false}}) {
    SCOPED_TRACE(c.name);
    dialog_fixture f;
    ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
    ASSERT_EQ(register_callback(f.record, c.id, release_own_record, c.reason), dialog_true);
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    // The window is found by its title. In the set-up case the record has already been released
    // here, so dialog_window would give null.
    HWND window = FindWindowA(nullptr, "Runge example");
    ASSERT_NE(window, nullptr);
    SendMessageA(GetDlgItem(window, apply_id), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(window, exit_id), BM_CLICK, 0, 0);
    ASSERT_TRUE(drain());
    // After a release on a click, Exit reaches nothing and the window stays. After a release on
    // destruction, Exit's default routine has already ended the window. After a release during
    // set-up, neither click reaches anything.
    EXPECT_EQ(IsWindow(window) == FALSE, c.exit_ends_window);
    if (IsWindow(window)) DestroyWindow(window);
    EXPECT_EQ(f.record.state, nullptr);
    EXPECT_EQ(callback_log, (std::vector<callback_event>{{c.id, c.reason}}))
        << to_string(callback_log);
    callback_log.clear();
  }
}

}  // namespace
