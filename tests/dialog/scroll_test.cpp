// The scroll bar: positions clamped to what a proportional thumb can show, and scroll
// actions computed from the layer's copy, with an edit box and a scroll bar kept in step
// the way the program's control dialog does it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dialog/dialog_test_support.h"

namespace {

// The edit box drives the scroll bar: the first two characters as a number, no checks.
void edit_follows(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  char buffer[256];
  get_text(dialog, edit_id, buffer, 256);
  int32_t value = 0;
  // Only the first two characters count, and non-digits are skipped. For example, "25" gives
  // 2·10+5 = 25, "5" gives 5 and "99" gives 99, and set_int then clamps the shown position.
  for (int i = 0; i < 2; ++i)
    if (buffer[i] >= '0' && buffer[i] <= '9') value = value * 10 + (buffer[i] - '0');
  set_int(dialog, scroll_id, value, index_position);
}

// The scroll bar drives the edit box.
void scroll_follows(dialog_record& dialog, const int32_t& id, const int32_t& reason) {
  record_callback(dialog, id, reason);
  int32_t position = 0;
  get_int(dialog, scroll_id, position, index_position);
  const std::string text = std::to_string(position);
  // In ScrollActionsMoveFromTheCopyClampAndCallBackOnce the log after a scroll holds only the
  // scroll event, so this set_text adds no logged edit event.
  set_text(dialog, edit_id, text.data(), static_cast<int32_t>(text.size()));
}

class DialogScrollBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dialog_init(control_template_id, f.record), dialog_true);
    register_callback(f.record, edit_id, edit_follows);
    register_callback(f.record, scroll_id, scroll_follows);
    // All the expected numbers fit a page of 10 with a minimum of 1. The highest shown position is
    // then 30 − 10 + 1 = 21, and page right from 5 reaches 15.
    set_int(f.record, scroll_id, 30, index_range_max);
    // The edit box starts at "1". TheEndOfScrollingCallsNothing relies on this text to show that
    // nothing rewrote the box.
    put_text(f.record, edit_id, "1");
    ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
    ASSERT_TRUE(drain());
    callback_log.clear();
  }
  HWND bar() const { return control_window(f.record, scroll_id); }
  std::string edit_text() const { return window_text(control_window(f.record, edit_id)); }
  void scroll(int request, int position = 0) {
    // This is the message a horizontal scroll bar sends its parent: the request in the low word,
    // the thumb position in the high word and the bar's handle in lParam.
    SendMessageA(dialog_window(f.record), WM_HSCROLL, MAKEWPARAM(request, position),
                 reinterpret_cast<LPARAM>(bar()));
  }
  void type(const std::string& text) {
    HWND edit = control_window(f.record, edit_id);
    // Selecting everything first makes the typed characters replace the old text. Each character
    // is a change of its own, so "25" logs two edit events.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char c : text) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  }

  dialog_fixture f;
};

TEST_F(DialogScrollBar, PositionsAreShownWithinOneToTwentyOne) {
  for (const int32_t given : {-5, 0, 1, 2, 15, 20, 21, 22, 25, 30, 31, 1000}) {
    ASSERT_EQ(set_int(f.record, scroll_id, given, index_position), dialog_true);
    // Values below 1 read as 1 and values above 21 read as 21. Setting positions from code logs no
    // callback.
    EXPECT_EQ(read_int(f.record, scroll_id, index_position), std::clamp(given, 1, 21))
        << "position " << given;
  }
  EXPECT_TRUE(callback_log.empty()) << to_string(callback_log);
}

TEST_F(DialogScrollBar, ScrollActionsMoveFromTheCopyClampAndCallBackOnce) {
  struct scroll_case {
    const char* name;
    int32_t start;  // the layer's copy before the action
    int request;
    int thumb;  // the thumb position the message carries
    int32_t shown;
  };
  const std::vector<scroll_case> cases = {
      {"line right", 7, SB_LINERIGHT, 0, 8},
      {"line left", 7, SB_LINELEFT, 0, 6},
      {"line left at the start", 1, SB_LINELEFT, 0, 1},
      {"line right at the end", 21, SB_LINERIGHT, 0, 21},
      {"page right", 5, SB_PAGERIGHT, 0, 15},
      {"page right in the trough at 15", 15, SB_PAGERIGHT, 0, 21},
      {"page left", 15, SB_PAGELEFT, 0, 5},
      {"page left near the start", 5, SB_PAGELEFT, 0, 1},
      {"to the start", 10, SB_LEFT, 0, 1},
      {"to the end", 10, SB_RIGHT, 0, 21},
      {"thumb tracking", 3, SB_THUMBTRACK, 12, 12},
      {"thumb released at the right", 3, SB_THUMBPOSITION, 21, 21},
      {"thumb released at the left", 15, SB_THUMBPOSITION, 1, 1},
      {"line left from a copy beyond the thumb", 25, SB_LINELEFT, 0, 21},
      {"line left from a copy below the range", -4, SB_LINELEFT, 0, 1},
  };
  for (const scroll_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start beyond 21, such as 25, stays in the layer's copy and is not read back, so the action
    // computes from it. For example, 25 − 1 = 24 is shown as 21, and −4 − 1 = −5 is shown as 1.
    set_int(f.record, scroll_id, c.start, index_position);
    callback_log.clear();
    scroll(c.request, c.thumb);
    EXPECT_EQ(GetScrollPos(bar(), SB_CTL), c.shown);
    // The edit box shows the clamped position because scroll_follows reads it back with get_int.
    EXPECT_EQ(edit_text(), std::to_string(c.shown));
    EXPECT_EQ(callback_log, (std::vector<callback_event>{{scroll_id, reason_changed}}))
        << to_string(callback_log);
  }
}

TEST_F(DialogScrollBar, TheEndOfScrollingCallsNothing) {
  set_int(f.record, scroll_id, 9, index_position);
  // SB_ENDSCROLL only ends a scroll, so the position stays 9. The edit box keeps "1" because
  // set_int calls no routine.
  scroll(SB_ENDSCROLL);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(callback_log.empty()) << to_string(callback_log);
  EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 9);
  EXPECT_EQ(edit_text(), "1");
}

TEST_F(DialogScrollBar, ATypedValueBeyondTheThumbIsKeptInTheCopy) {
  // edit_follows sets 25. The bar shows 21, and the copy keeps 25 because nothing has read it
  // since.
  type("25");
  ASSERT_TRUE(drain());
  EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 21);
  EXPECT_EQ(edit_text(), "25") << "the edit box keeps what was typed";
  EXPECT_EQ(callback_log,
            (std::vector<callback_event>{{edit_id, reason_changed}, {edit_id, reason_changed}}))
      << to_string(callback_log);
  callback_log.clear();
  // From the copy, 25 - 1 = 24, shown as 21; from the control it would have been 20.
  scroll(SB_LINELEFT);
  EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 21);
  EXPECT_EQ(edit_text(), "21");
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{scroll_id, reason_changed}}))
      << to_string(callback_log);
  // Reading refreshed the copy: the next step starts from 21.
  scroll(SB_LINELEFT);
  EXPECT_EQ(edit_text(), "20");
}

TEST_F(DialogScrollBar, TypedValuesMoveTheThumbWithoutCallingTheScrollBack) {
  struct typed_case {
    const char* text;
    int32_t shown;
  };
  // "0" is clamped up to 1 and "99" down to 21. The empty case clears the box, and the position
  // ends at 1.
  for (const typed_case c : {typed_case{"12", 12}, {"0", 1}, {"5", 5}, {"99", 21}, {"", 1}}) {
    SCOPED_TRACE(c.text);
    type(c.text);
    // No character was sent for the empty case, so WM_CLEAR deletes the selection that type()
    // made.
    if (*c.text == '\0') SendMessageA(control_window(f.record, edit_id), WM_CLEAR, 0, 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(GetScrollPos(bar(), SB_CTL), c.shown);
    // The box keeps what was typed because typing never calls scroll_follows back.
    EXPECT_EQ(edit_text(), c.text);
    for (const callback_event& e : callback_log)
      EXPECT_EQ(e.id, edit_id) << to_string(callback_log);
    callback_log.clear();
  }
}

TEST_F(DialogScrollBar, RangeAndSmallStepMayChangeWhileShown) {
  ASSERT_EQ(set_int(f.record, scroll_id, 40, index_range_max), dialog_true);
  ASSERT_EQ(set_int(f.record, scroll_id, 3, index_small_step), dialog_true);
  EXPECT_EQ(read_int(f.record, scroll_id, index_range_max), 40);
  EXPECT_EQ(read_int(f.record, scroll_id, index_small_step), 3);
  set_int(f.record, scroll_id, 40, index_position);
  // With the same page of 10, a maximum of 40 allows 40 − 10 + 1 = 31. The new small step then
  // gives 31 − 3 = 28 on a line left.
  EXPECT_EQ(read_int(f.record, scroll_id, index_position), 31);
  scroll(SB_LINELEFT);
  EXPECT_EQ(edit_text(), "28");
  scroll(SB_RIGHT);
  EXPECT_EQ(edit_text(), "31");
}

TEST(DialogVerticalScrollBar, VerticalScrollBarsFollowTheSameModel) {
  dialog_fixture f;
  ASSERT_EQ(dialog_init(classic_template_id, f.record), dialog_true);
  ASSERT_EQ(register_callback(f.record, vertical_scroll_id, record_callback), dialog_true);
  set_int(f.record, vertical_scroll_id, 20, index_range_max);
  // Called without an index, set_int sets the position. This test reads that value back as the
  // shown position.
  set_int(f.record, vertical_scroll_id, 5);
  ASSERT_EQ(show_modeless(f.record, SW_SHOWNORMAL), dialog_true);
  HWND bar = control_window(f.record, vertical_scroll_id);
  SendMessageA(dialog_window(f.record), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0),
               reinterpret_cast<LPARAM>(bar));
  // Page down from 5 gives 15. With a page of 10 this is clamped to 20 − 10 + 1 = 11.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 11);
  EXPECT_EQ(read_int(f.record, vertical_scroll_id), 11);
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{vertical_scroll_id, reason_changed}}))
      << to_string(callback_log);
}

}  // namespace

namespace {

// The scroll bar worked with the mouse: the control tracks the button itself until the
// button goes up, so the release is posted before the press is sent.
class DialogScrollBarMouse : public DialogScrollBar {
 protected:
  SCROLLBARINFO parts() const {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    // For a scroll bar control, OBJID_CLIENT gives the thumb's extent in client coordinates. On
    // this horizontal bar xyThumbTop and xyThumbBottom are its left and right edges.
    GetScrollBarInfo(bar(), OBJID_CLIENT, &info);
    return info;
  }
  LPARAM at(int x) const {
    RECT client;
    GetClientRect(bar(), &client);
    // Every press is at half the bar's height, so only x picks the arrow, the trough or the thumb.
    return MAKELPARAM(x, (client.bottom - client.top) / 2);
  }
  void press(int x, int release_x) {
    // The move arrives before the button goes up, so a thumb drag ends at release_x. For an arrow
    // or trough press, release_x equals x and nothing moves.
    PostMessageA(bar(), WM_MOUSEMOVE, MK_LBUTTON, at(release_x));
    PostMessageA(bar(), WM_LBUTTONUP, 0, at(release_x));
    SendMessageA(bar(), WM_LBUTTONDOWN, MK_LBUTTON, at(x));
    ASSERT_TRUE(drain());
  }
  int width() const {
    RECT client;
    GetClientRect(bar(), &client);
    return client.right - client.left;
  }
};

TEST_F(DialogScrollBarMouse, ArrowsTroughAndThumb) {
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  // More than four arrow widths leave room for the trough and the thumb between the two arrows.
  ASSERT_GT(width(), 4 * arrow);
  const int right_arrow = width() - arrow / 2;
  const int left_arrow = arrow / 2;

  set_int(f.record, scroll_id, 21, index_position);
  // A press on the right arrow at 21 stays at 21.
  press(right_arrow, right_arrow);
  EXPECT_EQ(edit_text(), "21") << "right arrow at the end";
  set_int(f.record, scroll_id, 1, index_position);
  press(left_arrow, left_arrow);
  EXPECT_EQ(edit_text(), "1") << "left arrow at the start";

  set_int(f.record, scroll_id, 15, index_position);
  // This point lies midway between the thumb's right edge and the right arrow. A page from 15
  // gives 25, shown as 21, with one changed event.
  const int right_trough = (parts().xyThumbBottom + width() - arrow) / 2;
  callback_log.clear();
  press(right_trough, right_trough);
  EXPECT_EQ(edit_text(), "21") << "trough right of the thumb at 15";
  EXPECT_EQ(callback_log, (std::vector<callback_event>{{scroll_id, reason_changed}}))
      << to_string(callback_log);

  const int thumb = (parts().xyThumbTop + parts().xyThumbBottom) / 2;
  // Releasing inside the left arrow takes the drag past the trough's left end, so the thumb stops
  // at 1.
  press(thumb, arrow / 2);
  EXPECT_EQ(edit_text(), "1") << "thumb dragged fully to the left";
  EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 1);
  const int thumb_now = (parts().xyThumbTop + parts().xyThumbBottom) / 2;
  // The thumb is found again because it moved. Releasing at the last pixel takes it to 21.
  press(thumb_now, width() - 1);
  EXPECT_EQ(edit_text(), "21") << "thumb dragged fully to the right";
  EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 21);
}

}  // namespace
