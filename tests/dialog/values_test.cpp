// The layer's copy of the control values:
//  1. values set before the window exists reach the controls when it is created;
//  2. reading a shown dialog takes what the control shows;
//  3. setting reaches the control at once, or when the callback that set it returns;
//  4. no value the program gives to a control leads to a callback;
//  5. get_text blank-fills, set_text drops trailing blanks;
//  6. destruction copies the last values into the record before reason_destroyed.
#include <gtest/gtest.h>

#include "tests/dialog/dialog_test_support.h"

namespace {

// These are written by the callbacks below, so that tests can see what the callbacks observed
// while they ran.
std::string edit_text_at_init;
std::string edit_text_in_control_during_callback;
std::string edit_text_read_during_callback;
std::string edit_text_read_at_destruction;
// Starts at -1 so that a reason_destroyed callback that never ran stands out from a real position.
int32_t list_selection_at_destruction = -1;

// Logs every event. At reason_initialised it takes the text the edit window shows, not the
// record's value. At reason_destroyed it reads the record's edit text (8 characters) and the
// list's first selected position.
void init_probe(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  if (reason == reason_initialised)
    edit_text_at_init = window_text(control_window(dialog, edit_id));
  if (reason == reason_destroyed) {
    edit_text_read_at_destruction = read_text(dialog, edit_id, 8);
    list_selection_at_destruction = read_int(dialog, list_id, 1);
  }
}

// Sets values inside a callback and looks at the control before the callback returns.
void set_inside_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  // Logging first makes the click appear in callback_log.
  record_callback(dialog, id, reason);
  put_text(dialog, edit_id, "abc");
  set_int(dialog, scroll_id, 7, index_position);
  set_int(dialog, list_id, 2, 1);
  // Both are captured before the callback returns: the window still shows the old text while the
  // record already holds "abc".
  edit_text_in_control_during_callback = window_text(control_window(dialog, edit_id));
  edit_text_read_during_callback = read_text(dialog, edit_id, 4);
}

class DialogValues : public ::testing::Test {
 protected:
  // The record is filled before any window exists. The item count must be set before put_item,
  // because items are addressed from 1 up to the count and anything above it is refused.
  void SetUp() override {
    edit_text_at_init.clear();
    ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
    register_callback(f.record, control_template_id, init_probe);
    register_callback(f.record, edit_id, record_callback);
    register_callback(f.record, scroll_id, record_callback);
    // The list reports to the callback only for reason_changed.
    register_callback(f.record, list_id, record_callback, reason_changed);
    set_int(f.record, list_id, 3, index_item_count);
    put_item(f.record, list_id, 1, "Equidistant");
    put_item(f.record, list_id, 2, "Chebyshev");
    put_item(f.record, list_id, 3, "Other");
    set_int(f.record, scroll_id, 30, index_range_max);
    set_int(f.record, scroll_id, 1, index_small_step);
    put_text(f.record, edit_id, "1");
  }
  void show() {
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    ASSERT_NE(dialog_window(f.record), nullptr);
    // Draining the pending messages lets the initialised callback run before the test continues.
    ASSERT_TRUE(drain());
  }
  HWND control(int id) const { return control_window(f.record, id); }

  dialog_fixture f;
};

// nPage 10 and nMin 1 are not set in SetUp. The stored position 0 is shown as 1, and it is read
// back as 1 afterwards.
TEST_F(DialogValues, StoredValuesReachTheControlsBeforeTheInitialisedCallback) {
  EXPECT_EQ(dialog_window(f.record), nullptr);
  EXPECT_EQ(read_int(f.record, list_id, index_item_count), 3);
  show();
  HWND list = control(list_id);
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  const char* items[] = {"Equidistant", "Chebyshev", "Other"};
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, items[i]);
  }
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(control(scroll_id), SB_CTL, &info));
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, 30);
  EXPECT_EQ(info.nPage, 10u);
  EXPECT_EQ(info.nPos, 1) << "the stored position 0 is shown at the start";
  EXPECT_EQ(window_text(control(edit_id)), "1");
  // The edit already showed "1" inside the initialised callback, so stored values reach the
  // controls before that callback.
  EXPECT_EQ(edit_text_at_init, "1");
  // Filling the controls from stored values logs nothing beyond reason_initialised.
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{control_template_id, reason_initialised}}))
      << to_string(callback_log);
  EXPECT_EQ(read_int(f.record, scroll_id, index_position), 1);
}

// The changes are sent straight to the controls, so the record must read them from the window.
TEST_F(DialogValues, ReadingAShownDialogGivesWhatTheControlShows) {
  show();
  SendMessageA(control(edit_id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("42"));
  SendMessageA(control(list_id), LB_SETCURSEL, 1, 0);
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 9, 0};
  SetScrollInfo(control(scroll_id), SB_CTL, &info, TRUE);
  EXPECT_EQ(read_text(f.record, edit_id, 4), "42  ");
  // The zero-based selection 1 is read as the one-based position 2. Reading with no index gives
  // the same value as index 1.
  EXPECT_EQ(read_int(f.record, list_id, 1), 2);
  EXPECT_EQ(read_int(f.record, list_id), 2);
  EXPECT_EQ(read_int(f.record, scroll_id, index_position), 9);
  // "Chebyshev" has 9 characters and is blank-filled to the 10 asked for.
  EXPECT_EQ(read_item(f.record, list_id, 2, 10), "Chebyshev ");
}

TEST_F(DialogValues, SettingAShownDialogReachesTheControlAtOnceWithoutCallbacks) {
  show();
  callback_log.clear();
  EXPECT_TRUE(put_text(f.record, edit_id, "17"));
  EXPECT_EQ(window_text(control(edit_id)), "17");
  EXPECT_EQ(set_int(f.record, scroll_id, 12, index_position), dialog_true);
  EXPECT_EQ(GetScrollPos(control(scroll_id), SB_CTL), 12);
  // The one-based selection 3 shows as zero-based LB_GETCURSEL 2.
  EXPECT_EQ(set_int(f.record, list_id, 3, 1), dialog_true);
  EXPECT_EQ(SendMessageA(control(list_id), LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(put_item(f.record, list_id, 1, "First"));
  EXPECT_EQ(read_item(f.record, list_id, 1, 5), "First");
  ASSERT_TRUE(drain());
  // Only after draining is it certain that no program change queued a callback.
  EXPECT_TRUE(callback_log.empty()) << to_string(callback_log);
}

// Inside the callback, the edit window still shows "1", while reading the record gives "abc"
// padded to 4 characters. The window, scroll bar and list take the new values only after the
// callback returns.
TEST_F(DialogValues, SettingInsideACallbackReachesTheControlWhenTheCallbackReturns) {
  register_callback(f.record, apply_id, set_inside_callback);
  show();
  callback_log.clear();
  SendMessageA(control(apply_id), BM_CLICK, 0, 0);
  EXPECT_EQ(edit_text_in_control_during_callback, "1");
  EXPECT_EQ(edit_text_read_during_callback, "abc ") << "reading gives the value not yet shown";
  EXPECT_EQ(window_text(control(edit_id)), "abc");
  EXPECT_EQ(GetScrollPos(control(scroll_id), SB_CTL), 7);
  EXPECT_EQ(SendMessageA(control(list_id), LB_GETCURSEL, 0, 0), 1);
  ASSERT_TRUE(drain());
  // Only the click is logged; the three values set inside the callback raise no change callbacks.
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{apply_id, reason_clicked}}))
      << to_string(callback_log);
}

TEST_F(DialogValues, UserChangesCallBackAndProgramChangesDoNot) {
  show();
  callback_log.clear();
  HWND edit = control(edit_id);
  // Selecting all text first means the typed '7' replaces the "1" that SetUp stored.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_CHAR, '7', 1);
  EXPECT_EQ(read_text(f.record, edit_id, 2), "7 ");
  // The down key moves the list selection as a user would, which causes a list change.
  SendMessageA(control(list_id), WM_KEYDOWN, VK_DOWN, 1);
  put_text(f.record, edit_id, "8");
  set_int(f.record, list_id, 1, 1);
  ASSERT_TRUE(drain());
  // At least two events are expected, since the edit may report more than one change. Program
  // changes must add no entries.
  ASSERT_GE(callback_log.size(), 2u) << to_string(callback_log);
  EXPECT_EQ(callback_log[0], (callback_event{edit_id, reason_changed})) << to_string(callback_log);
  EXPECT_EQ(callback_log.back(), (callback_event{list_id, reason_changed}))
      << to_string(callback_log);
  for (const callback_event& e : callback_log)
    EXPECT_TRUE(e.id == edit_id || e.id == list_id) << to_string(callback_log);
  // After the user events are logged, one more put_text must leave the count unchanged.
  const std::size_t after_user = callback_log.size();
  put_text(f.record, edit_id, "9");
  ASSERT_TRUE(drain());
  EXPECT_EQ(callback_log.size(), after_user) << to_string(callback_log);
}

TEST_F(DialogValues, TextsAreBlankFilledAndLoseTrailingBlanks) {
  struct text_case {
    std::string given;
    int32_t buffer_length;
    std::string read;
    std::string shown;
  };
  // Reads are blank-filled or cut to buffer_length, while the window shows the text without
  // trailing blanks. For example, "abcdef" read into 3 characters gives "abc" but shows "abcdef".
  // Five blanks read into 2 characters give two blanks and show as "".
  const std::vector<text_case> cases = {
      {"ab", 6, "ab    ", "ab"},
      {"ab   ", 6, "ab    ", "ab"},
      {"  a b  ", 7, "  a b  ", "  a b"},
      {"abcdef", 3, "abc", "abcdef"},
      {"", 3, "   ", ""},
      {"     ", 2, "  ", ""},
  };
  // The same cases run before showing and again on the shown dialog, so that both the stored path
  // and the window path are checked.
  for (const bool shown : {false, true}) {
    if (shown) show();
    for (const text_case& c : cases) {
      SCOPED_TRACE("\"" + c.given + "\"" + (shown ? " on a shown dialog" : " before showing"));
      ASSERT_TRUE(put_text(f.record, edit_id, c.given));
      EXPECT_EQ(read_text(f.record, edit_id, c.buffer_length), c.read);
      if (shown) {
        EXPECT_EQ(window_text(control(edit_id)), c.shown);
      }
    }
  }
  // A negative length and null pointers are refused; reading with length 0 gives an empty string.
  EXPECT_EQ(set_text(f.record, edit_id, "x", -1), dialog_false);
  EXPECT_EQ(set_text(f.record, edit_id, nullptr, 3), dialog_false);
  EXPECT_EQ(get_text(f.record, edit_id, nullptr, 3), dialog_false);
  EXPECT_EQ(read_text(f.record, edit_id, 0), "");
}

TEST_F(DialogValues, ListItemsAreAddressedFromOneAndTheCountResetsThem) {
  EXPECT_EQ(read_item(f.record, list_id, 3, 6), "Other ");
  // Items are addressed from 1 to the count, so 0 and 4 are both out of range.
  EXPECT_EQ(read_item(f.record, list_id, 0), "<false>");
  EXPECT_EQ(read_item(f.record, list_id, 4), "<false>");
  EXPECT_FALSE(put_item(f.record, list_id, 4, "Fourth"));
  EXPECT_EQ(set_int(f.record, list_id, 4, 1), dialog_false) << "no item 4 to select";
  EXPECT_EQ(set_int(f.record, list_id, -1, index_item_count), dialog_false);
  EXPECT_EQ(set_int(f.record, list_id, 2, 1), dialog_true);
  EXPECT_EQ(read_int(f.record, list_id, 1), 2);
  EXPECT_EQ(read_int(f.record, list_id, 2), 0) << "no second selected item";
  // Setting the count to 2 replaces the items with blank ones and clears the selection, and the
  // shown list has 2 entries.
  EXPECT_EQ(set_int(f.record, list_id, 2, index_item_count), dialog_true);
  EXPECT_EQ(read_int(f.record, list_id, 1), 0) << "new items are not selected";
  EXPECT_EQ(read_item(f.record, list_id, 1, 3), "   ");
  show();
  EXPECT_EQ(SendMessageA(control(list_id), LB_GETCOUNT, 0, 0), 2);
}

TEST(DialogValuesMultiple, TheKthSelectedPositionOfAMultipleSelectionList) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(classic_template_id, f.record), dialog_true);
  set_int(f.record, multi_list_id, 5, index_item_count);
  ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
  HWND list = control_window(f.record, multi_list_id);
  // Zero-based items 4, 1 and 2 are selected in that order.
  for (const int i : {4, 1, 2}) SendMessageA(list, LB_SETSEL, TRUE, i);
  // Index k gives the one-based position of the kth selected item in ascending order: 2, 3, 5. A
  // fourth selected item does not exist, so k = 4 gives 0.
  EXPECT_EQ(read_int(f.record, multi_list_id, 1), 2);
  EXPECT_EQ(read_int(f.record, multi_list_id, 2), 3);
  EXPECT_EQ(read_int(f.record, multi_list_id, 3), 5);
  EXPECT_EQ(read_int(f.record, multi_list_id, 4), 0);
  EXPECT_EQ(read_int(f.record, multi_list_id, index_item_count), 5);
}

// The user types "42" and selects zero-based item 2. Exit then ends the dialog by its default
// event.
TEST_F(DialogValues, DestructionCopiesTheLastValuesBeforeTheDestroyedCallback) {
  show();
  HWND edit = control(edit_id);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_CHAR, '4', 1);
  SendMessageA(edit, WM_CHAR, '2', 1);
  SendMessageA(control(list_id), LB_SETCURSEL, 2, 0);
  callback_log.clear();
  SendMessageA(control(exit_id), BM_CLICK, 0, 0);  // no routine: the default ends the dialog
  ASSERT_TRUE(pump_until([&] { return dialog_window(f.record) == nullptr; }));
  // The destroyed callback read "42" padded to 8 characters and one-based selection 3, so the
  // values were copied into the record before it ran.
  EXPECT_EQ(edit_text_read_at_destruction, "42      ");
  EXPECT_EQ(list_selection_at_destruction, 3);
  ASSERT_FALSE(callback_log.empty());
  EXPECT_EQ(callback_log.back(), (callback_event{control_template_id, reason_destroyed}))
      << to_string(callback_log);
  // The record keeps them, and a second run starts from them.
  EXPECT_EQ(read_text(f.record, edit_id, 3), "42 ");
  // A second show starts from the copied values: "42" and selection 2.
  ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
  EXPECT_EQ(window_text(control(edit_id)), "42");
  EXPECT_EQ(SendMessageA(control(list_id), LB_GETCURSEL, 0, 0), 2);
}

}  // namespace
