/*
 * Makes the viewer's two fonts, both with ClearType quality. The UI font is the system message
 * font, rescaled from the screen's DPI to the DPI asked for. The picture font is sized in tenths
 * of a point and uses the first installed face of a fixed list, which is looked up once and then
 * cached.
 */
#include "aview/win32/fonts.h"

#include <cwchar>
#include <string>

namespace aview {

HFONT create_ui_font(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A height of 0 means the default size, so a height of 12 pixels at the system DPI stands in.
  if (font.lfHeight == 0) font.lfHeight = -12;
  // For example, -12 at a system DPI of 96 and a wanted DPI of 144 gives -18. A system DPI of 0 is
  // treated as 96.
  font.lfHeight = MulDiv(font.lfHeight, dpi, system_dpi > 0 ? system_dpi : 96);
  font.lfQuality = CLEARTYPE_QUALITY;
  return CreateFontIndirectW(&font);
}

namespace {

int CALLBACK face_exists(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration at the first match.
  return 0;
}

// The first installed face of a short list, found once per process.
const wchar_t* ui_face() {
  // The lambda runs only on the first call, and every later call returns the cached face.
  static const std::wstring face = [] {
    const wchar_t* candidates[] = {L"Segoe UI", L"Tahoma", L"DejaVu Sans", L"Arial"};
    HDC dc = CreateCompatibleDC(nullptr);
    std::wstring found;
    for (const wchar_t* c : candidates) {
      LOGFONTW lf{};
      lf.lfCharSet = DEFAULT_CHARSET;
      wcsncpy(lf.lfFaceName, c, LF_FACESIZE - 1);
      bool exists = false;
      EnumFontFamiliesExW(dc, &lf, face_exists, reinterpret_cast<LPARAM>(&exists), 0);
      if (exists) {
        found = c;
        break;
      }
    }
    DeleteDC(dc);
    // When no listed face is installed, the system message font's face is used.
    if (found.empty()) {
      NONCLIENTMETRICSW m{};
      m.cbSize = sizeof m;
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
      found = m.lfMessageFont.lfFaceName;
    }
    return found;
  }();
  return face.c_str();
}

}  // namespace

HFONT create_picture_font(int dpi, int points_x10, int weight, int escapement) {
  LOGFONTW lf{};
  // 720 is 72 points per inch times 10. For example, 90 (9 pt) at 96 DPI gives -12, and the
  // negative value asks for that character height.
  lf.lfHeight = -MulDiv(points_x10, dpi, 720);
  lf.lfWeight = weight;
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  wcsncpy(lf.lfFaceName, ui_face(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

}  // namespace aview
