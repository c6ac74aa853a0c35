// The status line's text: values first, then pieces the line drops whole from the end where
// it is too narrow, the marks never part of the words.
#include "aview/core/status_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using aview::add_droppable;
using aview::fit_status;
using aview::status_drop_mark;
using aview::status_words;

// A character a unit wide, as a fixed-pitch font would measure it.
int units(std::wstring_view text) {
  return static_cast<int>(text.size());
}

std::wstring with_pieces(std::wstring values, std::initializer_list<const wchar_t*> pieces) {
  for (const wchar_t* piece : pieces) add_droppable(values, piece);
  return values;
}

TEST(StatusText, DroppablePiecesFollowTheValuesAfterAGap) {
  const std::wstring text = with_pieces(L"x = 1", {L"Log axis", L"Wheel: zoom"});
  EXPECT_EQ(status_words(text), L"x = 1   Log axis   Wheel: zoom");
  EXPECT_EQ(std::count(text.begin(), text.end(), status_drop_mark), 2);
  EXPECT_EQ(status_words(with_pieces(L"", {L"Wheel: zoom", L"Drag: zoom"})),
            L"Wheel: zoom   Drag: zoom")
      << "no gap before the first piece without values";
}

// A note put after the values comes before the pieces there, each a piece of its own with its
// gap, whether values come first or not.
TEST(StatusText, ANotePutAfterTheValuesIsTheFirstPieceToGoAfterTheOthers) {
  const struct {
    std::wstring text;
    std::wstring expected;
  } cases[] = {
      {with_pieces(L"x = 1   y = 2", {L"Log axis", L"Wheel: zoom"}),
       with_pieces(L"x = 1   y = 2", {L"Saved a.png", L"Log axis", L"Wheel: zoom"})},
      {with_pieces(L"", {L"Wheel: zoom", L"Drag"}),
       with_pieces(L"", {L"Saved a.png", L"Wheel: zoom", L"Drag"})},
      {L"3 rows shown", with_pieces(L"3 rows shown", {L"Saved a.png"})},
      {L"", with_pieces(L"", {L"Saved a.png"})},
  };
  for (const auto& c : cases) {
    const std::wstring noted = aview::with_droppable_after_values(c.text, L"Saved a.png");
    EXPECT_EQ(noted, c.expected) << status_words(c.text);
  }
}

TEST(StatusText, PiecesAreDroppedWholeFromTheEndBeforeTheValuesAreCut) {
  const std::wstring values = L"x = 1   y = 2";  // 13 units
  const std::wstring hinted = with_pieces(values, {L"Log axis", L"Wheel: zoom", L"Drag"});
  // Prefixed as the frame prefixes its own notes: kept, with its gap dropped at the end.
  const std::wstring noted = L"Saved a.png   " + with_pieces(L"", {L"Wheel: zoom", L"Drag"});
  const struct {
    const std::wstring* text;
    int room;
    const wchar_t* shown;
    bool cut;
  } cases[] = {
      {&hinted, 100, L"x = 1   y = 2   Log axis   Wheel: zoom   Drag", false},
      {&hinted, 45, L"x = 1   y = 2   Log axis   Wheel: zoom   Drag", false},
      {&hinted, 44, L"x = 1   y = 2   Log axis   Wheel: zoom", false},
      {&hinted, 38, L"x = 1   y = 2   Log axis   Wheel: zoom", false},
      {&hinted, 37, L"x = 1   y = 2   Log axis", false},
      {&hinted, 23, L"x = 1   y = 2", false},
      {&hinted, 13, L"x = 1   y = 2", false},
      {&hinted, 12, L"x = 1   y = 2", true},
      {&hinted, 0, L"x = 1   y = 2", true},
      {&values, 13, L"x = 1   y = 2", false},
      {&values, 12, L"x = 1   y = 2", true},
      {&noted, 32, L"Saved a.png   Wheel: zoom   Drag", false},
      {&noted, 31, L"Saved a.png   Wheel: zoom", false},
      {&noted, 24, L"Saved a.png", false},
      {&noted, 10, L"Saved a.png", true},
  };
  const std::wstring only_hints = with_pieces(L"", {L"Wheel: zoom", L"Drag"});
  for (const auto& c : cases) {
    const aview::status_fit fit = fit_status(*c.text, c.room, units);
    EXPECT_EQ(fit.shown, c.shown) << c.room << " for " << status_words(*c.text);
    EXPECT_EQ(fit.values_cut, c.cut) << c.room << " for " << status_words(*c.text);
  }
  // Hints without values: as many as fit, then none, and nothing cut.
  EXPECT_EQ(fit_status(only_hints, 11, units).shown, L"Wheel: zoom");
  const aview::status_fit none = fit_status(only_hints, 10, units);
  EXPECT_EQ(none.shown, L"");
  EXPECT_FALSE(none.values_cut);
}

}  // namespace
