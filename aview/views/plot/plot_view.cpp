#include "aview/views/plot/plot_view.h"

#include "aview/views/plot/plot_window.h"
#include "aview/win32/io.h"

namespace aview {

namespace {

using plot::y_scale;

class plot_view final : public view {
 public:
  explicit plot_view(plot::plot_mode mode) : mode_(mode) {}

  // The plot window is made when the view is first wanted: a viewer opened on the table
  // does not pay for two windows it may never show.
  bool create(HWND parent, int id) override {
    parent_ = parent;
    id_ = id;
    return true;
  }
  HWND window() const override { return window_; }
  bool make_window() override {
    if (window_ != nullptr) return true;
    window_ = plot::create_plot_window(parent_, id_);
    if (window_ == nullptr) return false;
    ShowWindow(window_, SW_HIDE);
    if (runs_ != nullptr || !shown_at_.empty())
      plot::set_plot_earlier(window_, std::move(runs_), shown_at_);
    runs_ = nullptr;
    shown_at_.clear();
    std::map<std::string, std::string> options;
    options.swap(waiting_options_);
    take_options(options);
    return true;
  }
  void set_data(const array_snapshot* data) override {
    if (!make_window()) return;
    // An array without elements plots as no data, whatever its extents claim.
    if (data != nullptr && data->values.empty()) data = nullptr;
    plot::set_plot_data(window_, data, mode_);
    apply_pending_scale();
  }

  void set_earlier(std::shared_ptr<run_list> runs, const std::string& shown_at) override {
    if (window_ == nullptr) {
      runs_ = std::move(runs);
      shown_at_ = shown_at;
      return;
    }
    plot::set_plot_earlier(window_, std::move(runs), shown_at);
  }

  bool run(command_id command) override {
    if (!state(command).enabled || !make_window()) return false;
    if (command == cmd_y_linear || command == cmd_y_log || command == cmd_y_symlog)
      pending_scale_ = command_id{};  // the user's choice wins over a remembered one
    plot::run_plot_command(window_, command);
    return true;
  }
  command_state state(command_id command) const override {
    const plot::plot_state plot = current_state();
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
      case cmd_y_linear:
        return {true, plot.scale == y_scale::linear};
      case cmd_y_log:
        return {plot.log_possible, plot.scale == y_scale::log};
      case cmd_y_symlog:
        return {true, plot.scale == y_scale::symlog};
      case cmd_compare:
        return {true, plot.compare};
      case cmd_clear_runs:
        return {plot.earlier_runs > 0, false};
      case cmd_reference_formula:
        return {plot.formula_possible, false};
      case cmd_error_view:
        return {plot.formula_possible && plot.has_formula, plot.error_view};
      default:
        return {};
    }
  }
  std::wstring status_text() const override { return status_; }
  bool status_changed(const NMHDR& header) override {
    if (header.hwndFrom != window_ || header.code != plot::plot_notify_status) return false;
    status_ = reinterpret_cast<const plot::plot_status_notify&>(header).text;
    return true;
  }

  void keep_options(std::map<std::string, std::string>& options) const override {
    const plot::plot_state plot = current_state();
    options["markers"] = plot.markers ? "1" : "0";
    options["compare"] = plot.compare ? "1" : "0";
    options["y"] = plot.scale == y_scale::log      ? "log"
                   : plot.scale == y_scale::symlog ? "symlog"
                                                   : "linear";
    const std::string formula =
        window_ != nullptr ? plot::plot_formula(window_) : waiting("formula");
    if (!formula.empty()) {
      options["formula"] = formula;
      options["error"] = plot.error_view ? "1" : "0";
    }
  }
  void take_options(const std::map<std::string, std::string>& options) override {
    if (window_ == nullptr) {
      for (const auto& [key, value] : options) waiting_options_[key] = value;
      return;
    }
    if (const auto found = options.find("markers"); found != options.end()) {
      const bool markers = plot::get_plot_state(window_).markers;
      if ((found->second == "1" && !markers) || (found->second == "0" && markers))
        plot::run_plot_command(window_, cmd_markers);
    }
    if (const auto found = options.find("compare"); found != options.end()) {
      const bool compare = plot::get_plot_state(window_).compare;
      if ((found->second == "1" && !compare) || (found->second == "0" && compare))
        plot::run_plot_command(window_, cmd_compare);
    }
    if (const auto found = options.find("formula"); found != options.end())
      plot::set_plot_formula(window_, found->second);
    if (const auto found = options.find("error"); found != options.end())
      if ((found->second == "1") != plot::get_plot_state(window_).error_view)
        plot::run_plot_command(window_, cmd_error_view);
    if (const auto found = options.find("y"); found != options.end()) {
      const command_id scale = found->second == "log"      ? cmd_y_log
                               : found->second == "symlog" ? cmd_y_symlog
                               : found->second == "linear" ? cmd_y_linear
                                                           : command_id{};
      pending_scale_ = scale;
      apply_pending_scale();
    }
  }

  void paint(HDC dc, const RECT& area) const override {
    plot::render_plot_window(window_, dc, area);
  }
  bool copy(HWND owner) const override {
    const SIZE size = client_size();
    const std::vector<uint32_t> pixels =
        render_pixels(size.cx, size.cy, [&](HDC dc, const RECT& area) { paint(dc, area); });
    return copy_pixels_to_clipboard(owner, pixels, size.cx, size.cy);
  }
  std::vector<save_format> save_formats() const override {
    std::vector<save_format> formats{
        {L"PNG picture of the plot", L"png", png_at_window_size, save_folder::pictures},
        {L"PNG picture, 2\u00d7 the pixels (slides)", L"png", png_2x, save_folder::pictures},
        {L"PNG picture, 3\u00d7 the pixels (print)", L"png", png_3x, save_folder::pictures},
        {L"SVG drawing of the plot", L"svg", svg_drawing, save_folder::pictures}};
    if (current_state().error_view)
      formats.push_back({L"CSV table with the error", L"csv", error_csv, save_folder::documents});
    return formats;
  }
  write_outcome save(const std::wstring& path, int format) const override {
    const SIZE size = client_size();
    switch (format) {
      case png_at_window_size:
      case png_2x:
      case png_3x: {
        const int scale = format == png_2x ? 2 : format == png_3x ? 3 : 1;
        const std::vector<uint8_t> png = plot::plot_window_png(window_, size.cx, size.cy, scale);
        if (png.empty()) return {false, L"The picture could not be drawn."};
        return write_file(path, png.data(), png.size());
      }
      case svg_drawing: {
        const std::string svg = plot::plot_window_svg(window_, size.cx, size.cy);
        if (svg.empty()) return {false, L"The drawing could not be made."};
        return write_file(path, svg.data(), svg.size());
      }
      case error_csv: {
        const std::string csv = plot::plot_window_error_csv(window_);
        if (csv.empty()) return {false, L"There is no error to save."};
        return write_file(path, csv.data(), csv.size());
      }
      default:
        return {false, L"The plot cannot be saved in that format."};
    }
  }
  bool answer(UINT message, LPARAM lparam, LRESULT& result) const override {
    if (message != msg_get_plot_legend || !IsWindowVisible(window_)) return false;
    plot::get_plot_legend(window_, *reinterpret_cast<plot::plot_legend*>(lparam));
    result = 1;
    return true;
  }

 private:
  // A remembered scale waits for data that allows it (log needs some y > 0), as in the menu.
  void apply_pending_scale() {
    if (pending_scale_ == command_id{} || !state(pending_scale_).enabled) return;
    plot::run_plot_command(window_, pending_scale_);
    pending_scale_ = command_id{};
  }

  // The ids of save_formats().
  static constexpr int png_at_window_size = 0, png_2x = 1, png_3x = 2, svg_drawing = 3,
                       error_csv = 4;
  std::string waiting(const char* key) const {
    const auto found = waiting_options_.find(key);
    return found != waiting_options_.end() ? found->second : std::string();
  }

  // What a view without its window yet reports: a new plot's state, with the options it
  // was given.
  plot::plot_state current_state() const {
    plot::plot_state plot = plot::get_plot_state(window_);
    if (window_ != nullptr) return plot;
    if (const auto found = waiting_options_.find("markers"); found != waiting_options_.end())
      plot.markers = found->second == "1";
    if (const auto found = waiting_options_.find("compare"); found != waiting_options_.end())
      plot.compare = found->second == "1";
    if (const auto found = waiting_options_.find("y"); found != waiting_options_.end())
      plot.scale = found->second == "log"      ? y_scale::log
                   : found->second == "symlog" ? y_scale::symlog
                                               : y_scale::linear;
    plot.earlier_runs = runs_ != nullptr ? runs_->runs.size() : 0;
    plot.formula_possible = mode_ == plot::plot_mode::vector;
    plot.has_formula = plot.formula_possible && !waiting("formula").empty();
    plot.error_view = plot.has_formula && waiting("error") == "1";
    return plot;
  }

  command_id pending_scale_{};
  SIZE client_size() const {
    RECT area{};
    GetClientRect(window_, &area);
    return {area.right, area.bottom};
  }

  plot::plot_mode mode_;
  HWND parent_ = nullptr;
  int id_ = 0;
  HWND window_ = nullptr;
  // Kept for the window until it is made.
  std::shared_ptr<run_list> runs_;
  std::string shown_at_;
  std::map<std::string, std::string> waiting_options_;
  std::wstring status_;
};

}  // namespace

std::unique_ptr<view> make_plot_view(plot::plot_mode mode) {
  return std::make_unique<plot_view>(mode);
}

}  // namespace aview
