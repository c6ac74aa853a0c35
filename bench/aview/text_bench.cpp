// Times the texts a user types into the picture, at their longest (typed_text_units UTF-16
// units) and in the scripts that cost GDI most: right-to-left letters inside direction
// overrides, CJK, emoji beyond the BMP, Latin. Each as the title, both axis names and eight
// legend labels of a comparison, in a 1280 x 800 Vector view of a 2 x 1000 table, against
// the same frame with short texts; and one such text drawn alone. Best of several rounds,
// in milliseconds; run under Wine.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "aview/core/typed_text.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_render.h"
#include "bench/clock.h"

using namespace aview::plot;

namespace {

double best_of(int rounds, int calls, const std::function<void()>& body) {
  double best = 1e300;
  body();  // warm up
  for (int r = 0; r < rounds; ++r) {
    const double t0 = now_ms();
    for (int i = 0; i < calls; ++i) body();
    best = std::min(best, (now_ms() - t0) / calls);
  }
  return best;
}

std::wstring longest(const std::wstring& pattern) {
  std::wstring text;
  while (text.size() < 2 * aview::typed_text_units) text += pattern;
  return aview::cut_typed_text(text);
}

}  // namespace

int main() {
  const int width = 1280, height = 800;
  aview::array_snapshot data;
  data.name = "Lagrange interpolation";
  data.rows = 2, data.columns = 1000;
  for (int j = 0; j < 1000; ++j) {
    const double x = -5 + j * (10.0 / 999);
    data.values.push_back(x);
    data.values.push_back(1 / (1 + x * x));
  }
  const plot_series series = make_series(data, plot_mode::vector);
  std::vector<plot_series> runs(8, series);
  aview::dib_surface target;
  if (!target.resize(width, height)) return 1;
  const RECT area{0, 0, width, height};

  const struct {
    const char* script;
    std::wstring text;
  } scripts[] = {
      {"short Latin", L"Chebyshev nodes"},
      {"Latin with % and blanks", longest(L"100% of x, ")},
      {"Hebrew in direction overrides",
       longest(L"\u202E\u05E8\u05D5\u05E0\u05D2\u05D4 \u05DE\u05E2\u05DC\u05D4\u202C ")},
      {"Hebrew", longest(L"\u05E8\u05D5\u05E0\u05D2\u05D4 \u05DE\u05E2\u05DC\u05D4 ")},
      {"Hebrew and Arabic embedded", longest(L"\u202B\u05E8\u05D5\u0645\u0639 \u202C")},
      {"CJK", longest(L"\u7BC0\u70B9\u306E\u6570\u5024")},
      {"emoji beyond the BMP", longest(L"\U0001F4C8\U0001F9EE")},
  };
  for (const auto& s : scripts) {
    render_input in;
    in.series = &series;
    in.view = fit_view(series, in.transform);
    in.compare = true;
    for (std::size_t i = 0; i < runs.size(); ++i) in.behind.push_back({&runs[i], run_colour(i)});
    in.legend.push_back({s.text, compare_now_colour(), false, L"  (now)", {}});
    for (std::size_t i = 0; i < runs.size(); ++i)
      in.legend.push_back({s.text, run_colour(i), false, L"  (previous)", {}});
    in.title = s.text.c_str();
    in.x_name = s.text, in.y_name = s.text;
    render_cache cache;
    const double frame = best_of(3, 10, [&] { render_plot(target.dc(), area, in, cache); });
    // The text alone, as the title's font draws it.
    HGDIOBJ before = SelectObject(target.dc(), cache.title.get());
    const double alone = best_of(3, 20, [&] {
      ExtTextOutW(target.dc(), 10, 10, 0, nullptr, s.text.c_str(), static_cast<UINT>(s.text.size()),
                  nullptr);
      GdiFlush();
    });
    SelectObject(target.dc(), before);
    std::printf(
        "%-30s %3zu units: frame with title, axis names, 9 legend labels %.2f ms; "
        "the text alone %.3f ms\n",
        s.script, s.text.size(), frame, alone);
  }
  return 0;
}
