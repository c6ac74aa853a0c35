/*
 * Implements the Vector and Graph views as a view object around one plot child window. The view
 * holds the plot_window_state from its construction and lends its address to the window, which
 * make_window creates the first time set_data or run needs it; the destructor removes the window
 * before that state goes. Commands and their menu states pass through plot::run_command and
 * plot::report. Per-name options are written by keep_options and read back by take_options; a
 * remembered y scale waits in pending_scale_ until the data allows it. Status text arrives as
 * WM_NOTIFY from the window and is kept for the frame.
 */
#include "aview/views/plot/plot_view.h"

#include "aview/views/plot/axis_names.h"
#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/win32/io.h"

namespace aview {

namespace {

using plot::y_scale;

// The y scale's word in the per-name memory and its command: the one place either is spelt.
struct scale_name {
  y_scale scale;
  const char* word;
  command_id command;
};
// The order matters only for name_of, which falls back to scale_names[0] (linear) for a scale
// missing from the table.
constexpr scale_name scale_names[] = {{y_scale::linear, "linear", cmd_y_linear},
                                      {y_scale::log, "log", cmd_y_log},
                                      {y_scale::symlog, "symlog", cmd_y_symlog}};

// Returns null for a word not in the table; take_options turns that into no pending scale.
const scale_name* scale_named(const std::string& word) {
  for (const scale_name& name : scale_names)
    if (word == name.word) return &name;
  return nullptr;
}
// Null for every command that is not one of the three scale commands, which is how run and state
// tell scale commands from the rest.
const scale_name* scale_of(command_id command) {
  for (const scale_name& name : scale_names)
    if (command == name.command) return &name;
  return nullptr;
}
const scale_name& name_of(y_scale scale) {
  for (const scale_name& name : scale_names)
    if (scale == name.scale) return name;
  return scale_names[0];
}

class plot_view final : public view {
 public:
  explicit plot_view(plot::plot_mode mode) : mode_(mode) { plot_.mode = mode; }
  // The window borrows the view's plot state: it goes first.
  ~plot_view() override {
    // The window's WM_NCDESTROY resets fields of plot_, so it must run here, before the members
    // are destroyed; a window that no longer carries this state is left alone.
    if (window_ != nullptr && plot::state_of(window_) == &plot_) DestroyWindow(window_);
  }

  // The plot window is made when the view is first wanted: a viewer opened on the table
  // does not pay for two windows it may never show. The plot's state is the view's from the
  // start, and the window is given it.
  bool create(HWND parent, int id) override {
    parent_ = parent;
    id_ = id;
    return true;
  }
  HWND window() const override { return window_; }
  bool make_window() override {
    if (window_ != nullptr) return true;
    window_ = plot::make_plot_window(parent_, id_, &plot_);
    if (window_ == nullptr) return false;
    // make_plot_window creates it with WS_VISIBLE, so it is hidden here until it is shown.
    ShowWindow(window_, SW_HIDE);
    return true;
  }
  void set_data(const array_snapshot* data) override {
    // Without a window the data is dropped.
    if (!make_window()) return;
    // An array without elements plots as no data, whatever its extents claim.
    if (data != nullptr && data->values.empty()) data = nullptr;
    plot::set_data(plot_, data, mode_);
    // New data may now allow a remembered scale, e.g. log once some y > 0.
    apply_pending_scale();
  }

  void set_earlier(std::shared_ptr<run_list> runs, const std::string& shown_at) override {
    plot::set_earlier(plot_, std::move(runs), shown_at);
  }

  bool run(command_id command) override {
    if (!state(command).enabled || !make_window()) return false;
    if (scale_of(command) != nullptr)
      pending_scale_ = command_id{};  // the user's choice wins over a remembered one
    plot::run_command(plot_, command);
    return true;
  }
  command_state state(command_id command) const override {
    const plot::plot_state plot = plot::report(plot_);
    // Enabled unless it is log and no y is positive; checked for shown_scale, so a pending log
    // with only negative data shows log checked but greyed.
    if (const scale_name* scale = scale_of(command))
      return {scale->scale != y_scale::log || plot.log_possible, scale->scale == shown_scale()};
    switch (command) {
      case cmd_fit:
      case cmd_zoom_in:
      case cmd_zoom_out:
        return {true, false};
      case cmd_back:
        return {plot.can_back, false};
      case cmd_forward:
        return {plot.can_forward, false};
      case cmd_markers:
        return {true, plot.markers};
      case cmd_compare:
        return {true, plot.compare};
      case cmd_clear_runs:
        return {plot.earlier_runs > 0, false};
      case cmd_reference_formula:
        return {plot.formula_possible, false};
      case cmd_error_view:
        // The error view needs both an x for a formula and a formula.
        return {plot.formula_possible && plot.has_formula, plot.error_view};
      default:
        return {};
    }
  }
  std::wstring status_text() const override { return status_; }
  bool status_changed(const NMHDR& header) override {
    // The cast relies on NMHDR being the first member of plot_status_notify; the text is copied
    // while the sent message is still in progress.
    if (header.hwndFrom != window_ || header.code != plot::plot_notify_status) return false;
    status_ = reinterpret_cast<const plot::plot_status_notify&>(header).text;
    return true;
  }

  void keep_options(std::map<std::string, std::string>& options) const override {
    options["markers"] = plot_.markers ? "1" : "0";
    options["compare"] = plot_.compare ? "1" : "0";
    // shown_scale is used, so a remembered scale still waiting is saved again rather than lost.
    options["y"] = name_of(shown_scale()).word;
    // Without a formula neither key is written, and take_options then leaves the formula and error
    // view as they are.
    if (plot_.reference.f) {
      options["formula"] = plot_.reference.f->text();
      options["error"] = plot_.reference.error_view ? "1" : "0";
    }
    plot::keep_names(plot_, options);
  }
  void take_options(const std::map<std::string, std::string>& options) override {
    if (const auto found = options.find("markers"); found != options.end()) {
      // Markers and compare are toggles, so the command runs only when the stored value differs;
      // any value other than "1" or "0" changes nothing.
      if ((found->second == "1" && !plot_.markers) || (found->second == "0" && plot_.markers))
        plot::run_command(plot_, cmd_markers);
    }
    if (const auto found = options.find("compare"); found != options.end()) {
      if ((found->second == "1" && !plot_.compare) || (found->second == "0" && plot_.compare))
        plot::run_command(plot_, cmd_compare);
    }
    // The formula comes before the error view because set_error_view fails without a formula; a
    // text that is not a formula leaves the old one.
    if (const auto found = options.find("formula"); found != options.end())
      plot::set_formula(plot_, found->second);
    if (const auto found = options.find("error"); found != options.end())
      plot::set_error_view(plot_, found->second == "1");
    if (const auto found = options.find("y"); found != options.end()) {
      const scale_name* scale = scale_named(found->second);
      // An unknown word clears any scale still pending.
      pending_scale_ = scale != nullptr ? scale->command : command_id{};
      apply_pending_scale();
    }
    plot::take_names(plot_, options);
  }

  void paint(HDC dc, const RECT& area) const override {
    plot::render_plot_window(window_, dc, area);
  }
  write_outcome copy(HWND owner) const override {
    const SIZE size = client_size();
    const std::vector<uint32_t> pixels =
        render_pixels(size.cx, size.cy, [&](HDC dc, const RECT& area) { paint(dc, area); });
    return {copy_pixels_to_clipboard(owner, pixels, size.cx, size.cy), {}};
  }
  std::vector<save_format> save_formats() const override {
    std::vector<save_format> formats{
        {L"PNG picture of the plot", L"png", png_at_window_size, save_folder::pictures},
        {L"PNG picture, 2\u00d7 the pixels (slides)", L"png", png_2x, save_folder::pictures},
        {L"PNG picture, 3\u00d7 the pixels (print)", L"png", png_3x, save_folder::pictures},
        {L"SVG drawing of the plot", L"svg", svg_drawing, save_folder::pictures}};
    // Offered only in the error view; its id error_csv (4) matches its index only because the four
    // picture formats come first.
    if (plot_.reference.error_view && plot_.reference.f)
      formats.push_back({L"CSV table with the error", L"csv", error_csv, save_folder::documents});
    return formats;
  }
  save_work save(int format) const override {
    const SIZE size = client_size();
    switch (format) {
      case png_at_window_size:
      case png_2x:
      case png_3x: {
        // png_2x gives 2, png_3x gives 3, png_at_window_size gives 1; e.g. an 800×600 client saved
        // as png_3x is drawn at 2400×1800.
        const int scale = format == png_2x ? 2 : format == png_3x ? 3 : 1;
        std::vector<uint8_t> png = plot::plot_window_png(window_, size.cx, size.cy, scale);
        if (png.empty()) return {{}, L"The picture could not be drawn."};
        return {bytes_writer(std::move(png)), {}};
      }
      case svg_drawing: {
        const std::string svg = plot::plot_window_svg(window_, size.cx, size.cy);
        if (svg.empty()) return {{}, L"The drawing could not be made."};
        return {bytes_writer(std::vector<uint8_t>(svg.begin(), svg.end())), {}};
      }
      case error_csv: {
        // The writer is empty without a formula or data.
        file_writer writer = plot::error_csv_writer(plot_);
        if (!writer) return {{}, L"There is no error to save."};
        return {std::move(writer), {}};
      }
      default:
        return {{}, L"The plot cannot be saved in that format."};
    }
  }

 private:
  // A remembered scale waits for data that allows it (log needs some y > 0), as in the menu.
  void apply_pending_scale() {
    // E.g. a remembered "log" while all y ≤ 0: the command is disabled, so it stays pending; the
    // next set_data with some y > 0 runs it and clears it.
    if (pending_scale_ == command_id{} || !state(pending_scale_).enabled) return;
    plot::run_command(plot_, pending_scale_);
    pending_scale_ = command_id{};
  }
  // The scale the menu checks and the memory keeps: a remembered one still waiting for data
  // that allows it, else the plot's.
  y_scale shown_scale() const {
    if (const scale_name* pending = scale_of(pending_scale_)) return pending->scale;
    return plot_.transform.scale;
  }

  // The ids of save_formats().
  static constexpr int png_at_window_size = 0, png_2x = 1, png_3x = 2, svg_drawing = 3,
                       error_csv = 4;

  command_id pending_scale_{};
  // The client rectangle starts at 0,0, so right and bottom are width and height.
  SIZE client_size() const {
    RECT area{};
    GetClientRect(window_, &area);
    return {area.right, area.bottom};
  }

  plot::plot_mode mode_;
  HWND parent_ = nullptr;
  int id_ = 0;
  HWND window_ = nullptr;
  plot::plot_window_state plot_;
  std::wstring status_;
};

}  // namespace

std::unique_ptr<view> make_plot_view(plot::plot_mode mode) {
  // The state is made with the view, before any window exists.
  return std::make_unique<plot_view>(mode);
}

}  // namespace aview
