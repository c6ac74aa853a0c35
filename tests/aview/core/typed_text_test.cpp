// Typed texts are cut to what a box takes, never inside a character, and kept on one line
// however they were pasted.
#include "aview/core/typed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using aview::cut_typed_text;
using aview::one_line;

// A character beyond the BMP as this platform's wchar_t holds it: a pair or one unit.
std::wstring beyond_bmp(char32_t c) {
  // Where wchar_t is 16 bits, the character becomes a UTF-16 pair. For 0x1F4C8, minus 0x10000 is
  // 0xF4C8; its top ten bits 0x3D give D83D, and its low ten bits 0xC8 give DCC8.
  if constexpr (sizeof(wchar_t) == 2) {
    c -= 0x10000;
    return {static_cast<wchar_t>(0xD800 + (c >> 10)), static_cast<wchar_t>(0xDC00 + (c & 0x3FF))};
  } else {
    // A 32-bit wchar_t holds the code point as one unit. The cases below still expect it to cost
    // two units in the cut.
    return std::wstring(1, static_cast<wchar_t>(c));
  }
}

std::wstring repeated(const std::wstring& s, std::size_t times) {
  std::wstring out;
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// The default cut is 256 units. Each right-to-left group is four units, so 256 / 4 keeps 64
// groups. 128 pairs fill the limit exactly. With an 'a' in front, the 128th pair would straddle
// the end and is dropped whole, so 127 remain.
TEST(TypedText, CutToTheUnitsABoxTakesNeverInsideACharacter) {
  const std::wstring chart = beyond_bmp(0x1F4C8);
  const struct {
    const char* what;
    std::wstring text, want;
  } cases[] = {
      {"short", L"x", L"x"},
      {"empty", L"", L""},
      {"exactly the most", std::wstring(256, L'a'), std::wstring(256, L'a')},
      {"one more", std::wstring(257, L'a'), std::wstring(256, L'a')},
      {"right-to-left", repeated(L"\u202E\u05E8\u05D5\u202C", 100),
       repeated(L"\u202E\u05E8\u05D5\u202C", 64)},
      {"pairs that fit", repeated(chart, 128), repeated(chart, 128)},
      {"pairs past the end", repeated(chart, 200), repeated(chart, 128)},
      {"a pair across the end", L"a" + repeated(chart, 128), L"a" + repeated(chart, 127)},
      {"a lone high surrogate counts one",
       std::wstring(1, wchar_t(0xD800)) + std::wstring(300, L'b'),
       std::wstring(1, wchar_t(0xD800)) + std::wstring(255, L'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cut_typed_text(c.text), c.want);
  }
  // A limit can be given in place of the default; two units keep "ab".
  EXPECT_EQ(cut_typed_text(L"abc", 2), L"ab");
}

// Each line break, whether CRLF, LF, CR, U+2028, U+2029 or U+0085, becomes one blank. A blank line
// therefore gives two blanks. Breaks at the start or end are dropped. A tab or other control (DEL
// and C1 included) becomes one blank even at the start, and direction marks are kept.
TEST(TypedText, LinesJoinWithABlankAndControlsAreBlanks) {
  const struct {
    const wchar_t* what;
    const wchar_t* text;
    const wchar_t* want;
  } cases[] = {
      {L"one line", L"1/(1+x^2)", L"1/(1+x^2)"},
      {L"CR LF", L"1/(1+\r\nx^2)", L"1/(1+ x^2)"},
      {L"LF and CR alone", L"a\nb\rc", L"a b c"},
      {L"a blank line", L"a\r\n\r\nb", L"a  b"},
      {L"breaks at the start", L"\r\n\r\n1/(1+x^2)", L"1/(1+x^2)"},
      {L"breaks at the end", L"x\r\n", L"x"},
      {L"breaks alone", L"\r\n\n", L""},
      {L"Unicode line and paragraph separators", L"a\u2028b\u2029c\u0085d", L"a b c d"},
      {L"tab", L"row\t2", L"row 2"},
      {L"other controls",
       L"a\x01\x1b\x7f\x9b"
       L"b",
       L"a    b"},
      {L"a tab at the start stays a blank", L"\tx", L" x"},
      {L"right-to-left marks stay", L"\u202E\u05E8\u202C", L"\u202E\u05E8\u202C"},
  };
  // The case's description goes into each failure message.
  for (const auto& c : cases) EXPECT_EQ(one_line(c.text), c.want) << c.what;
}

}  // namespace
