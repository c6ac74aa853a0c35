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

TEST_F(FileWrite, ARefusedTargetStaysAsItWasAndTheErrorSaysWhy) {
  const std::wstring read_only = path(L"read-only.csv");
  put(read_only, "kept");
  ASSERT_TRUE(SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring folder_in_the_way = path(L"folder.csv");
  ASSERT_TRUE(CreateDirectoryW(folder_in_the_way.c_str(), nullptr));
  const aview::write_outcome refused = aview::write_file(read_only, "new", 3);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, aview::error_text(ERROR_ACCESS_DENIED));
  // A folder is no file: said so, not "Access denied".
  const aview::write_outcome folder = aview::write_file(folder_in_the_way, "new", 3);
  EXPECT_FALSE(folder);
  EXPECT_NE(folder.error.find(L"folder"), std::wstring::npos)
      << testing::PrintToString(folder.error);
  EXPECT_EQ(contents(read_only), "kept");
  EXPECT_EQ(names().size(), 2u) << "no temporary file beside them";
  RemoveDirectoryW(folder_in_the_way.c_str());

  // A folder that does not exist: the system's own reason.
  const aview::write_outcome missing = aview::write_file(path(L"no folder\\x.csv"), "new", 3);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, aview::error_text(ERROR_PATH_NOT_FOUND));
}

// The serial port and its kin take what is written into them and may never give control
// back: their names are refused by name, before anything is opened or made.
TEST_F(FileWrite, DeviceNamesAreRefusedBeforeAnythingIsOpened) {
  for (const wchar_t* name : {L"AUX.csv", L"COM1", L"nul", L"NUL.tar.gz", L"Nul .csv", L"nul...",
                              L"lpt9.png", L"con.svg", L"CONOUT$"}) {
    const aview::write_outcome outcome = aview::write_file(path(name), "new", 3);
    EXPECT_FALSE(outcome) << testing::PrintToString(name);
    EXPECT_NE(outcome.error.find(L"device"), std::wstring::npos)
        << testing::PrintToString(outcome.error);
  }
  const aview::write_outcome device = aview::write_file(L"\\\\.\\NUL", "new", 3);
  EXPECT_FALSE(device);
  EXPECT_NE(device.error.find(L"device"), std::wstring::npos) << "the device namespace";
  EXPECT_TRUE(names().empty()) << "nothing made beside them";
}

// Linux allows 255 bytes in a name: a legal 250-character name leaves no room for a long
// temporary name beside it, and Windows' MAX_PATH none for a longer path.
TEST(FileWriteNames, ALongLegalNameIsSaved) {
  // A folder name of fixed length, so that the name's 250 characters fit whatever the id.
  wchar_t folder_name[16] = {};
  swprintf(folder_name, 16, L"C:\\a%04x", static_cast<unsigned>(GetCurrentProcessId() & 0xffff));
  const std::wstring folder = folder_name;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring target = folder + L"\\" + std::wstring(246, L'n') + L".csv";
  ASSERT_LT(target.size(), std::size_t{MAX_PATH});
  const aview::write_outcome outcome = aview::write_file(target, "x,y\r\n", 5);
  EXPECT_TRUE(outcome) << testing::PrintToString(outcome.error);
  EXPECT_EQ(test_support::file_text(target), "x,y\r\n");
  DeleteFileW(target.c_str());
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "nothing left beside it";
}

// A file that takes no more bytes, as a full disk does, is said to be full ("Write fault."
// says nothing). A pipe nobody reads, in no-wait mode, takes nothing and says nothing.
TEST(FileSink, AFileThatTakesNoMoreIsAFullDisk) {
  const wchar_t name[] = L"\\\\.\\pipe\\aview-file-sink-test";
  HANDLE reader = CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                   4096, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileW(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD mode = PIPE_NOWAIT;
  ASSERT_TRUE(SetNamedPipeHandleState(writer, &mode, nullptr, nullptr));
  const std::string block(1 << 20, 'x');
  aview::file_sink sink(writer);
  bool written = true;
  for (int i = 0; i < 4 && written; ++i) written = sink.write(block.data(), block.size());
  EXPECT_FALSE(written);
  EXPECT_EQ(sink.error(), DWORD{ERROR_DISK_FULL});
  CloseHandle(writer);
  CloseHandle(reader);
}

bool under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The folder moved while the file was written: the rename fails, and the temporary file,
// now elsewhere, goes by its handle, not by the path it had. Windows itself refuses to move a
// folder with a file open in it; then the save fails as any other and leaves nothing. Wine
// moves it, and removes a file on close by the path it was opened with: there the file must
// at least be left empty, not holding what was written.
TEST_F(FileWrite, AFailedSaveInAMovedFolderLeavesNothingBehind) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  const std::wstring folder = std::wstring(base) + L"aview_moved_" +
                              std::to_wstring(GetCurrentProcessId()),
                     moved = folder + L"_moved";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::string block(1 << 20, 'x');
  const aview::write_outcome outcome =
      aview::write_file_replacing(folder + L"\\table.csv", [&](aview::file_sink& sink) {
        return sink.write(block.data(), block.size()) && MoveFileW(folder.c_str(), moved.c_str());
      });
  EXPECT_FALSE(outcome);
  const std::wstring now =
      GetFileAttributesW(moved.c_str()) != INVALID_FILE_ATTRIBUTES ? moved : folder;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((now + L"\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!under_wine()) ADD_FAILURE() << "left behind: " << testing::PrintToString(name);
    EXPECT_EQ(found.nFileSizeLow, 0u)
        << "left behind with its bytes: " << testing::PrintToString(name);
    DeleteFileW((now + L"\\" + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_TRUE(RemoveDirectoryW(now.c_str()));
}

TEST(ErrorText, IsOneLineOfTheSystemsWords) {
  for (const DWORD error : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_DISK_FULL}}) {
    const std::wstring text = aview::error_text(error);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << testing::PrintToString(text);
  }
}

}  // namespace
