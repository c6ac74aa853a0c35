// The text in which per-name settings outlive the process: a round trip through a fresh
// memory keeps every field and the order of use; damaged or foreign text gives defaults.
#include "aview/core/settings_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "aview/core/formula.h"
#include "aview/core/typed_text.h"

namespace {

using aview::format_settings;
using aview::named_settings;
using aview::parse_settings;
using aview::view_memory;
using aview::window_place;

// Puts the header and a bare LF before the lines, so each case starts as text that
// is_settings_text accepts. Lines on their own would be foreign text, and they would give no
// entries at all.
std::string with_header(const std::string& lines) {
  return std::string(aview::settings_header) + "\n" + lines;
}

// The entries come back in order of use, and the order must survive as well as the fields. The odd
// name holds NUL, CR, LF, a blank, '=', 0xff and text shaped like a field. The writer must
// therefore encode name bytes so that none of them ends a line or starts a field.
TEST(SettingsText, RoundTripThroughAFreshMemoryKeepsFieldsAndOrder) {
  view_memory before;
  std::string odd_name = "odd";
  odd_name += '\0';
  odd_name += "\n\r =\xff\x01 name=6162";
  before.remember_view("first", "graph");
  // Both x coordinates are negative, yet right (-300) is still above left (-1200). This is the
  // shape the reader's place check takes.
  before.remember_place("first", window_place{-1200, 30, -300, 630, true});
  before.remember_view(odd_name, "vector");
  // This name gets a place but never a view, so an entry can carry a place with an empty view and
  // must still come back.
  before.remember_place("place only", window_place{10, 20, 910, 620, false});
  before.remember_options("first", {{"table.digits", "17"}, {"vector.y", "symlog"}});
  // A name longer than name_bytes; whatever entries() holds for it must be what comes back.
  before.remember_view(std::string(view_memory::name_bytes, 'n') + "tail", "table");

  // A new memory knows nothing, so everything it holds after load came from the text.
  view_memory after;  // as in a new process
  after.load(parse_settings(format_settings(before.entries())));
  // Both lists are copied out once, so the loop compares fixed lists and not repeated calls.
  const std::vector<named_settings> want = before.entries(), got = after.entries();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].settings.view, want[i].settings.view);
    EXPECT_EQ(got[i].settings.options, want[i].settings.options);
    // The optional place has to agree before its fields can be read. ASSERT stops this entry
    // rather than dereferencing an empty optional.
    ASSERT_EQ(got[i].settings.place.has_value(), want[i].settings.place.has_value());
    if (!want[i].settings.place) continue;
    const window_place &g = *got[i].settings.place, &w = *want[i].settings.place;
    // Packing the five fields into an int vector turns maximized into 0 or 1. It also shows all
    // five in one message when they differ.
    EXPECT_EQ((std::vector<int>{g.left, g.top, g.right, g.bottom, g.maximized}),
              (std::vector<int>{w.left, w.top, w.right, w.bottom, w.maximized}));
  }
  // Lookup by the raw odd name proves that the decoded bytes are the name itself and not an
  // escaped form of it.
  ASSERT_NE(after.find(odd_name), nullptr);
  EXPECT_EQ(after.find(odd_name)->view, "vector");
}

// With max_names + 10 names, the ten least recently used ones ("array 0" to "array 9") cannot be
// kept. The newest, "array max_names+9", must come first.
TEST(SettingsText, AFullMemoryKeepsItsMostRecentNames) {
  view_memory before;
  for (std::size_t i = 0; i < view_memory::max_names + 10; ++i)
    before.remember_view("array " + std::to_string(i), "graph");
  const std::string text = format_settings(before.entries());
  view_memory after;
  after.load(parse_settings(text));
  EXPECT_EQ(after.entries().size(), view_memory::max_names);
  EXPECT_EQ(after.entries().front().name, "array " + std::to_string(view_memory::max_names + 9));
  // "array 9" is the last name dropped and "array 10" the first kept, so these two checks pin the
  // edge exactly.
  EXPECT_EQ(after.find("array 9"), nullptr);
  EXPECT_NE(after.find("array 10"), nullptr);
  // What the process remembers already stays above what was loaded.
  view_memory running;
  // "array 10" is used here with view "table" before the text is loaded, and the text says "graph"
  // for the same name.
  running.remember_view("array 10", "table");
  running.load(parse_settings(text));
  // The name used in the process stays first, and its view stays "table". The loaded entry for the
  // same name does not overwrite it.
  EXPECT_EQ(running.entries().front().name, "array 10");
  EXPECT_EQ(running.find("array 10")->view, "table");
}

// Each case gives the entry count expected. Text before the header, a second byte-order mark, or a
// foreign header makes the whole text give nothing. A bad line is dropped and the lines around it
// are kept.
TEST(SettingsText, DamagedOrForeignTextGivesDefaults) {
  // The name field is lower-case hex of the name's bytes: "61" is read back as the name "a", as
  // the later tests check.
  const std::string good = "name=61 view=graph place=0,0,800,600,0\n";
  struct {
    const char* what;
    std::string text;
    std::size_t entries;
  } cases[] = {
      {"empty", "", 0},
      {"foreign header", "[Array viewer]\nname=61 view=graph\n", 0},
      {"header only", with_header(""), 0},
      {"binary garbage", std::string("\x00\xff\xfe\x01garbage\n", 13) + good, 0},
      {"good line", with_header(good), 1},
      {"CRLF line ends", std::string(aview::settings_header) + "\r\nname=61 view=graph\r\n", 1},
      {"byte-order mark and CRLF, as Notepad saves it",
       "\xef\xbb\xbf" + std::string(aview::settings_header) +
           "\r\nname=61 view=graph\r\nname=62 view=table\r\n",
       2},
      {"byte-order mark twice", "\xef\xbb\xbf\xef\xbb\xbf" + with_header(good), 0},
      {"odd hex length", with_header("name=616\n"), 0},
      {"upper-case or bad hex", with_header("name=6A\nname=zz\n"), 0},
      {"no name", with_header("view=graph place=0,0,800,600,0\n"), 0},
      {"two names", with_header("name=61 name=62 view=graph\n"), 0},
      {"name too long", with_header("name=" + std::string(2 * 257, 'a') + "\n"), 0},
      {"huge line", with_header("name=61 view=" + std::string(100000, 'g') + "\n"), 0},
      {"duplicate name", with_header(good + "name=61 view=table\n"), 1},
      {"unknown fields", with_header("name=61 colour=red =x y= view=graph\n"), 1},
      {"many blank lines", with_header(std::string(5000, '\n') + good), 1},
  };
  // SCOPED_TRACE labels each failure with the case's description, since the count alone would not
  // say which text failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Odd hex length, upper-case or non-hex digits, a missing or doubled name, 514 hex digits (a
    // 257-byte name) and a 100000-byte line each cost the whole line. A repeated name keeps one
    // entry, and unknown or malformed fields are only skipped.
    const auto entries = parse_settings(c.text);
    EXPECT_EQ(entries.size(), c.entries);
  }
}

// A save replaces only a file that reads as ours; anything else is somebody's and stays.
TEST(SettingsText, OnlyOurOwnTextIsOurs) {
  // The header must be the very first line. It may have one byte-order mark before it and must end
  // with LF, CRLF or the end of the text. A trailing blank, a blank line before it, a second mark,
  // UTF-16 or another version number all make the text foreign. Bad lines after the header still
  // leave it ours, but a NUL anywhere does not.
  const std::string header(aview::settings_header);
  const struct {
    const char* what;
    std::string text;
    bool ours;
  } cases[] = {
      {"our header", header + "\nname=61\n", true},
      {"header alone, no line end", header, true},
      {"CRLF", header + "\r\nname=61\r\n", true},
      {"byte-order mark and CRLF", "\xef\xbb\xbf" + header + "\r\nname=61\r\n", true},
      {"garbage lines after the header", header + "\n\x01\xff junk\n", true},
      {"empty", "", false},
      {"notes", "shopping: milk, eggs\n", false},
      {"a newer version", "aview settings 2\nname=61 view=graph\n", false},
      {"header with trailing space", header + " \nname=61\n", false},
      {"header not first", "\n" + header + "\n", false},
      {"a NUL after the header", header + "\nname=61" + std::string(1, '\0') + "\n", false},
      {"UTF-16",
       std::string("\xff\xfe"
                   "a\0v\0",
                   6),
       false},
      {"two marks", "\xef\xbb\xbf\xef\xbb\xbf" + header + "\n", false},
  };
  // The case text goes into the message, since a bare bool mismatch would not say which file was
  // misjudged.
  for (const auto& c : cases) EXPECT_EQ(aview::is_settings_text(c.text), c.ours) << c.what;
}

// A bad view or place costs only that field: the name, and whichever field is sound, stay. A view
// has to be lower-case letters. 33 of them are too many, while the fullest-line test writes 32.
TEST(SettingsText, BadValuesAreSkippedAndTheRestKept) {
  const struct {
    const char* line;
    const char* view;
    // A place needs exactly five integers with nothing after them, and maximized must be 0 or 1.
    // Right must exceed left and bottom exceed top; "5,2,3,4" fails because 3 < 5. Letters,
    // decimals, an empty field, 99999999999 and -2000000 are all rejected, while ±1000000 is read
    // in the fullest-line test.
    bool place;
  } cases[] = {
      {"name=61 view=graph place=1,2,3,4,1", "graph", true},
      {"name=61 view=Graph!", "", false},
      {"name=61 view="
       "abcdefghijklmnopqrstuvwxyzabcdefg",
       "", false},
      {"name=61 view=vector place=1,2,3", "vector", false},
      {"name=61 view=vector place=1,2,3,4,2", "vector", false},
      {"name=61 place=5,2,3,4,0", "", false},
      {"name=61 place=1,2,3,4,0,9", "", false},
      {"name=61 place=1,2,99999999999,4,0", "", false},
      {"name=61 place=-2000000,2,3,4,0", "", false},
      {"name=61 place=a,b,c,d,e", "", false},
      {"name=61 place=1.5,2,3,4,0", "", false},
      {"name=61 place=", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The line is given its own LF, so it is a complete line after the header.
    const auto entries = parse_settings(with_header(std::string(c.line) + "\n"));
    // A bad field must never cost the entry itself.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[0].settings.view, c.view);
    EXPECT_EQ(entries[0].settings.place.has_value(), c.place);
  }
}

// Options are written as o.key=value. Kept here are table.digits=17 and graph.markers=1. Dropped
// are an upper-case key (Vector.y), an upper-case value (LOG), an empty value, an empty key, and a
// 40-byte key or value, since both lie past max_option_bytes.
TEST(SettingsText, OptionsOutsideTheirWordsAreSkipped) {
  const auto entries = parse_settings(with_header(
      "name=61 o.table.digits=17 o.Vector.y=log o.graph.y=LOG o.x= o.=1 o.graph.markers=1 "
      "o." +
      std::string(40, 'k') + "=1 o.a=" + std::string(40, 'v') + "\n"));
  ASSERT_EQ(entries.size(), 1u);
  const std::map<std::string, std::string> want{{"table.digits", "17"}, {"graph.markers", "1"}};
  EXPECT_EQ(entries[0].settings.options, want);

  std::string many = "name=61";
  // Every one of the 100 distinct o. fields is sound, so only the count bound decides what is
  // kept: the read stops at max_options.
  for (int i = 0; i < 100; ++i) many += " o.k" + std::to_string(i) + "=1";
  EXPECT_EQ(parse_settings(with_header(many + "\n"))[0].settings.options.size(),
            aview::max_options);
  // Options the text cannot hold are not written, so what is read back is what was kept.
  view_memory memory;
  // A key with a blank and an empty value are never written. The value "a b" is not a word but is
  // kept, written as a typed text with its blank escaped.
  memory.remember_options("a", {{"table.digits", "17"}, {"bad key", "1"}, {"k", "a b"}, {"e", ""}});
  const auto back = parse_settings(format_settings(memory.entries()));
  EXPECT_EQ(back[0].settings.options,
            (std::map<std::string, std::string>{{"table.digits", "17"}, {"k", "a b"}}));
}

TEST(SettingsText, TypedTextsSurviveAndStayReadable) {
  std::string every_byte;
  // All 256 byte values, NUL and '%' included, form a title that has to come back byte for byte.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::map<std::string, std::string> options{
      {"vector.formula", "1/(1+x^2)"},
      {"vector.error", "1"},
      {"vector.label.x", "x"},
      {"vector.label.y", "p(x) \xe2\x88\x92 f(x)"},
      {"vector.title", "error to f(x) = 1/(1+x^2), 100%"},
      {"graph.title", every_byte},
      {"graph.label.y", "%41 a=b=c o.x=1 t.y=2"},
  };
  view_memory before;
  before.remember_view("a", "vector");
  before.remember_options("a", options);
  // The text is kept so the loop below can look for each field as written, not only check the
  // round trip.
  const std::string text = format_settings(before.entries());
  const auto back = parse_settings(text);
  ASSERT_EQ(back.size(), 1u);
  // Words and typed texts come back in one options map, with no trace of which form each was
  // written in.
  EXPECT_EQ(back[0].settings.options, options);
  EXPECT_EQ(back[0].settings.view, "vector");
  // A formula reads as typed; blanks, '%' and bytes beyond ASCII as %xx; words stay words.
  for (const char* field : {" t.vector.formula=1/(1+x^2)", " o.vector.error=1",
                            " o.vector.label.x=x", " t.vector.label.y=p(x)%20%e2%88%92%20f(x)",
                            " t.vector.title=error%20to%20f(x)%20=%201/(1+x^2),%20100%25"})
    EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
}

// A text one byte longer than max_text_bytes is too long. A text exactly max_text_bytes long (t.j)
// is kept.
TEST(SettingsText, BadTextFieldsAreSkipped) {
  const std::string long_text(aview::max_text_bytes + 1, 'a');
  // Truncated or non-hex escapes (%4, %2, %zz, %4G), an upper-case key and an empty text each drop
  // their field. %41%62 decodes to "Ab". When a key repeats, the first one wins, whether the
  // repeat is t. after t. or t. after o.
  const auto entries = parse_settings(
      with_header("name=61 view=graph t.a=%4 t.b=%zz t.c=%4G t.D=x t.e= t.f=%2 t.g=" + long_text +
                  " t.h=%41%62 t.h=second o.i=1 t.i=text t.j=" + long_text.substr(1) + "\n"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].settings.view, "graph");
  const std::map<std::string, std::string> want{
      {"h", "Ab"}, {"i", "1"}, {"j", long_text.substr(1)}};
  EXPECT_EQ(entries[0].settings.options, want);

  std::string many = "name=61";
  for (int i = 0; i < 20; ++i) many += " t.k" + std::to_string(i) + "=a%20b";
  // Twenty sound text fields are cut to max_texts. This bound counts apart from max_options, as
  // the fuzz target's sum shows.
  EXPECT_EQ(parse_settings(with_header(many + "\n"))[0].settings.options.size(), aview::max_texts);
}

// A line has room for every field at its largest, each byte of every text as %xx: no text
// the viewer keeps is left out, and no line grows past what a reader takes.
TEST(SettingsText, ALineAtItsFullestKeepsEveryTextWhole) {
  // Every text is made of blanks, so each byte is written as %20, three times its size. This is
  // the largest a typed text can be on a line.
  const std::string blanks(aview::max_text_bytes, ' ');
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < aview::max_texts; ++i)
    options[std::string(aview::max_option_bytes - 1, 't') + std::to_string(i)] = blanks;
  for (std::size_t i = 0; i < aview::max_options; ++i)
    options[std::string(aview::max_option_bytes - 2, 'o') + std::to_string(10 + i)] =
        std::string(aview::max_option_bytes, '9');
  // A name_bytes name of 0xff bytes, which the hex encoding doubles on the line.
  const std::string name(view_memory::name_bytes, '\xff');
  view_memory before;
  before.remember_view(name, std::string(32, 'v'));
  // ±1000000 gives the widest coordinates the reader is shown to accept.
  before.remember_place(name, window_place{-1000000, -1000000, 1000000, 1000000, true});
  before.remember_options(name, options);
  const std::string text = format_settings(before.entries());
  // Each line, the header included, ends with '\n', so end - start is that line's length without
  // its line end. The walk stops because the text ends with a newline.
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    EXPECT_LE(end - start, aview::settings_line_bytes);
  }
  const auto back = parse_settings(text);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, name);
  EXPECT_TRUE(back[0].settings.place.has_value());
  // Comparing the whole options map shows that no text was dropped to make the line fit.
  EXPECT_EQ(back[0].settings.options, options);
}

TEST(SettingsText, EveryByteOfANameSurvives) {
  std::string all;
  // Every byte value, NUL and CR and LF among them, goes into one name.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  view_memory before;
  before.remember_view(all, "graph");
  const auto entries = parse_settings(format_settings(before.entries()));
  ASSERT_EQ(entries.size(), 1u);
  // The name must come back exactly as it went in, every byte included.
  EXPECT_EQ(entries[0].name, all);
}

// UTF-8 of code points, and a text of them repeated to `units` UTF-16 code units: the most
// a box takes.
std::string utf8(const std::u32string& points) {
  // Encodes each code point as UTF-8 with no check for surrogates or values past U+10FFFF. The
  // test only passes it valid characters.
  std::string out;
  for (const char32_t c : points) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes, 110xxxxx 10xxxxxx. For example, U+05E8 gives 0xC0|0x17 = D7 and 0x80|0x28 = A8,
      // which matches the "%d7%a8" in the former-format file.
      out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes, 1110xxxx then two continuation bytes of six bits each.
      out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes for code points beyond the BMP, 11110xxx then three continuation bytes.
      out += static_cast<char>(0xF0 | c >> 18), out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F)), out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Repeats the pattern, counting UTF-16 units, until the next code point would pass the limit. The
// pattern must not be empty, or i % pattern.size() divides by zero.
std::string longest(const std::u32string& pattern, std::size_t units = aview::typed_text_units) {
  std::u32string points;
  std::size_t used = 0;
  for (std::size_t i = 0;; ++i) {
    const char32_t c = pattern[i % pattern.size()];
    // A beyond-BMP character is a surrogate pair, so it costs two units. With units = 5 and the
    // emoji pattern, 2 + 2 = 4 units are used, the next pair would make 6 > 5, and the loop stops
    // at 4. A pair is never split.
    const std::size_t cost = c > 0xFFFF ? 2 : 1;
    if (used + cost > units) break;
    points += c, used += cost;
  }
  return utf8(points);
}

// Right-to-left letters inside direction overrides, CJK, emoji beyond the BMP (two units
// each), Latin with '%' and blanks: each as long as a box takes it.
const std::string hebrew =
    longest(U"\u202E\u05E8\u05D5\u05E0\u05D2\u05D4 \u05DE\u05E2\u05DC\u05D4\u202C");
// Each of these code points is one unit but three bytes in UTF-8, and more once written as %xx.
const std::string cjk = longest(U"\u7BC0\u70B9\u306E\u6570\u5024");
// Each emoji is two units but four bytes, so a full box of them is half as many characters.
const std::string emoji = longest(U"\U0001F4C8\U0001F9EE");
const std::string latin = longest(U"100% of x, ");

// Every text a box takes, in every view that has one, comes back whole: the title and both
// axis names of Vector and Graph in each script, and the longest formula.
TEST(SettingsText, TypedTextsOfEveryScriptAtTheirLongestSurvive) {
  // The formula is 'x' followed by blanks, formula_max_bytes in all. Blanks are written escaped,
  // so this is the formula at its longest on the line.
  std::string formula(aview::formula_max_bytes, ' ');
  formula[0] = 'x';
  for (const std::string* script : {&hebrew, &cjk, &emoji, &latin}) {
    // The trace shows only the first 12 bytes of the script, enough to tell the four apart.
    SCOPED_TRACE(script->substr(0, 12));
    const std::map<std::string, std::string> options{
        {"vector.title", *script},   {"vector.label.x", *script}, {"vector.label.y", *script},
        {"graph.title", *script},    {"graph.label.x", *script},  {"graph.label.y", *script},
        {"vector.formula", formula}, {"vector.compare", "1"},     {"vector.y", "symlog"},
    };
    view_memory before;
    // A name of name_bytes bytes beyond ASCII takes the most room a name can take on the line.
    before.remember_view(std::string(view_memory::name_bytes, '\x80'), "vector");
    before.remember_options(std::string(view_memory::name_bytes, '\x80'), options);
    const auto back = parse_settings(format_settings(before.entries()));
    ASSERT_EQ(back.size(), 1u);
    // All six titles and axis names of the script come back whole, along with the formula and the
    // words.
    EXPECT_EQ(back[0].settings.options, options);
  }
}

// A file as this viewer wrote it before its lines grew (every byte beyond ASCII as %xx, a
// tab in a title): read as it was.
TEST(SettingsText, AFileOfTheFormerLineLimitReads) {
  // The adjacent literals join, so the escape "%d7%" followed by "94" is one whole "%d7%94" in the
  // file.
  const std::string file =
      "aview settings 1\n"
      "name=7365636f6e64 view=table o.table.digits=17\n"
      "name=4c616772616e676520696e746572706f6c6174696f6e view=vector place=100,80,900,680,0 "
      "o.vector.compare=1 o.vector.error=0 o.vector.markers=0 o.vector.y=linear "
      "t.graph.title=tab%09here t.vector.formula=1/(1+x^2) "
      "t.vector.label.x=x%20%e7%af%80%e7%82%b9%20100%25%20done "
      "t.vector.label.y=p(x)%20%f0%9f%93%88 "
      "t.vector.title=%e2%80%ab%d7%a8%d7%95%d7%a0%d7%92%d7%94%20%e2%80%94%20%d7%9e%d7%a2%d7%9c%d7%"
      "94"
      "%2010%e2%80%ac\n";
  // The header line is the version this reader takes, so both lines are read.
  const auto entries = parse_settings(file);
  ASSERT_EQ(entries.size(), 2u);
  // Entries keep the file's order: the hex of the first line is read as "second".
  EXPECT_EQ(entries[0].name, "second");
  EXPECT_EQ(entries[0].settings.options,
            (std::map<std::string, std::string>{{"table.digits", "17"}}));
  EXPECT_EQ(entries[1].name, "Lagrange interpolation");
  EXPECT_EQ(entries[1].settings.view, "vector");
  ASSERT_TRUE(entries[1].settings.place.has_value());
  // The place is checked by one field only, right = 900, taken from "place=100,80,900,680,0".
  EXPECT_EQ(entries[1].settings.place->right, 900);
  const std::map<std::string, std::string> want{
      {"vector.compare", "1"},
      {"vector.error", "0"},
      {"vector.markers", "0"},
      {"vector.y", "linear"},
      {"graph.title", "tab\there"},
      {"vector.formula", "1/(1+x^2)"},
      {"vector.label.x", utf8(U"x \u7BC0\u70B9 100% done")},
      {"vector.label.y", utf8(U"p(x) \U0001F4C8")},
      {"vector.title",
       utf8(U"\u202B\u05E8\u05D5\u05E0\u05D2\u05D4 \u2014 \u05DE\u05E2\u05DC\u05D4 10\u202C")},
  };
  // Both o. and t. fields land in one map. "%09" gives a tab, and the typed texts hold CJK, an
  // emoji and right-to-left marks in their UTF-8 form.
  EXPECT_EQ(entries[1].settings.options, want);
  // Written again, it reads the same.
  EXPECT_EQ(parse_settings(format_settings(entries))[1].settings.options, want);
}

// Names that each carry their longest texts: the text stays within the file a reader takes,
// the most recently used names whole, the rest left out.
TEST(SettingsText, ManyNamesWithLongTextsKeepToTheFileSize) {
  // Every name gets six CJK texts at their longest, so each line is near its largest. max_names
  // such lines would pass the file's bound.
  view_memory before;
  for (std::size_t i = 0; i < view_memory::max_names; ++i) {
    const std::string name = "array " + std::to_string(i);
    // Only options are remembered, with no view or place. That is enough to make an entry.
    before.remember_options(name, {{"vector.title", cjk},
                                   {"vector.label.x", cjk},
                                   {"vector.label.y", cjk},
                                   {"graph.title", cjk},
                                   {"graph.label.x", cjk},
                                   {"graph.label.y", cjk}});
  }
  const std::string text = format_settings(before.entries());
  // The writer fills the file until the next line would not fit. The text ends within one line's
  // length of settings_file_bytes, never past it.
  EXPECT_LE(text.size(), aview::settings_file_bytes);
  EXPECT_GT(text.size(), aview::settings_file_bytes - aview::settings_line_bytes);
  const auto back = parse_settings(text);
  // Some names are kept and others left out. Neither all nor nearly none fit.
  ASSERT_GT(back.size(), 10u);
  ASSERT_LT(back.size(), view_memory::max_names);
  const auto want = before.entries();
  // The names kept are the first ones of entries(), the most recently used, in the same order and
  // with their options whole.
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].name, want[i].name);
    EXPECT_EQ(back[i].settings.options, want[i].settings.options) << back[i].name;
  }
}

}  // namespace
