// Numbers the viewer writes and reads do not follow the host process's C locale: a program
// that sets a German locale (decimal comma) still gets "0.5" on the axis and in the status
// bar, and a formula still reads "0.5".
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "aview/core/formula.h"
#include "aview/views/plot/axis.h"

#ifdef _WIN32
#include <windows.h>

#include "aview/views/plot/plot_window.h"
#endif

namespace aview::plot {
namespace {

// Sets the first German locale the system has for the test's lifetime.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"German", "de_DE.UTF-8", "de_DE", "de_DE.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr) return;
    GTEST_SKIP() << "no German locale on this system";
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

TEST_F(GermanLocale, HasADecimalComma) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  EXPECT_STREQ(text, "0,5") << "the locale the other tests rely on";
}

TEST_F(GermanLocale, TicksAndCoordinatesUseAPoint) {
  const struct {
    std::string written, expected;
  } cases[] = {
      {format_value(0.5), "0.5"},
      {format_value(1.0 / 3), "0.333333"},
      {format_value(0.1, 17), "0.10000000000000001"},
      {format_tick(0.5, 0.5, 1), "0.5"},
      {format_tick(-0.2, 0.2, 1), "-0.2"},
      {format_tick(2.5e6, 5e5, 5e6), "2.5e6"},
      {format_tick(-2e-7, 1e-7, 5e-7), "-2e-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);

  bool half = false;
  for (const tick& t : make_ticks(axis_transform{}, 0, 1, 2)) {
    EXPECT_EQ(t.label.find(','), std::string::npos) << t.label;
    half = half || t.label == "0.5";
  }
  EXPECT_TRUE(half) << "a tick labelled 0.5 on [0, 1]";
}

TEST_F(GermanLocale, FormulasReadAPoint) {
  const auto half = parse_formula("0.5*x+2.5e-1");
  ASSERT_TRUE(half.value.has_value()) << half.error.message();
  EXPECT_EQ((*half.value)(2), 1.25);
  EXPECT_EQ(parse_formula("0,5*x").error.message(), "unexpected ',' at 2");
}

#ifdef _WIN32
LRESULT CALLBACK keep_status(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    const auto* note = reinterpret_cast<const plot_status_notify*>(lparam);
    if (note->header.code == plot_notify_status)
      *reinterpret_cast<std::wstring*>(GetWindowLongPtrW(window, GWLP_USERDATA)) = note->text;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(GermanLocale, StatusBarTextUsesAPoint) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = keep_status;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"LocaleTestParent";
  RegisterClassW(&window_class);
  std::wstring status;
  // A popup without a caption is not given to a window manager.
  HWND parent = CreateWindowExW(0, L"LocaleTestParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(parent, nullptr);
  SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&status));
  HWND plot = create_plot_window(parent, 1);
  ASSERT_NE(plot, nullptr);
  array_snapshot data;
  data.rows = 2;
  data.columns = 3;
  data.values = {0.0, 0.25, 0.5, 0.75, 1.0, 0.125};  // (x, y) by column
  set_plot_data(plot, &data, plot_mode::vector);
  const RECT area = get_plot_state(plot).area;
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM((area.left + area.right) / 2, area.top + 5));
  EXPECT_NE(status.find(L"x = 0.5"), std::wstring::npos) << status;
  EXPECT_EQ(status.find(L','), std::wstring::npos) << status;
  DestroyWindow(parent);
}
#endif

}  // namespace
}  // namespace aview::plot
