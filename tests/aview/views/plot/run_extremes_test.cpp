// The extremes of valid stretches, one at a time and many at once, are the pyramid's own:
// the same positions, ties to the earliest, over noise, many equal values and stretches
// between gaps, at every offset against the blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "aview/views/plot/min_max_pyramid.h"
#include "aview/views/plot/run_extremes.h"

namespace aview::plot {
namespace {

TEST(RunExtremes, AreThoseThePyramidFinds) {
  std::mt19937 rng(11);
  struct kind {
    const char* name;
    double (*value)(std::mt19937&, std::size_t);
  };
  const kind kinds[] = {
      {"noise", [](std::mt19937& r, std::size_t) { return static_cast<double>(r() % 100000); }},
      {"ties", [](std::mt19937& r, std::size_t) { return static_cast<double>(r() % 3); }},
      {"level", [](std::mt19937&, std::size_t) { return 0.5; }},
      {"gaps and negatives",
       [](std::mt19937& r, std::size_t i) {
         return i % 613 < 5 ? std::nan("") : static_cast<double>(r() % 200) - 100;
       }},
  };
  for (const kind& k : kinds)
    for (validity which : {validity::finite, validity::positive})
      for (std::size_t n : {1u, 9u, 100u, 5000u, 70001u}) {
        std::vector<double> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = k.value(rng, i);
        min_max_pyramid p;
        p.build(v.data(), n, which);
        // Stretches of valid elements only: each query's end is cut at the next invalid one.
        std::vector<run_query> queries;
        for (int q = 0; q < 400; ++q) {
          std::size_t a = rng() % n;
          const std::size_t length = q % 4 == 0 ? rng() % 20 : rng() % (n / 4 + 1);
          std::size_t b = std::min(n, a + length);
          while (a < b && !p.valid(a)) ++a;
          b = std::min(b, p.next_invalid(a));
          queries.push_back({a, b, {}});
        }
        std::vector<run_query> batch = queries;
        find_in_valid_runs(p, v.data(), 1, batch.data(), batch.size());
        for (std::size_t q = 0; q < queries.size(); ++q) {
          const run_query& r = queries[q];
          const min_max_pyramid::extremes want = p.find(r.a, r.b);
          const min_max_pyramid::extremes one = find_in_valid_run(p, r.a, r.b);
          const auto what = [&] {
            return std::string(k.name) + " n " + std::to_string(n) + " [" + std::to_string(r.a) +
                   ", " + std::to_string(r.b) + ")";
          };
          ASSERT_EQ(one.low, want.low) << what();
          ASSERT_EQ(one.high, want.high) << what();
          ASSERT_EQ(batch[q].found.low, want.low) << what();
          ASSERT_EQ(batch[q].found.high, want.high) << what();
        }
      }
}

}  // namespace
}  // namespace aview::plot
