// Numbers as the table, the clipboard and CSV files show them.
#include "aview/core/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using aview::array_snapshot;

// format_value must match printf's "%.*g" at both short_digits and full_digits. The values include
// -0.0, a subnormal, and numbers whose rounding carries into a new power of ten. For example,
// 999999.5 at six digits becomes 1e+06.
TEST(FormatValue, MatchesPercentGForFiniteValues) {
  const double values[] = {0.0,     -0.0,     1.0,         0.1,   -2.5,      1234567.0,
                           1e-5,    123456.0, 0.000123456, 1e300, -4.9e-324, 5e6,
                           1.0 / 3, 99999.95, 999999.5,    1e-4,  2.0 / 3};
  for (int digits : {aview::short_digits, aview::full_digits}) {
    for (double v : values) {
      char expected[64];
      // 64 bytes hold 17 significant digits plus sign, point and exponent.
      std::snprintf(expected, sizeof expected, "%.*g", digits, v);
      EXPECT_EQ(aview::format_value(v, digits), expected) << "digits " << digits;
    }
  }
}

// Non-finite values are spelled out whatever the digit count. NaN prints as "nan" even with its
// sign bit set, while infinity keeps its sign.
TEST(FormatValue, NamesTheNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(aview::format_value(std::numeric_limits<double>::quiet_NaN(), 6), "nan");
  EXPECT_EQ(aview::format_value(-std::numeric_limits<double>::quiet_NaN(), 17), "nan");
  EXPECT_EQ(aview::format_value(inf, 6), "inf");
  EXPECT_EQ(aview::format_value(-inf, 17), "-inf");
}

// Cuts text at each CR LF into lines, then each line into fields at the separator. Text after the
// last CR LF fails the test and is dropped.
std::vector<std::vector<std::string>> split(const std::string& text, char separator) {
  std::vector<std::vector<std::string>> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // Without this break, start would become npos + 2, which wraps around to 1, and the loop would
    // begin again.
    if (end == std::string::npos) break;
    std::vector<std::string> fields;
    std::stringstream line(text.substr(start, end - start));
    std::string field;
    while (std::getline(line, field, separator)) fields.push_back(field);
    lines.push_back(fields);
    start = end + 2;
  }
  return lines;
}

// The raw 64-bit pattern, so 0.0 and -0.0 differ and a round trip must restore every bit.
uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(CsvText, RoundTripsEveryDoubleExactly) {
  // Hard cases first, then random bit patterns (fixed seed); NaNs are checked as NaN.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                1.0 / 3,
                                std::nextafter(1.0, 2.0),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                9007199254740993.0,
                                5e-324 * 3,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // A fixed seed gives the same patterns on every run. 3 × 400 values fill the snapshot exactly,
  // with the hard cases first. Random patterns can be NaN, which are checked only as NaN.
  std::mt19937_64 random(20240611);
  while (values.size() < 3 * 400) {
    const uint64_t pattern = random();
    double v;
    std::memcpy(&v, &pattern, sizeof v);
    values.push_back(v);
  }
  array_snapshot snapshot;
  snapshot.rows = 3;
  snapshot.columns = 400;
  // Lower bounds of -1 and 1 make the index fields differ from the zero-based positions.
  snapshot.row_lower = -1;
  snapshot.column_lower = 1;
  snapshot.values = values;

  // Both orientations: a line per row, or a line per column; the first field the index.
  for (const bool transposed : {false, true}) {
    const auto lines = split(aview::csv_text(snapshot, transposed), ',');
    const int32_t outer = transposed ? snapshot.columns : snapshot.rows;
    const int32_t inner = transposed ? snapshot.rows : snapshot.columns;
    // One header line plus one line per row, or per column when transposed.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(outer) + 1) << "transposed " << transposed;
    for (int32_t o = 0; o < outer; ++o) {
      const auto& fields = lines[static_cast<std::size_t>(o) + 1];
      ASSERT_EQ(fields.size(), static_cast<std::size_t>(inner) + 1) << "line " << o;
      // The first field is the index: row_lower + o = -1 + o, or column_lower + o = 1 + o when
      // transposed.
      EXPECT_EQ(fields[0], std::to_string((transposed ? 1 : -1) + o));
      for (int32_t i = 0; i < inner; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i) + 1];
        // The field is read back with strtod. Outside NaN the bits must match, so the text needs
        // enough digits for every double; neighbours such as 1.0 and nextafter(1.0, 2.0) must stay
        // apart.
        const double read = std::strtod(field.c_str(), nullptr);
        // at takes (row, column), so transposing swaps which loop index is the row.
        const double original = transposed ? snapshot.at(i, o) : snapshot.at(o, i);
        if (std::isnan(original))
          EXPECT_TRUE(std::isnan(read)) << field;
        else
          EXPECT_EQ(bits(read), bits(original))
              << "transposed " << transposed << ", " << o << "," << i << ": " << field;
      }
    }
  }
}

// The values are stored column by column, so row 0 holds 0.1 and 2/3 and row 1 holds -5 and 1e-7.
// The header names the index running down the lines, then labels the other extent from its lower
// bound. At 17 digits, 0.1 prints as 0.10000000000000001.
TEST(TableText, HeaderLineNamesTheIndicesOfEitherOrientation) {
  array_snapshot snapshot;
  snapshot.rows = 2;
  snapshot.columns = 2;
  snapshot.row_lower = 0;
  snapshot.column_lower = -3;
  snapshot.values = {0.1, -5.0, 2.0 / 3, 1e-7};  // column by column
  const struct {
    char separator;
    int digits;
    bool transposed;
    const char* text;
  } cases[] = {
      {'\t', 6, false, "row\tcolumn -3\tcolumn -2\r\n0\t0.1\t0.666667\r\n1\t-5\t1e-07\r\n"},
      {'\t', 17, false,
       "row\tcolumn -3\tcolumn -2\r\n0\t0.10000000000000001\t0.66666666666666663\r\n"
       "1\t-5\t9.9999999999999995e-08\r\n"},
      {',', 6, true, "column,row 0,row 1\r\n-3,0.1,-5\r\n-2,0.666667,1e-07\r\n"},
      {',', 17, true,
       "column,row 0,row 1\r\n-3,0.10000000000000001,-5\r\n"
       "-2,0.66666666666666663,9.9999999999999995e-08\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aview::table_text(snapshot, c.separator, c.digits, c.transposed), c.text)
        << "digits " << c.digits << ", transposed " << c.transposed;
}

// The text as it was made in one string, field by field: what the blocks must add up to, byte
// for byte, so that a streamed CSV file is the file it always was.
std::string reference_text(const array_snapshot& s, char separator, int digits, bool transposed) {
  // The header starts with the index running down the lines: "row", or "column" when transposed.
  std::string text = transposed ? "column" : "row";
  const int32_t outer = transposed ? s.columns : s.rows, inner = transposed ? s.rows : s.columns;
  for (int32_t i = 0; i < inner; ++i)
    text += separator + std::string(transposed ? "row " : "column ") +
            std::to_string(int64_t{transposed ? s.row_lower : s.column_lower} + i);
  text += "\r\n";
  for (int32_t o = 0; o < outer; ++o) {
    text += std::to_string(int64_t{transposed ? s.column_lower : s.row_lower} + o);
    for (int32_t i = 0; i < inner; ++i)
      text += separator + aview::format_value(transposed ? s.at(i, o) : s.at(o, i), digits);
    text += "\r\n";
  }
  return text;
}

// write_table_text hands its text to the callback in blocks near block_bytes. Joined, the blocks
// must equal reference_text byte for byte, for each orientation, digit count and block size from 1
// byte to 1 MiB.
TEST(TableText, BlocksAddUpToTheWholeTextAndStopWhenRefused) {
  array_snapshot snapshot;
  snapshot.rows = 7;
  snapshot.columns = 300;
  snapshot.row_lower = INT32_MIN;
  // column_lower = INT32_MAX - 299 makes the last of the 300 column labels exactly INT32_MAX.
  // row_lower starts the rows at INT32_MIN.
  snapshot.column_lower = INT32_MAX - 299;
  std::mt19937_64 random(7);
  const double edges[] = {0.0,
                          -0.0,
                          1e308,
                          -1e-308,
                          4.9e-324,
                          1.0 / 3,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::quiet_NaN(),
                          -8.8888888888888888e-288};
  for (int i = 0; i < snapshot.rows * snapshot.columns; ++i) {
    const uint64_t pattern = random();
    double v;
    std::memcpy(&v, &pattern, sizeof v);
    // Every third element is the next edge value in turn; for example, i = 3 takes edges[1], -0.0.
    // The rest are random bit patterns.
    snapshot.values.push_back(i % 3 == 0 ? edges[i / 3 % std::size(edges)] : v);
  }
  for (const bool transposed : {false, true})
    for (const int digits : {aview::short_digits, aview::full_digits})
      for (const std::size_t block_bytes :
           {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
        SCOPED_TRACE(testing::Message() << "transposed " << transposed << ", digits " << digits
                                        << ", blocks of " << block_bytes);
        // The separator is tied to the digit count only so that both separators are exercised.
        const char separator = digits == aview::full_digits ? ',' : '\t';
        std::string text;
        std::size_t blocks = 0, largest = 0;
        EXPECT_TRUE(aview::write_table_text(
            snapshot, separator, digits, transposed,
            [&](std::string_view block) {
              text += block;
              ++blocks;
              largest = std::max(largest, block.size());
              return true;
            },
            block_bytes));
        const std::string want = reference_text(snapshot, separator, digits, transposed);
        EXPECT_TRUE(text == want) << "the blocks differ from the text made whole";
        // A block may run past block_bytes by at most 64 bytes. With blocks of 1 byte, each may
        // therefore hold up to 65.
        EXPECT_LE(largest, block_bytes + 64);
        // Given that cap, the text needs at least size / (block_bytes + 64) blocks.
        EXPECT_GE(blocks, want.size() / (block_bytes + 64));
        // least_table_text_bytes must never exceed the true size of the text.
        EXPECT_LE(aview::least_table_text_bytes(snapshot), want.size());
        // A refusal ends the writing at once.
        if (blocks < 3) continue;
        std::size_t asked = 0;
        // The callback accepts the first block and refuses the second; write_table_text must then
        // return false.
        EXPECT_FALSE(aview::write_table_text(
            snapshot, separator, digits, transposed, [&](std::string_view) { return ++asked < 2; },
            block_bytes));
        // Exactly two calls: nothing more is handed over after the refusal.
        EXPECT_EQ(asked, 2u);
      }
}

// The pairs 2×8 / 2×7 and 3×12 / 3×11 put the edge at four times as many columns as rows. Zero
// rows or zero columns never count as records. The extents are 64-bit, so 2 × INT32_MAX is a valid
// shape.
TEST(TableText, ManyMoreColumnsThanRowsReadAsRecords) {
  const struct {
    int64_t rows, columns;
    bool records;
  } shapes[] = {{2, 1000, true}, {2, 8, true},     {2, 7, false},       {3, 12, true},
                {3, 11, false},  {1000, 2, false}, {10, 10, false},     {0, 1000, false},
                {1, 0, false},   {1, 8, true},     {2, INT32_MAX, true}};
  for (const auto& shape : shapes)
    EXPECT_EQ(aview::reads_as_records(shape.rows, shape.columns), shape.records)
        << shape.rows << " x " << shape.columns;
}

TEST(TableText, NoElementsNoLines) {
  // An empty row is no line: the text follows the elements, not the other extent.
  for (const auto& [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{1000000, 0}}) {
    array_snapshot snapshot;
    snapshot.rows = rows;
    snapshot.columns = columns;
    for (const bool transposed : {false, true}) {
      EXPECT_EQ(aview::table_text(snapshot, '\t', 6, transposed), "") << rows << " x " << columns;
      EXPECT_EQ(aview::csv_text(snapshot, transposed), "") << rows << " x " << columns;
    }
  }
}

}  // namespace
