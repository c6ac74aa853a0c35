// List boxes: items addressed by 1-based position, and the positions of the selected items.
#include <algorithm>
#include <vector>

#include "dialog/controls.h"
#include "dialog/dialog.h"

namespace {

// Keeps the items and the 1-based selected positions in the layer. write pushes both into the
// window, and refresh reads both back from it. The list's style, fixed at construction, decides
// which selection messages are used.
class list_box final : public control {
 public:
  explicit list_box(const control_template& entry)
      : control(entry.id), multiple_((entry.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0) {}

  // Selection changes are an event a program may attach a routine to; none is by default.
  bool raises(int32_t reason) const override { return reason == reason_changed; }
  // Only LBN_SELCHANGE maps to an event; every other notification code is ignored.
  std::optional<int32_t> notification_reason(int code) const override {
    if (code == LBN_SELCHANGE) return reason_changed;
    return std::nullopt;
  }

  // item count: that many blank items, none selected. Index 1 (or none): selects the item at
  // the given position, 0 for no selection.
  bool set_int(int32_t value, value_index index) override {
    // Setting the item count replaces every item with a blank one and drops the selection. For
    // example, set_int(3, index_item_count) leaves three empty items and none selected.
    if (index == index_item_count) {
      if (value < 0) return false;
      items_.assign(static_cast<std::size_t>(value), std::string());
      selected_.clear();
      return true;
    }
    // Only index 1 or no index is accepted. Even in a multiple-selection list, this replaces the
    // whole selection with at most one position, and 0 clears it.
    if (index && *index != 1) return false;
    if (value < 0 || value > count()) return false;
    selected_.clear();
    if (value > 0) selected_.push_back(value);
    return true;
  }
  bool get_int(int32_t& value, value_index index) const override {
    if (index == index_item_count) {
      value = count();
      return true;
    }
    // Index k reads the k-th selected position, and no index means 1. With selected {2, 5}, index
    // 2 gives 5 and index 3 gives 0, not an error.
    const int32_t k = index.value_or(1);
    if (k < 1) return false;
    value = k <= static_cast<int32_t>(selected_.size()) ? selected_[static_cast<std::size_t>(k - 1)]
                                                        : 0;
    return true;
  }
  bool set_text(std::string_view text, value_index index) override {
    if (!valid_item(index)) return false;
    items_[static_cast<std::size_t>(*index - 1)].assign(text);
    return true;
  }
  bool get_text(std::string& text, value_index index) const override {
    if (!valid_item(index)) return false;
    text = items_[static_cast<std::size_t>(*index - 1)];
    return true;
  }

  void write(HWND window) const override {
    SendMessageA(window, LB_RESETCONTENT, 0, 0);
    // Inserting at a position keeps the program's order even in a sorted list.
    for (std::size_t i = 0; i < items_.size(); ++i)
      SendMessageA(window, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(items_[i].c_str()));
    // The layer stores positions from 1, but the window counts from 0. LB_SETSEL takes the index
    // in lParam, while LB_SETCURSEL takes it in wParam.
    for (const int32_t position : selected_) {
      if (multiple_)
        SendMessageA(window, LB_SETSEL, TRUE, position - 1);
      else
        SendMessageA(window, LB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
    }
  }
  void refresh(HWND window) override {
    const LRESULT total = SendMessageA(window, LB_GETCOUNT, 0, 0);
    // A negative count, such as LB_ERR, leaves an empty list.
    items_.assign(static_cast<std::size_t>(std::max<LRESULT>(total, 0)), std::string());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const LRESULT length = SendMessageA(window, LB_GETTEXTLEN, i, 0);
      // An empty item, or an error length, keeps the blank string.
      if (length <= 0) continue;
      // One extra byte holds the terminator. Resizing to the copied length, clamped to 0..length,
      // drops it and turns an error result into an empty string.
      std::string text(static_cast<std::size_t>(length) + 1, '\0');
      const LRESULT copied =
          SendMessageA(window, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
      items_[i] = std::move(text);
    }
    selected_.clear();
    if (multiple_) {
      const LRESULT n = SendMessageA(window, LB_GETSELCOUNT, 0, 0);
      if (n <= 0) return;
      std::vector<int> found(static_cast<std::size_t>(n));
      const LRESULT got = SendMessageA(window, LB_GETSELITEMS, found.size(),
                                       reinterpret_cast<LPARAM>(found.data()));
      // The count is clamped, then sorted and shifted to 1-based so that selected_ stays
      // ascending.
      found.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, n)));
      std::sort(found.begin(), found.end());
      for (const int i : found) selected_.push_back(i + 1);
    } else {
      // LB_GETCURSEL returns a negative value when nothing is selected.
      const LRESULT current = SendMessageA(window, LB_GETCURSEL, 0, 0);
      if (current >= 0) selected_.push_back(static_cast<int32_t>(current) + 1);
    }
  }

 private:
  int32_t count() const { return static_cast<int32_t>(items_.size()); }
  bool valid_item(value_index index) const { return index && *index >= 1 && *index <= count(); }

  // Set from LBS_MULTIPLESEL or LBS_EXTENDEDSEL; it picks LB_SETSEL and LB_GETSELITEMS over the
  // single-selection messages.
  bool multiple_;
  std::vector<std::string> items_;
  std::vector<int32_t> selected_;  // 1-based, ascending
};

}  // namespace

std::unique_ptr<control> make_list_box(const control_template& entry) {
  return std::make_unique<list_box>(entry);
}
