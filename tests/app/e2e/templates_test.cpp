// The dialog templates inside runge.exe, read back from the built program: styles, ids,
// classes, positions, fonts and control order as the dialog layer will see them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"

namespace {

// A single control read from an extended dialog template. The member order matches the brace lists
// in the expected tables: style, ex_style, x, y, cx, cy, id, class, text.
struct control_template {
  uint32_t style;
  uint32_t ex_style;
  int16_t x, y, cx, cy;
  int32_t id;
  std::string window_class;  // upper case; the predefined atoms by their names
  std::string text;
};

// Header values of a dialog. The font members stay zero unless the style has DS_SETFONT.
struct dialog_template {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string title;
  uint16_t point_size = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  std::string face;
  std::vector<control_template> controls;
};

// A forward cursor over resource bytes. get copies through memcpy, so unaligned fields read
// correctly. start_ is kept so that align rounds relative to the resource start, not to the
// address.
class reader {
 public:
  explicit reader(const uint8_t* at) : at_(at), start_(at) {}
  template <typename T>
  T get() {
    T value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string text() {
    std::string out;
    // Reads UTF-16 units up to the zero terminator and cuts each one to a char, so only ASCII text
    // compares as written.
    for (uint16_t c = get<uint16_t>(); c != 0; c = get<uint16_t>()) out += static_cast<char>(c);
    return out;
  }
  // Peeks at the first unit without moving. A value of 0xFFFF means an ordinal follows, returned
  // as "#" plus its decimal value (FFFF 0080 gives "#128"). An empty string is a single zero unit
  // and gives "".
  std::string text_or_atom() {
    uint16_t first;
    std::memcpy(&first, at_, sizeof first);
    if (first == 0xFFFF) {
      at_ += 2;
      return "#" + std::to_string(get<uint16_t>());
    }
    return text();
  }
  // Rounds the offset up to a multiple of 4: offset 37 becomes 40, and 40 stays 40.
  void align() { at_ = start_ + ((at_ - start_ + 3) & ~3); }
  void skip(size_t n) { at_ += n; }

 private:
  const uint8_t* at_;
  const uint8_t* start_;
};

// The dialog manager takes a predefined class by atom or by name alike.
std::string class_name(std::string name) {
  // The predefined ordinals 128 to 133 in order; for example, "#130" gives "STATIC".
  const char* atoms[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  for (int k = 0; k < 6; ++k) {
    if (name == "#" + std::to_string(128 + k)) return atoms[k];
  }
  // Upper-casing makes a class given by name, such as "Button", compare equal to the atom form.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool load(int id, dialog_template& d, std::string& failure) {
  // Loading as a data file and image resource maps the resources without running anything in the
  // program.
  const std::string exe = e2e::program_directory(e2e::viewer_library::recording) + "\\runge.exe";
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    failure = "cannot load " + exe;
    return false;
  }
  // Resource type 5 is RT_DIALOG.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
  if (found == nullptr) {
    failure = "no dialog " + std::to_string(id);
    return false;
  }
  reader r(static_cast<const uint8_t*>(LockResource(LoadResource(module, found))));
  const auto version = r.get<uint16_t>();
  const auto signature = r.get<uint16_t>();
  // An extended template starts with version 1 and signature 0xFFFF, so a plain DLGTEMPLATE is
  // rejected here.
  if (version != 1 || signature != 0xFFFF) {
    failure = "not an extended dialog template";
    return false;
  }
  r.get<uint32_t>();  // help id
  d.ex_style = r.get<uint32_t>();
  d.style = r.get<uint32_t>();
  // The control count sits between the styles and the position, and it sets the number of items
  // the loop reads.
  const auto count = r.get<uint16_t>();
  d.x = r.get<int16_t>();
  d.y = r.get<int16_t>();
  d.cx = r.get<int16_t>();
  d.cy = r.get<int16_t>();
  // Both the menu and the class must be empty. Short-circuiting skips reading the class when there
  // is a menu, which is harmless because the function returns.
  if (r.text_or_atom() != "" || r.text_or_atom() != "") {
    failure = "a menu or a class of its own";
    return false;
  }
  d.title = r.text();
  // Point size, weight, italic, charset and face are present only when DS_SETFONT is set.
  if (d.style & DS_SETFONT) {
    d.point_size = r.get<uint16_t>();
    d.weight = r.get<uint16_t>();
    d.italic = r.get<uint8_t>();
    d.charset = r.get<uint8_t>();
    d.face = r.text();
  }
  for (uint16_t k = 0; k < count; ++k) {
    // Every item template starts on a 4-byte boundary from the resource start.
    r.align();
    control_template c{};
    r.get<uint32_t>();  // help id
    c.ex_style = r.get<uint32_t>();
    c.style = r.get<uint32_t>();
    c.x = r.get<int16_t>();
    c.y = r.get<int16_t>();
    c.cx = r.get<int16_t>();
    c.cy = r.get<int16_t>();
    // The 32-bit id is cut to 16 bits and read as signed, so 0xFFFF becomes -1, which matches the
    // expected static labels.
    c.id = static_cast<int16_t>(r.get<uint32_t>() & 0xFFFF);
    c.window_class = class_name(r.text_or_atom());
    c.text = r.text_or_atom();
    // Skips the creation data: a length word, then that many bytes.
    r.skip(r.get<uint16_t>());
    d.controls.push_back(c);
  }
  return true;
}

// The expected entries follow template order. Each mismatch names its control with a 1-based
// number.
TEST(Templates, ControlDialog101) {
  dialog_template d;
  std::string failure;
  ASSERT_TRUE(load(101, d, failure)) << failure;
  EXPECT_EQ(0x90CC0040u, d.style);
  EXPECT_EQ(0x00040000u, d.ex_style);
  EXPECT_EQ("Runge example", d.title);
  EXPECT_EQ(40, d.x);
  EXPECT_EQ(40, d.y);
  EXPECT_EQ(402, d.cx);
  EXPECT_EQ(258, d.cy);
  EXPECT_EQ("Microsoft Sans Serif", d.face);
  EXPECT_EQ(8, d.point_size);
  EXPECT_EQ(0, d.weight);
  EXPECT_EQ(0, d.italic);
  EXPECT_EQ(1, d.charset);
  const control_template expected[] = {
      {0x50010001u, 0, 177, 2, 50, 14, 30002, "BUTTON", "Apply"},
      {0x50010000u, 0, 177, 30, 50, 14, 30001, "BUTTON", "Exit"},
      {0x50A10101u, 0, 5, 12, 53, 40, 1000, "LISTBOX", ""},
      {0x50020000u, 0, 5, 2, 66, 8, -1, "STATIC", "Subdivision Type"},
      {0x50020000u, 0, 5, 58, 97, 9, -1, "STATIC", "Polynomial Degree"},
      {0x50812080u, 0, 5, 70, 52, 14, 1002, "EDIT", ""},
      {0x50000000u, 0, 5, 111, 222, 11, 1001, "SCROLLBAR", ""},
      {0x50020000u, 0, 96, 63, 131, 8, -1, "STATIC", "In array viewer set view to vector mode!"},
  };
  // Checking the count first keeps the indexing of d.controls in range for the loop below.
  ASSERT_EQ(std::size(expected), d.controls.size());
  for (size_t k = 0; k < std::size(expected); ++k) {
    const control_template& e = expected[k];
    const control_template& a = d.controls[k];
    EXPECT_EQ(e.id, a.id) << "control " << k + 1;
    EXPECT_EQ(e.window_class, a.window_class) << "control " << k + 1;
    EXPECT_EQ(e.text, a.text) << "control " << k + 1;
    EXPECT_EQ(e.style, a.style) << std::hex << "control " << k + 1;
    EXPECT_EQ(e.ex_style, a.ex_style) << "control " << k + 1;
    EXPECT_EQ(e.x, a.x) << "control " << k + 1;
    EXPECT_EQ(e.y, a.y) << "control " << k + 1;
    EXPECT_EQ(e.cx, a.cx) << "control " << k + 1;
    EXPECT_EQ(e.cy, a.cy) << "control " << k + 1;
  }
}

// The wait dialog holds a single OK button with id 1. Its charset and extended styles of the
// button are not checked.
TEST(Templates, WaitDialog111) {
  dialog_template d;
  std::string failure;
  ASSERT_TRUE(load(111, d, failure)) << failure;
  EXPECT_EQ(0x80C800C0u, d.style);
  EXPECT_EQ(0x00000004u, d.ex_style);
  EXPECT_EQ("WAIT", d.title);
  EXPECT_EQ(0, d.x);
  EXPECT_EQ(0, d.y);
  EXPECT_EQ(105, d.cx);
  EXPECT_EQ(39, d.cy);
  EXPECT_EQ("MS Sans Serif", d.face);
  EXPECT_EQ(8, d.point_size);
  EXPECT_EQ(400, d.weight);
  EXPECT_EQ(0, d.italic);
  ASSERT_EQ(1u, d.controls.size());
  const control_template& ok = d.controls[0];
  EXPECT_EQ(1, ok.id);
  EXPECT_EQ("BUTTON", ok.window_class);
  EXPECT_EQ("OK", ok.text);
  EXPECT_EQ(0x50010001u, ok.style) << std::hex << ok.style;
  EXPECT_EQ(48, ok.x);
  EXPECT_EQ(7, ok.y);
  EXPECT_EQ(50, ok.cx);
  EXPECT_EQ(14, ok.cy);
}

}  // namespace
