// Per-name settings in the user's profile: written, read back into a fresh memory as a new
// process would, and a damaged store giving defaults. Each test uses its own file.
#include "aview/win32/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aview/core/settings_text.h"

namespace {

using aview::named_settings;
using aview::view_memory;
using aview::window_place;

// A fresh folder in the temporary directory, removed with what it holds at the end.
struct scratch_folder {
  std::wstring path;
  scratch_folder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"aview-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~scratch_folder() { remove(path); }
  static void remove(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring inner = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          remove(inner);
        else
          DeleteFileW(inner.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }
};

void write_bytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

TEST(SettingsStore, RoundTripIntoAFreshMemory) {
  scratch_folder folder;
  // The folders on the way are made by the save.
  const std::wstring path = folder.path + L"\\Runge example\\Array viewer\\settings.txt";
  view_memory before;
  before.remember_view("Runge", "graph");
  before.remember_place("Runge", window_place{-1500, 40, -600, 640, false});
  before.remember_view(std::string("odd\0\n\xff", 6), "vector");
  ASSERT_TRUE(aview::save_settings(path, before.entries()));

  view_memory after;
  after.load(aview::load_settings(path));
  ASSERT_NE(after.find("Runge"), nullptr);
  EXPECT_EQ(after.find("Runge")->view, "graph");
  ASSERT_TRUE(after.find("Runge")->place.has_value());
  EXPECT_EQ(after.find("Runge")->place->left, -1500);
  EXPECT_EQ(after.find("Runge")->place->bottom, 640);
  ASSERT_NE(after.find(std::string("odd\0\n\xff", 6)), nullptr);
  EXPECT_EQ(after.entries().size(), 2u);

  // A second save replaces the file whole and leaves no temporary file beside it.
  before.remember_view("Runge", "table");
  ASSERT_TRUE(aview::save_settings(path, before.entries()));
  EXPECT_EQ(aview::load_settings(path).front().settings.view, "table");
  WIN32_FIND_DATAW found{};
  HANDLE search =
      FindFirstFileW((folder.path + L"\\Runge example\\Array viewer\\*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST(SettingsStore, DamagedOrMissingStoreGivesDefaults) {
  scratch_folder folder;
  const std::wstring path = folder.path + L"\\settings.txt";
  EXPECT_TRUE(aview::load_settings(path).empty()) << "missing";
  EXPECT_TRUE(aview::load_settings(L"").empty()) << "no store";
  EXPECT_FALSE(aview::save_settings(L"", {}));

  std::string garbage;
  for (int i = 0; i < 70000; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"binary garbage", garbage},
      {"an INI file", "[Runge]\nview=graph\n"},
      {"UTF-16", std::string("\xff\xfe"
                             "a\0v\0",
                             6)},
      {"too big", std::string(aview::settings_header) + "\n" + std::string(2 << 20, 'x')},
      {"header then garbage", std::string(aview::settings_header) + "\n" + garbage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(path, c.bytes);
    view_memory memory;
    memory.load(aview::load_settings(path));
    for (const named_settings& e : memory.entries()) {
      // Whatever survives from garbage is a name with valid fields, never a crash.
      EXPECT_LE(e.name.size(), view_memory::name_bytes);
      EXPECT_LE(e.settings.view.size(), 32u);
    }
    EXPECT_EQ(memory.find("Runge"), nullptr);
  }

  // Wrong types and out-of-range values: the name is known, with default fields.
  write_bytes(
      path, std::string(aview::settings_header) + "\nname=52756e6765 view=GRAPH place=9,9,1,1,7\n");
  const auto entries = aview::load_settings(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Runge");
  EXPECT_EQ(entries[0].settings.view, "");
  EXPECT_FALSE(entries[0].settings.place.has_value());

  // A folder where the file should be: nothing read, the save fails without harm.
  const std::wstring folder_in_the_way = folder.path + L"\\in the way";
  CreateDirectoryW(folder_in_the_way.c_str(), nullptr);
  EXPECT_TRUE(aview::load_settings(folder_in_the_way).empty());
  view_memory memory;
  memory.remember_view("Runge", "graph");
  EXPECT_FALSE(aview::save_settings(folder_in_the_way, memory.entries()));
}

std::string read_bytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(no file)";
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// A file at the settings path that is not ours is somebody's: a save never writes over it,
// and the process keeps its settings to itself.
TEST(SettingsStore, AFileThatIsNotOursStaysByteForByte) {
  scratch_folder folder;
  const std::wstring path = folder.path + L"\\settings.txt";
  const std::string header(aview::settings_header);
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"notes without a header", "Call Anna on Monday.\r\nname=52756e6765 view=graph\r\n"},
      {"a newer version's header", "aview settings 2\nname=52756e6765 view=graph\n"},
      {"binary", binary},
      {"our header, then a NUL", header + "\nname=61\n" + std::string(1, '\0') + "\n"},
      {"over 1 MB", header + "\n" + std::string((1 << 20) + 10, 'x')},
      {"UTF-16 as Notepad once saved it", std::string("\xff\xfe"
                                                      "a\0v\0",
                                                      6)},
  };
  view_memory memory;
  memory.remember_view("Runge", "graph");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(path, c.bytes);
    EXPECT_TRUE(aview::load_settings(path).empty());
    EXPECT_FALSE(aview::save_settings(path, memory.entries()));
    EXPECT_TRUE(read_bytes(path) == c.bytes) << "the file was changed";
  }
  EXPECT_EQ(memory.find("Runge")->view, "graph") << "kept for the process";
}

// Notepad saves with a byte-order mark and CR LF: still ours, read whole and rewritten.
TEST(SettingsStore, AFileEditedInNotepadKeepsItsNames) {
  scratch_folder folder;
  const std::wstring path = folder.path + L"\\settings.txt";
  write_bytes(path, "\xef\xbb\xbf" + std::string(aview::settings_header) +
                        "\r\nname=6f6e65 view=graph\r\nname=74776f view=vector\r\n");
  view_memory merged;  // as a closing viewer merges its own names with the file's
  merged.remember_view("Runge", "table");
  merged.load(aview::load_settings(path));
  ASSERT_EQ(merged.entries().size(), 3u);
  ASSERT_TRUE(aview::save_settings(path, merged.entries()));
  const auto after = aview::load_settings(path);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].name, "Runge");
  EXPECT_EQ(after[1].name, "one");
  EXPECT_EQ(after[1].settings.view, "graph");
  EXPECT_EQ(after[2].name, "two");
  EXPECT_EQ(read_bytes(path).substr(0, aview::settings_header.size() + 1),
            std::string(aview::settings_header) + "\n");
}

// An empty file holds nothing to lose (a user emptied it to start afresh): it is replaced.
TEST(SettingsStore, AnEmptyFileIsReplaced) {
  scratch_folder folder;
  const std::wstring path = folder.path + L"\\settings.txt";
  write_bytes(path, "");
  ASSERT_TRUE(aview::save_settings(path, {{"Runge", {}}}));
  ASSERT_EQ(aview::load_settings(path).size(), 1u);
}

// A device's name as the settings file: nothing opened, read or written.
TEST(SettingsStore, ADevicesNameIsNoSettingsFile) {
  for (const wchar_t* path : {L"NUL", L"C:\\nul.txt", L"C:\\somewhere\\Aux.txt", L"\\\\.\\nul"}) {
    EXPECT_TRUE(aview::load_settings(path).empty());
    EXPECT_FALSE(aview::save_settings(path, {{"Runge", {}}})) << testing::PrintToString(path);
  }
}

TEST(SettingsStore, TheEnvironmentChoosesTheFile) {
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"-");
  EXPECT_EQ(aview::settings_path(), L"");
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"C:\\elsewhere\\s.txt");
  EXPECT_EQ(aview::settings_path(), L"C:\\elsewhere\\s.txt");
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", nullptr);
  SetEnvironmentVariableW(L"APPDATA", L"C:\\profile");
  EXPECT_EQ(aview::settings_path(), L"C:\\profile\\Runge example\\Array viewer\\settings.txt");
}

}  // namespace
