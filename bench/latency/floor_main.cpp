// What Wine or Windows itself costs for what Apply does, without the viewer: a bare program
// with a window of its own that, when asked, creates, shows and paints one top-level window
// of the viewer's size beside it, or that one and a small second one as the wait dialog is.
// runge-latency floor starts it and times it the same way as the program.
//   runge-latency-floor       a window "Floor"; WM_APP with wParam 1 or 2 opens that many
#include <windows.h>

namespace {

constexpr wchar_t class_name[] = L"RungeLatencyFloor";
HWND main_window = nullptr;

LRESULT CALLBACK floor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
      TextOutW(dc, 8, 8, L"0.0384615384615", 15);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_APP: {
      RECT own{};
      GetWindowRect(window, &own);
      HWND viewer =
          CreateWindowExW(0, class_name, L"Floor viewer", WS_OVERLAPPEDWINDOW, own.right, own.top,
                          900, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      ShowWindow(viewer, SW_SHOWNORMAL);
      UpdateWindow(viewer);
      if (wparam == 2) {
        HWND wait = CreateWindowExW(WS_EX_DLGMODALFRAME, class_name, L"Floor wait",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, own.left, own.bottom, 200,
                                    100, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(wait, SW_SHOW);
        UpdateWindow(wait);
      }
      return 0;
    }
    case WM_DESTROY:
      if (window == main_window) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = floor_proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = class_name;
  if (RegisterClassExW(&window_class) == 0) return 1;
  main_window = CreateWindowExW(0, class_name, L"Floor", WS_OVERLAPPEDWINDOW, 0, 0, 420, 320,
                                nullptr, nullptr, instance, nullptr);
  ShowWindow(main_window, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
