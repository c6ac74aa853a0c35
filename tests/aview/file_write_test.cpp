// Files written through a temporary file renamed into place: a write that fails at any
// step leaves the old file as it was and nothing beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aview/win32/io.h"
#include "tests/support/files.h"

namespace {

class FileWrite : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    folder_ = std::wstring(base) + L"aview_file_write_test";
    CreateDirectoryW(folder_.c_str(), nullptr);
    clear();
  }
  void TearDown() override {
    clear();
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring path(const wchar_t* name) const { return folder_ + L"\\" + name; }

  // The names in the folder.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") found.push_back(name);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
  }

  static std::string contents(const std::wstring& file) { return test_support::file_text(file); }

  static void put(const std::wstring& file, const char* text) {
    FILE* f = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }

 private:
  void clear() const {
    for (const std::wstring& name : names()) {
      SetFileAttributesW(path(name.c_str()).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path(name.c_str()).c_str());
    }
  }

  std::wstring folder_;
};

TEST_F(FileWrite, ReplacesTheFileWhole) {
  const std::wstring target = path(L"table.csv");
  put(target, "old");
  const std::string text = "x,y\r\n1,2\r\n";
  const aview::write_outcome outcome = aview::write_file(target, text.data(), text.size());
  EXPECT_TRUE(outcome) << testing::PrintToString(outcome.error);
  EXPECT_EQ(contents(target), text);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"table.csv"});
}

TEST_F(FileWrite, AWriterThatFailsMidwayLeavesTheOldFileAndNoTemporaryFile) {
  const std::wstring target = path(L"picture.png");
  for (const bool existed : {true, false}) {
    if (existed) put(target, "old picture");
    const aview::write_outcome outcome =
        aview::write_file_replacing(target, [](aview::file_sink& sink) {
          return sink.write("half a pic", 10) && false;  // gives up after some bytes
        });
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(outcome.error.empty()) << "a failure says why";
    EXPECT_EQ(contents(target), existed ? "old picture" : "(no file)");
    EXPECT_EQ(names(),
              existed ? std::vector<std::wstring>{L"picture.png"} : std::vector<std::wstring>{})
        << "existed " << existed;
    DeleteFileW(target.c_str());
  }
}

TEST_F(FileWrite, ARefusedTargetStaysAsItWasAndTheErrorIsTheSystemsText) {
  const std::wstring read_only = path(L"read-only.csv");
  put(read_only, "kept");
  ASSERT_TRUE(SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring folder_in_the_way = path(L"folder.csv");
  ASSERT_TRUE(CreateDirectoryW(folder_in_the_way.c_str(), nullptr));
  for (const std::wstring& target : {read_only, folder_in_the_way}) {
    const aview::write_outcome outcome = aview::write_file(target, "new", 3);
    EXPECT_FALSE(outcome) << testing::PrintToString(target);
    EXPECT_EQ(outcome.error, aview::error_text(ERROR_ACCESS_DENIED));
  }
  EXPECT_EQ(contents(read_only), "kept");
  EXPECT_EQ(names().size(), 2u) << "no temporary file beside them";
  RemoveDirectoryW(folder_in_the_way.c_str());

  // A folder that does not exist: the system's own reason.
  const aview::write_outcome missing = aview::write_file(path(L"no folder\\x.csv"), "new", 3);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, aview::error_text(ERROR_PATH_NOT_FOUND));
}

TEST(ErrorText, IsOneLineOfTheSystemsWords) {
  for (const DWORD error : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_DISK_FULL}}) {
    const std::wstring text = aview::error_text(error);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << testing::PrintToString(text);
  }
}

}  // namespace
