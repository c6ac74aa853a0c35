// Control adapters: the layer's copy of one control's values, and how that copy is given to
// and read back from the control's window. A new control kind is one adapter class here and
// one line in make_control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/template_reader.h"

// No index given: each kind has its natural value (the text, the position, the selection).
using value_index = std::optional<int32_t>;

class control {
 public:
  explicit control(int32_t id) : id_(id) {}
  virtual ~control() = default;
  control(const control&) = delete;
  control& operator=(const control&) = delete;

  int32_t id() const { return id_; }

  // The reason a routine registered without one is attached to; nothing when the kind has
  // no events.
  virtual std::optional<int32_t> default_reason() const { return std::nullopt; }
  virtual bool raises(int32_t reason) const { return default_reason() == reason; }
  // The reason a WM_COMMAND notification code stands for, if any.
  virtual std::optional<int32_t> notification_reason(int /*code*/) const { return std::nullopt; }
  // Push buttons without a routine end the dialog.
  virtual bool ends_dialog_by_default() const { return false; }

  // The layer's copy. False when the kind has no such value or the value is refused.
  virtual bool set_int(int32_t /*value*/, value_index /*index*/) { return false; }
  virtual bool get_int(int32_t& /*value*/, value_index /*index*/) const { return false; }
  virtual bool set_text(std::string_view /*text*/, value_index /*index*/) { return false; }
  virtual bool get_text(std::string& /*text*/, value_index /*index*/) const { return false; }

  // Gives the copy to the control's window, and reads it back from there.
  virtual void write(HWND /*window*/) const {}
  virtual void refresh(HWND /*window*/) {}

  // A WM_HSCROLL or WM_VSCROLL request: true when the callback is to follow.
  virtual bool scroll(HWND /*window*/, int /*request*/, int /*message_position*/) { return false; }

 private:
  int32_t id_;
};

// The adapter for a template entry: its kind from class and style. Unknown kinds get an
// adapter that holds nothing and raises nothing.
std::unique_ptr<control> make_control(const control_template& entry);

// One class per kind; each lives in its own source file.
std::unique_ptr<control> make_push_button(const control_template& entry);
std::unique_ptr<control> make_static_text(const control_template& entry);
std::unique_ptr<control> make_edit_box(const control_template& entry);
std::unique_ptr<control> make_list_box(const control_template& entry);
std::unique_ptr<control> make_scroll_bar(const control_template& entry);
