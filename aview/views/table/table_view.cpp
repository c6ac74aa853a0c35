/*
 * Adapts the table window to the frame's view interface. table_view keeps the window handle and
 * the snapshot pointer, forwards commands to the window's setters, and reads digits and
 * orientation back from the window for command states, status text and kept options. It hands copy
 * and save to the export routines. make_table_view is the factory named in the registry's table
 * row.
 */
#include "aview/views/table/table_view.h"

#include "aview/core/number_format.h"
#include "aview/views/table/table_export.h"
#include "aview/views/table/table_window.h"
#include "aview/win32/io.h"

namespace aview {

namespace {

class table_view final : public view {
 public:
  bool create(HWND parent, int id) override {
    window_ = create_table_view(parent, id);
    // The window starts hidden; showing it is up to the caller.
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
    return window_ != nullptr;
  }
  HWND window() const override { return window_; }
  void set_data(const array_snapshot* data) override {
    data_ = data;
    // The pointer is kept here for copy and save and is also passed to the window, which paints
    // from it.
    set_table_data(window_, data);
  }

  bool run(command_id command) override {
    switch (command) {
      case cmd_full_precision:
        // The command toggles between the two digit counts; any value other than full_digits
        // switches to full.
        set_table_digits(window_, digits() == full_digits ? short_digits : full_digits);
        return true;
      case cmd_transpose:
        set_table_transposed(window_, !table_transposed(window_));
        return true;
      case cmd_fit:  // Home: back to the first row and column
        table_go_home(window_);
        return true;
      default:
        return false;
    }
  }
  command_state state(command_id command) const override {
    switch (command) {
      case cmd_full_precision:
        return {true, digits() == full_digits};
      case cmd_transpose:
        return {true, table_transposed(window_)};
      case cmd_fit:
        // Fit is always enabled and never shown checked.
        return {true, false};
      default:
        return {};
    }
  }
  std::wstring status_text() const override {
    return std::wstring(digits() == full_digits ? L"17 significant digits (P for 6)"
                                                : L"6 significant digits (P for 17)") +
           (table_transposed(window_) ? L", a line per column (Ctrl+T for rows)"
                                      : L", a line per row (Ctrl+T for columns)");
  }
  bool status_changed(const NMHDR&) override { return false; }
  void dpi_changed() override { table_dpi_changed(window_); }

  void paint(HDC dc, const RECT& area) const override { paint_table(window_, dc, area); }
  write_outcome copy(HWND owner) const override {
    // Without data, copy returns a default outcome and touches nothing.
    if (data_ == nullptr) return {};
    return copy_table(owner, *data_, digits(), table_transposed(window_));
  }
  std::vector<save_format> save_formats() const override {
    return {{L"CSV table", L"csv", 0, save_folder::documents}};
  }
  save_work save(int) const override {
    if (data_ == nullptr) return {{}, L"There is no table to save."};
    // The writer refers to *data_, so the snapshot must stay unchanged until the file is written.
    return {table_csv_writer(*data_, table_transposed(window_)), {}};
  }
  void keep_options(std::map<std::string, std::string>& options) const override {
    options["digits"] = std::to_string(digits());
    const std::optional<bool> chosen = table_chosen_transposed(window_);
    // Orientation is stored as auto, columns or rows, so an unset choice comes back unset instead
    // of being fixed to the shape it had.
    options["orientation"] = !chosen ? "auto" : *chosen ? "columns" : "rows";
  }
  void take_options(const std::map<std::string, std::string>& options) override {
    if (const auto found = options.find("digits"); found != options.end()) {
      // Only the two known digit counts and the three orientation words are taken; any other
      // stored value leaves the setting as it is.
      if (found->second == std::to_string(full_digits)) set_table_digits(window_, full_digits);
      if (found->second == std::to_string(short_digits)) set_table_digits(window_, short_digits);
    }
    if (const auto found = options.find("orientation"); found != options.end()) {
      if (found->second == "auto") set_table_transposed(window_, std::nullopt);
      if (found->second == "rows") set_table_transposed(window_, false);
      if (found->second == "columns") set_table_transposed(window_, true);
    }
  }

 private:
  int digits() const { return table_digits(window_); }

  HWND window_ = nullptr;
  const array_snapshot* data_ = nullptr;
};

}  // namespace

std::unique_ptr<view> make_table_view() {
  return std::make_unique<table_view>();
}

}  // namespace aview
