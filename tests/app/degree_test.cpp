// Degree conversions and the text of the run-time error report, on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/degree.h"
#include "app/runtime_error.h"

namespace {

// Blanks the whole buffer first, so every byte after the text reads as a space, as in a
// blank-padded field. The texts used here are only a few bytes long.
void fill(text_buffer& buffer, const std::string& text) {
  std::memset(buffer, ' ', sizeof buffer);
  std::memcpy(buffer, text.data(), text.size());
}

// Printable ASCII is kept as it is and every other byte becomes \xHH inside quotes, so a failure
// message shows a tab, a NUL or a high byte.
std::string shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return "\"" + out + "\"";
}

// A value of -999 marks a text that must fail, because no two-character field can read as -999.
struct read_case {
  std::string text;
  int32_t value;
};

// Only two characters count: "123" gives 12 and "1,5" stops at the comma and gives 1. " -5" reads
// only " -", so the sign has no digits and gives 0. "9-" fails because a sign after a digit is not
// allowed.
TEST(DegreeFromText, ReadsTheFirstTwoCharacters) {
  const read_case cases[] = {
      {"25", 25}, {"0", 0},     {"123", 12},   {"99999", 99}, {"", 0},    {"7", 7},
      {"07", 7},  {"00", 0},    {" 7", 7},     {"7 ", 7},     {"-5", -5}, {"+5", 5},
      {"-", 0},   {"+", 0},     {"-0", 0},     {"- 5", 0},    {" -5", 0}, {"1,5", 1},
      {",5", 0},  {"12ab", 12}, {"12xyz", 12}, {"5,7", 5},    {"  ", 0},  {"99", 99},
      {"-9", -9}, {"9-", -999}, {"+-", -999},  {",", 0},      {"1,", 1},  {" ,x", 0},
      {"5 a", 5}, {"-9a", -9},  {"21", 21},    {"30", 30},    {"1 5", 1}, {"++", -999},
  };
  for (const read_case& c : cases) {
    text_buffer buffer;
    fill(buffer, c.text);
    int32_t value = -12345;
    const bool ok = read_degree(buffer, value);
    // The value is not checked on failure; that rule is tested in
    // RejectsEveryOtherCharacterInTheField.
    if (c.value == -999) {
      EXPECT_FALSE(ok) << shown(c.text) << " should fail, read " << value;
    } else {
      EXPECT_TRUE(ok) << shown(c.text) << " should read as " << c.value;
      EXPECT_EQ(c.value, value) << "text " << shown(c.text);
    }
  }
}

// Each text must fail and must leave the preset value 77 as it was.
TEST(DegreeFromText, RejectsEveryOtherCharacterInTheField) {
  const std::string failing[] = {
      "a",   "1a", "5-", "--", "x9", "1.",  "\t5",  "5a",   "A",    "F",
      "f",   "_1", "1_", "+a", "-.", "5\t", "\x7F", "\x80", "\xFF", std::string(1, '\0'),
      "1\n", "0x"};
  for (const std::string& text : failing) {
    text_buffer buffer;
    fill(buffer, text);
    int32_t value = 77;
    EXPECT_FALSE(read_degree(buffer, value)) << shown(text) << " read as " << value;
    EXPECT_EQ(77, value) << "a failure leaves the value alone, text " << shown(text);
  }
}

// Tries all 256 byte values. After a leading '1', only a blank, a comma or a digit may follow, and
// a sign fails. Before a '1', any meaningful byte succeeds, for example "+1", "-1" or ",1" (which
// gives 0).
TEST(DegreeFromText, EveryByteOutsideTheAlphabetFailsInEitherPlace) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool meaningful =
        ch == ' ' || ch == '+' || ch == '-' || ch == ',' || (ch >= '0' && ch <= '9');
    text_buffer buffer;
    int32_t value = 0;
    fill(buffer, std::string{'1', ch});
    EXPECT_EQ(meaningful && ch != '+' && ch != '-', read_degree(buffer, value))
        << "second byte " << c;
    fill(buffer, std::string{ch, '1'});
    EXPECT_EQ(meaningful, read_degree(buffer, value)) << "first byte " << c;
  }
}

// EXPECT_EXIT runs the conversion in a death-test child. The escaped parentheses keep the regular
// expression matching the literal "(64)".
TEST(DegreeFromText, FailureShowsTheReportAndEndsWithTheConversionStatus) {
  text_buffer buffer;
  fill(buffer, "1a");
  // On the host the report goes to standard error; the status is cut to its low byte.
  EXPECT_EXIT(degree_from_text(buffer),
              testing::ExitedWithCode(static_cast<int>(input_conversion_error_status & 0xFF)),
              "numlib: severe \\(64\\): input conversion error, unit -5, file Internal "
              "Formatted Read");
}

struct write_case {
  int32_t value;
  std::string text;
};

// The record is first filled with 'x', so the check on rest shows that degree_to_text blanks
// everything after the number. INT_MAX and INT_MIN cover the widest texts, ten and eleven
// characters.
TEST(DegreeToText, WritesThePlainNumberLeftAdjusted) {
  const write_case cases[] = {{1, "1"},
                              {9, "9"},
                              {10, "10"},
                              {21, "21"},
                              {30, "30"},
                              {0, "0"},
                              {-5, "-5"},
                              {100, "100"},
                              {-10, "-10"},
                              {INT_MAX, "2147483647"},
                              {INT_MIN, "-2147483648"},
                              {-1, "-1"}};
  for (const write_case& c : cases) {
    text_buffer record;
    std::memset(record, 'x', sizeof record);
    int32_t length = -1;
    degree_to_text(c.value, record, length);
    // A wrong length ends the whole test, because the slices below depend on it.
    ASSERT_EQ(static_cast<int32_t>(c.text.size()), length) << "value " << c.value;
    EXPECT_EQ(c.text, std::string(record, static_cast<size_t>(length))) << "value " << c.value;
    // Every byte from the number's end to the buffer's end must be a blank.
    const std::string rest(record + length, record + text_buffer_length);
    EXPECT_EQ(std::string(static_cast<size_t>(text_buffer_length - length), ' '), rest)
        << "value " << c.value << ": the record is blank behind the number";
  }
}

// Every value from -9 to 99 fits in two characters, so it comes back unchanged. 100 is written as
// "100", and reading keeps only "10".
TEST(DegreeConversions, RoundTripForEveryTwoCharacterValue) {
  for (int32_t v = -9; v <= 99; ++v) {
    text_buffer record;
    int32_t length = 0;
    degree_to_text(v, record, length);
    int32_t back = -12345;
    ASSERT_TRUE(read_degree(record, back)) << "value " << v;
    EXPECT_EQ(v, back) << "value " << v;
  }
  text_buffer record;
  int32_t length = 0;
  int32_t back = 0;
  degree_to_text(100, record, length);
  ASSERT_TRUE(read_degree(record, back));
  EXPECT_EQ(10, back) << "three characters do not come back whole";
}

// Each snprintf with "%s" copies a text into its fixed field, cut to fit and always terminated.
traceback_frame frame(const char* image, uint64_t pc, const char* routine, int32_t line,
                      const char* source) {
  traceback_frame f{};
  std::snprintf(f.image, sizeof f.image, "%s", image);
  f.pc = pc;
  std::snprintf(f.routine, sizeof f.routine, "%s", routine);
  f.line = line;
  std::snprintf(f.source, sizeof f.source, "%s", source);
  return f;
}

// With no frames, the report is only the message line and a CRLF.
TEST(RuntimeErrorText, FirstLineAloneWithoutFrames) {
  char text[runtime_error_text_capacity];
  format_runtime_error(input_conversion_error_line, nullptr, 0, text);
  EXPECT_EQ(std::string(input_conversion_error_line) + "\r\n", text);
}

TEST(RuntimeErrorText, OneRowPerFrameUnderTheTitlesWithUnknownForGaps) {
  // An address of the program's image where each target loads it, in the target's width.
  constexpr bool wide = sizeof(void*) == 8;
  // The expected program counter is zero-padded hexadecimal between tabs: 12 digits for 64-bit, 8
  // for 32-bit.
  constexpr uint64_t pc = wide ? 0x140001234 : 0x00401234;
  const std::string pc_text = wide ? "\t000140001234\t" : "\t00401234\t";
  const traceback_frame frames[] = {frame("runge.exe", pc, "degree_from_text", 42, "degree.cpp"),
                                    frame("user32.dll", 0x7b000010, "", 0, "")};
  char text[runtime_error_text_capacity];
  format_runtime_error(input_conversion_error_line, frames, 2, text);
  const std::string s = text;
  const std::string first = std::string(input_conversion_error_line) + "\r\n";
  ASSERT_EQ(first, s.substr(0, first.size()));
  const size_t titles = s.find("\r\n", first.size());
  ASSERT_NE(std::string::npos, titles);
  const std::string header = s.substr(first.size(), titles - first.size());
  size_t at = 0;
  // Each search starts at the previous match, so the titles must appear in this order. A missing
  // title leaves at unchanged, so the later titles are still checked.
  for (const char* title : {"Image", "PC", "Routine", "Line", "Source"}) {
    const size_t found = header.find(title, at);
    EXPECT_NE(std::string::npos, found) << title << " in order in " << shown(header);
    at = found == std::string::npos ? at : found;
  }
  const std::string rows = s.substr(titles + 2);
  EXPECT_NE(std::string::npos, rows.find("runge.exe")) << rows;
  EXPECT_NE(std::string::npos, rows.find(pc_text)) << rows;
  EXPECT_NE(std::string::npos, rows.find("degree_from_text")) << rows;
  EXPECT_NE(std::string::npos, rows.find("\t42\t")) << rows;
  EXPECT_NE(std::string::npos, rows.find("degree.cpp\r\n")) << rows;
  const size_t second = rows.find("user32.dll");
  ASSERT_NE(std::string::npos, second) << rows;
  const std::string second_row = rows.substr(second);
  size_t unknowns = 0;
  for (size_t p = second_row.find("Unknown"); p != std::string::npos;
       p = second_row.find("Unknown", p + 1)) {
    ++unknowns;
  }
  EXPECT_EQ(3u, unknowns) << "routine, line and source unknown: " << shown(second_row);
  size_t lines = 0;
  // Every line, including the last row, ends in CRLF, so counting CRLFs counts the lines.
  for (size_t p = s.find("\r\n"); p != std::string::npos; p = s.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(4u, lines) << "error line, titles, two rows: " << shown(s);
}

// The box's font sets tab stops eight average characters apart. With letters up to 7/6 of
// an average character wide (units of 1/6, stops 48 units apart), each column of every row
// starts at the same stop.
TEST(RuntimeErrorText, ColumnsStartAtTheSameTabStopInEveryRowAndLongFieldsAreCut) {
  // The 80-character routine must be cut, and "kernelbase.dll" must still show as "kernelbase.dl".
  const std::string long_routine(80, 'r');
  const traceback_frame frames[] = {
      frame("runge.exe", 0x140001234, "degree_from_text", 42, "degree.cpp"),
      frame("a.dll", 0x7b000010, "", 0, ""),
      frame("kernelbase.dll", 0x6fffffc0e1f0, long_routine.c_str(), 123456,
            "a_source_file_with_a_long_name.cpp"),
      frame("ntdll.dll", 0x170000000, "RtlUserThreadStart", 7, "thread.c"),
      frame("user32.dll", 0x216a28a69, "USER_DefDlgProc", 0, "")};
  char text[runtime_error_text_capacity];
  format_runtime_error(input_conversion_error_line, frames, 5, text);
  std::string s = text;
  s = s.substr(s.find("\r\n") + 2);
  std::vector<std::vector<int>> starts;
  int widest = 0;
  // Simulates the box for the title row and each frame row: every character advances 7 units, and
  // a tab jumps to the next multiple of 48. A column's start is recorded only at the last tab of a
  // run, since the earlier tabs are padding.
  for (size_t row = 0; row < s.size();) {
    const size_t end = s.find("\r\n", row);
    ASSERT_NE(std::string::npos, end);
    std::vector<int> at{0};
    int position = 0;
    for (size_t k = row; k < end; ++k) {
      if (s[k] == '\t') {
        position = (position / 48 + 1) * 48;
        if (k + 1 < end && s[k + 1] != '\t') at.push_back(position);
      } else {
        position += 7;
      }
    }
    widest = std::max(widest, position);
    starts.push_back(at);
    row = end + 2;
  }
  // One title row plus five frame rows.
  ASSERT_EQ(6u, starts.size()) << shown(s);
  for (const auto& at : starts) EXPECT_EQ(starts[0], at) << shown(s);
  EXPECT_LE(widest, 10 * 48 + 24 * 7) << "about 650 pixels in the box's font: " << shown(s);
  EXPECT_EQ(std::string::npos, s.find(long_routine)) << shown(s);
  EXPECT_NE(std::string::npos, s.find("kernelbase.dl")) << shown(s);
}

// Names from an image's symbol table, as the Routine column shows them.
TEST(RuntimeErrorText, SymbolTableNamesAreDemangledToTheRoutine) {
  // C++ symbols lose their parameter lists, but a template function keeps its return type. The
  // .cold and .part.0 suffixes are dropped.
  const struct {
    const char* symbol;
    const char* routine;
  } cases[] = {
      {"_Z16degree_from_textRA256_c", "degree_from_text"},
      {"_ZN12_GLOBAL__N_14stepEv", "step"},
      {"_ZN6dialog12_GLOBAL__N_116dialog_procedureEP6HWND__jyx", "dialog::dialog_procedure"},
      {"_ZNK3foo3barEv", "foo::bar"},
      {"_ZNKR3foo3bazEv", "foo::baz"},
      {"_ZN3fooclEv", "foo::operator()"},
      {"_ZZ4mainENKUlvE_clEv", "main::{lambda()#1}::operator()"},
      {"_ZNSt6vectorIiSaIiEE9push_backERKi", "std::vector<int, std::allocator<int> >::push_back"},
      {"_ZN5aview4plot5paintINS_3xyzEEEvRKT_", "void aview::plot::paint<aview::xyz>"},
      {"_Z3fooi.cold", "foo"},
      {"_Z3foov.part.0", "foo"},
      // Not C++, or not a name the runtime can read: as it is.
      {"WinMain", "WinMain"},
      {"dialog_procedure@16", "dialog_procedure@16"},
      {"_Zbad", "_Zbad"},
      {"", ""},
  };
  for (const auto& c : cases) {
    traceback_frame f{};
    // The '#' fill shows that the result is terminated and is not left over from earlier contents.
    std::memset(f.routine, '#', sizeof f.routine);
    name_routine_from_symbol(c.symbol, f);
    EXPECT_STREQ(c.routine, f.routine) << c.symbol;
  }
}

// Twelve parts of 17 characters each demangle to 12 * 17 + 11 * 2 = 226 characters. Only the first
// sizeof f.routine - 1 of them are expected.
TEST(RuntimeErrorText, LongDemangledNamesAreCutToTheFrame) {
  std::string symbol = "_ZN";
  std::string routine;
  for (int k = 0; k < 12; ++k) {
    const std::string part = "namespace_part_" + std::to_string(10 + k);
    symbol += std::to_string(part.size()) + part;
    routine += (k > 0 ? "::" : "") + part;
  }
  symbol += "Ev";
  traceback_frame f{};
  name_routine_from_symbol(symbol.c_str(), f);
  EXPECT_EQ(routine.substr(0, sizeof f.routine - 1), f.routine);
}

TEST(RuntimeErrorText, AtMostTwentyRowsAndNeverPastTheBuffer) {
  // The frame array is static because it is large. It holds five frames more than the report may
  // show.
  static traceback_frame frames[traceback_max_frames + 5];
  const std::string long_name(200, 'r');
  for (auto& f : frames) f = frame(long_name.c_str(), 1, long_name.c_str(), 1, long_name.c_str());
  // The buffer has one extra byte holding the sentinel '#'. inner passes exactly
  // runtime_error_text_capacity bytes, so if the sentinel survives, nothing was written past the
  // capacity.
  char text[runtime_error_text_capacity + 1];
  text[runtime_error_text_capacity] = '#';
  auto& inner = *reinterpret_cast<char(*)[runtime_error_text_capacity]>(text);
  format_runtime_error(input_conversion_error_line, frames, traceback_max_frames + 5, inner);
  EXPECT_EQ('#', text[runtime_error_text_capacity]);
  const std::string s = inner;
  size_t lines = 0;
  for (size_t p = s.find("\r\n"); p != std::string::npos; p = s.find("\r\n", p + 2)) ++lines;
  // The report has the error line, the title line and only traceback_max_frames rows; the frames
  // beyond that number are dropped.
  EXPECT_EQ(2u + traceback_max_frames, lines);
}

}  // namespace
