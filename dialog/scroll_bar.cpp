// Scroll bars: a range, a small and a big step and a position. The thumb is proportional
// with the big step as its page, so the control shows positions minimum..maximum - big + 1
// while the layer's copy may hold any value the program or a scroll action put there.
#include <algorithm>

#include "dialog/controls.h"
#include "dialog/dialog.h"

namespace {

constexpr int32_t default_minimum = 1;
constexpr int32_t default_maximum = 100;
constexpr int32_t default_small_step = 1;
constexpr int32_t default_big_step = 10;

class scroll_bar final : public control {
 public:
  explicit scroll_bar(const control_template& entry) : control(entry.id) {}

  std::optional<int32_t> default_reason() const override { return reason_changed; }

  bool set_int(int32_t value, value_index index) override {
    if (int32_t* field = field_for(index)) {
      *field = value;
      return true;
    }
    return false;
  }
  bool get_int(int32_t& value, value_index index) const override {
    if (const int32_t* field = const_cast<scroll_bar*>(this)->field_for(index)) {
      value = *field;
      return true;
    }
    return false;
  }

  void write(HWND window) const override {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = minimum_;
    info.nMax = maximum_;
    info.nPage = static_cast<UINT>(std::max(big_step_, 0));
    info.nPos = position_;
    SetScrollInfo(window, SB_CTL, &info, TRUE);
  }
  void refresh(HWND window) override {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (GetScrollInfo(window, SB_CTL, &info)) position_ = info.nPos;
  }

  bool scroll(HWND window, int request, int message_position) override {
    int64_t target = position_;
    switch (request) {
      case SB_LINELEFT:
        target -= small_step_;
        break;
      case SB_LINERIGHT:
        target += small_step_;
        break;
      case SB_PAGELEFT:
        target -= big_step_;
        break;
      case SB_PAGERIGHT:
        target += big_step_;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        target = thumb_position(window, message_position);
        break;
      case SB_LEFT:
        target = minimum_;
        break;
      case SB_RIGHT:
        target = maximum_;
        break;
      default:
        return false;  // the end of scrolling calls nothing
    }
    if (target < minimum_) target = minimum_;
    if (target > maximum_) target = maximum_;
    position_ = static_cast<int32_t>(target);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position_;
    SetScrollInfo(window, SB_CTL, &info, TRUE);
    return true;
  }

 private:
  int32_t* field_for(value_index index) {
    if (!index || *index == index_position) return &position_;
    if (*index == index_range_max) return &maximum_;
    if (*index == index_small_step) return &small_step_;
    return nullptr;
  }

  // The message carries 16 bits of the thumb's position; while the thumb is dragged the
  // control knows all 32. A message sent by someone else carries only its own value.
  static int32_t thumb_position(HWND window, int message_position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (GetScrollInfo(window, SB_CTL, &info) && (info.nTrackPos & 0xFFFF) == message_position)
      return info.nTrackPos;
    return message_position;
  }

  int32_t minimum_ = default_minimum;
  int32_t maximum_ = default_maximum;
  int32_t small_step_ = default_small_step;
  int32_t big_step_ = default_big_step;
  int32_t position_ = 0;
};

}  // namespace

std::unique_ptr<control> make_scroll_bar(const control_template& entry) {
  return std::make_unique<scroll_bar>(entry);
}
