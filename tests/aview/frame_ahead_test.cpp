// The library keeps the next viewer's frame made ahead, out of sight, while the thread that
// loaded it is idle: a show then binds, places and shows that frame. It must be the viewer a
// fresh one would be, and nobody must see it before.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "aview/win32/dib_surface.h"
#include "tests/aview/child_process.h"
#include "tests/aview/held_table.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::held_table;
using aview_test::viewer_windows;
using test_support::pump_until;

// The frame made ahead: a message-only window of the viewer's class.
HWND frame_ahead() {
  return FindWindowExW(HWND_MESSAGE, nullptr, aview::frame_class_name, nullptr);
}

// The thread takes messages, as a program's does, between idle moments.
bool frame_ahead_made() {
  return pump_until([] {
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    return frame_ahead() != nullptr;
  });
}

struct child_picture {
  RECT place{};  // in the frame's client coordinates
  std::vector<uint32_t> pixels;
};

// A child of the viewer as it draws itself now, and where it lies.
child_picture picture_of(HWND viewer, const wchar_t* class_name) {
  child_picture picture;
  HWND child = aview_test::child_of_class(viewer, class_name);
  if (child == nullptr) return picture;
  GetWindowRect(child, &picture.place);
  MapWindowPoints(nullptr, viewer, reinterpret_cast<POINT*>(&picture.place), 2);
  RECT client{};
  GetClientRect(child, &client);
  aview::dib_surface image;
  if (!image.resize(client.right, client.bottom)) return picture;
  SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.dc()), PRF_CLIENT);
  GdiFlush();
  picture.pixels.assign(image.bits(), image.bits() + client.right * client.bottom);
  for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
  return picture;
}

TEST(FrameAhead, TheNextViewerIsMadeWhileIdleOutOfSightAndShownOnTheNextShow) {
  ASSERT_TRUE(frame_ahead_made()) << "no frame made ahead once the thread was idle";
  const HWND ahead = frame_ahead();
  EXPECT_TRUE(viewer_windows().empty()) << "the frame made ahead is among the thread's windows";
  EXPECT_FALSE(IsWindowVisible(ahead));
  {
    held_table table;
    table.watch_show_name("Made ahead");
    const HWND viewer = aview_test::only_viewer();
    EXPECT_EQ(viewer, ahead) << "the show made a frame of its own";
    EXPECT_EQ(GetAncestor(viewer, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_EQ(aview_test::window_title(viewer), L"Made ahead - Array viewer");
    EXPECT_EQ(frame_ahead(), nullptr) << "one frame is made ahead only once the last is used";
  }
  EXPECT_FALSE(IsWindow(ahead)) << "the viewer outlived its close";
  ASSERT_TRUE(frame_ahead_made()) << "no frame made ahead for the show after a close";
  EXPECT_NE(frame_ahead(), ahead);
}

std::vector<child_picture> pictures_of(HWND viewer) {
  std::vector<child_picture> all;
  for (const wchar_t* part :
       {aview::button_bar_class_name, aview::status_class_name, L"AView110Table"})
    all.push_back(picture_of(viewer, part));
  return all;
}

// The same table shown twice, each time as the first viewer: in the frame made ahead, then,
// right after its close and before the thread is idle again, in a frame made on the spot.
TEST(FrameAhead, AViewerInTheFrameMadeAheadDrawsWhatAFreshOneDraws) {
  ASSERT_TRUE(frame_ahead_made());
  const HWND ahead = frame_ahead();
  std::vector<child_picture> made_ahead;
  RECT ahead_place{};
  int ahead_items = 0;
  {
    held_table table(40);
    table.watch_show_name("Twin one");
    ASSERT_EQ(aview_test::only_viewer(), ahead);
    GetWindowRect(ahead, &ahead_place);
    ahead_items = GetMenuItemCount(GetMenu(ahead));
    made_ahead = pictures_of(ahead);
  }
  held_table table(40);
  table.watch_show_name("Twin two");
  const HWND fresh = aview_test::only_viewer();
  ASSERT_NE(fresh, nullptr);
  RECT fresh_place{};
  GetWindowRect(fresh, &fresh_place);
  EXPECT_TRUE(EqualRect(&ahead_place, &fresh_place)) << "placed apart";
  EXPECT_EQ(GetMenuItemCount(GetMenu(fresh)), ahead_items);
  const std::vector<child_picture> made_fresh = pictures_of(fresh);
  for (std::size_t i = 0; i < made_fresh.size(); ++i) {
    ASSERT_FALSE(made_ahead[i].pixels.empty()) << i;
    EXPECT_TRUE(EqualRect(&made_ahead[i].place, &made_fresh[i].place)) << "laid out apart: " << i;
    EXPECT_TRUE(made_ahead[i].pixels == made_fresh[i].pixels) << "drawn apart: " << i;
  }
}

// Found with FindWindowEx(HWND_MESSAGE, ...), the frame made ahead and its bars take junk
// posted and sent from another process while no viewer is open; the next show still works.
TEST(FrameAhead, JunkFromAnotherProcessLeavesTheFrameMadeAheadWorking) {
  ASSERT_TRUE(frame_ahead_made());
  const HWND ahead = frame_ahead();
  wchar_t handle[32] = {};
  swprintf(handle, 32, L"%llx",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ahead)));
  ASSERT_EQ(aview_test::run_child(std::wstring(L"post ") + handle, 120000), 0);
  test_support::pump_pending();
  ASSERT_TRUE(IsWindow(ahead));
  held_table table;
  table.watch_show_name("Made ahead, posted to");
  const HWND viewer = aview_test::only_viewer();
  EXPECT_EQ(viewer, ahead);
  EXPECT_TRUE(IsWindowVisible(viewer));
  EXPECT_EQ(aview_test::window_title(viewer), L"Made ahead, posted to - Array viewer");
}

}  // namespace
