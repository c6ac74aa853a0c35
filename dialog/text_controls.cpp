// Push buttons, static texts and edit boxes: controls whose one value is their text.
#include "dialog/controls.h"
#include "dialog/dialog.h"

namespace {

// Holds one string, which starts as the template title's text. An ordinal title has no text, so
// the string starts empty. Any indexed read or write is refused. write sets the window text, and
// refresh reads it back.
class text_control : public control {
 public:
  explicit text_control(const control_template& entry)
      : control(entry.id), text_(entry.title.text) {}

  bool set_text(std::string_view text, value_index index) override {
    if (index) return false;
    text_.assign(text);
    return true;
  }
  bool get_text(std::string& text, value_index index) const override {
    if (index) return false;
    text = text_;
    return true;
  }
  void write(HWND window) const override { SetWindowTextA(window, text_.c_str()); }
  void refresh(HWND window) override {
    const int length = GetWindowTextLengthA(window);
    // One extra byte holds the terminator. The reported length can exceed what is copied, so the
    // string is cut to the copied count, and a failed copy leaves it empty.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    text_ = std::move(text);
  }

 private:
  std::string text_;
};

// A click is both the default event and the one BN_CLICKED raises, and pressing the button ends
// the dialog by default.
class push_button final : public text_control {
 public:
  using text_control::text_control;
  std::optional<int32_t> default_reason() const override { return reason_clicked; }
  std::optional<int32_t> notification_reason(int code) const override {
    if (code == BN_CLICKED) return reason_clicked;
    return std::nullopt;
  }
  bool ends_dialog_by_default() const override { return true; }
};

// Raises no event and maps no notification; it only carries text.
class static_text final : public text_control {
 public:
  using text_control::text_control;
};

// EN_CHANGE maps to the changed event, which is also its default.
class edit_box final : public text_control {
 public:
  using text_control::text_control;
  std::optional<int32_t> default_reason() const override { return reason_changed; }
  std::optional<int32_t> notification_reason(int code) const override {
    if (code == EN_CHANGE) return reason_changed;
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<control> make_push_button(const control_template& entry) {
  return std::make_unique<push_button>(entry);
}
std::unique_ptr<control> make_static_text(const control_template& entry) {
  return std::make_unique<static_text>(entry);
}
std::unique_ptr<control> make_edit_box(const control_template& entry) {
  return std::make_unique<edit_box>(entry);
}
