// The exports against callers that do what the program never does: 1. empty arrays with a
// huge other extent; 2. a descriptor freed while watched; 3. a block freed and handed out
// again while watched; 4. calls from a second thread; 5. the window cap and the name limits;
// 6. refused window creation; 7. a hidden plot does not follow the data.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <psapi.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "aview/views/registry.h"
#include "tests/aview/child_process.h"
#include "tests/aview/held_table.h"
#include "tests/aview/linked_library.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::status_text;

using aview_test::held_table;
using aview_test::only_viewer;
using test_support::pump_until;

// Lets the viewer's 100 ms watch timer run at least `count` times.
void let_ticks_pass(int count) {
  static int ticks;
  ticks = 0;
  const UINT_PTR timer =
      SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK { ++ticks; });
  EXPECT_TRUE(pump_until([count] { return ticks >= count; }));
  KillTimer(nullptr, timer);
}

bool contains(const std::wstring& text, const wchar_t* part) {
  return text.find(part) != std::wstring::npos;
}

std::wstring temp_path(const wchar_t* name) {
  wchar_t directory[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  return std::wstring(directory) + name;
}

std::size_t peak_commit() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakPagefileUsage;
}

std::string clipboard_text(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return "(clipboard busy)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
    for (const wchar_t* p = wide; p != nullptr && *p != 0; ++p) text += static_cast<char>(*p);
    GlobalUnlock(data);
  } else {
    text = "(no text)";
  }
  CloseClipboard();
  return text;
}

void put_on_clipboard(HWND owner, const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text, bytes);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// 1. Work follows the elements, not the extents.
TEST(EmptyArray, HugeOtherExtentShowsNoElementsAndWritesNothing) {
  const struct { int32_t rows, columns; } shapes[] = {{0, INT_MAX}, {INT_MAX, 0}};
  for (const auto& shape : shapes) {
    const std::string what = std::to_string(shape.rows) + " x " + std::to_string(shape.columns);
    held_table table(1);
    table.descriptor.dims[0].extent = shape.rows;
    table.descriptor.dims[1].extent = shape.columns;
    const std::size_t peak_before = peak_commit();
    table.watch_show_name("Empty");
    ASSERT_EQ(table.status, AGL_STATUS_OK) << what;
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr) << what;
    let_ticks_pass(3);
    EXPECT_TRUE(contains(status_text(viewer, 1), L"No elements"))
        << what << ": " << testing::PrintToString(status_text(viewer, 1));
    EXPECT_EQ(aview_test::cell_text(viewer, 0, 0), L"(no cell)") << what;

    // CSV: the file exists and is empty (no elements, no header line either).
    const std::wstring path = temp_path(L"aview_empty_test.csv");
    DeleteFileW(path.c_str());
    EXPECT_TRUE(aview_test::save_as(viewer, L"csv", path)) << what;
    WIN32_FILE_ATTRIBUTE_DATA file{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file)) << what;
    EXPECT_EQ(file.nFileSizeLow, 0u) << what;
    EXPECT_EQ(file.nFileSizeHigh, 0u) << what;
    DeleteFileW(path.c_str());

    // Copy: the clipboard holds the empty text, not what was there before.
    put_on_clipboard(viewer, L"before");
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
    EXPECT_EQ(clipboard_text(viewer), "") << what;

    // The plots have nothing to draw either.
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_graph, 0), 0);
    let_ticks_pass(2);
    EXPECT_TRUE(contains(status_text(viewer, 1), L"No elements")) << what;
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
    EXPECT_LT(peak_commit() - peak_before, std::size_t{256} << 20) << what << ": peak commit";
  }
}

// 2. The watch keeps its own copy of the descriptor.
TEST(Descriptor, FreedWhileWatchedTheWatchGoesOn) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  void* page = VirtualAlloc(nullptr, system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(page, nullptr);
  auto* descriptor = static_cast<agl_descriptor*>(page);
  held_table table(1000);
  *descriptor = table.descriptor;
  int32_t status = -99;
  FAGLSTARTWATCH(descriptor, &status);
  ASSERT_EQ(status, AGL_STATUS_OK);
  FAGLSHOW(descriptor, &status);
  ASSERT_EQ(status, AGL_STATUS_OK);
  FAGLNAME(descriptor, "Freed descriptor", 16, &status);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);

  ASSERT_TRUE(VirtualFree(page, system.dwPageSize, MEM_DECOMMIT));  // any read now faults
  let_ticks_pass(3);
  table.at(2, 5) = -42.125;  // the block is still watched through the copy
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 1, 4) == L"-42.125"; }))
      << "shown " << testing::PrintToString(aview_test::cell_text(viewer, 1, 4));

  ASSERT_NE(VirtualAlloc(page, system.dwPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
  *descriptor = table.descriptor;
  FAGLCLOSE(descriptor, &status);
  EXPECT_EQ(status, AGL_STATUS_OK);
  EXPECT_FALSE(IsWindow(viewer));
  VirtualFree(page, 0, MEM_RELEASE);
}

// 3. A freed block ends its watch, even when the heap hands the address out again.
TEST(Deallocate, WatchedBlockFreedAndReusedIsNotShownAsTheOldArray) {
  held_table a(1000);
  a.watch_show_name("Array A");
  ASSERT_EQ(a.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // Room for B and its neighbours before A goes: a holder taken from the heap afterwards
  // could split the freed block, and the address would not come back.
  std::array<std::optional<held_table>, 16> others;
  const uintptr_t address = a.descriptor.base;
  agl_deallocate(reinterpret_cast<void*>(address), 2);
  a.descriptor.base = address;  // the caller's stale copy still points there

  // B at the same address: the heap gives the freed block back for the same size.
  held_table* b = nullptr;
  for (std::size_t attempt = 0; attempt < others.size() && b == nullptr; ++attempt) {
    others[attempt].emplace(1000);
    if (others[attempt]->descriptor.base == address) b = &*others[attempt];
  }
  ASSERT_NE(b, nullptr) << "the heap never handed the address out again";
  for (int32_t j = 1; j <= 1000; ++j) b->at(2, j) = 7.0;
  let_ticks_pass(3);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 4), L"2.5") << "A's window keeps A's picture";
  EXPECT_TRUE(contains(status_text(viewer, 1), L"released"))
      << testing::PrintToString(status_text(viewer, 1));
  EXPECT_TRUE(IsWindow(viewer));

  for (auto call : {+[](agl_descriptor*d, int32_t*s) { FAGLSHOW(d, s); },
                    +[](agl_descriptor*d, int32_t*s) { FAGLSTARTWATCH(d, s); },
                    +[](agl_descriptor*d, int32_t*s) { FAGLNAME(d, "A", 1, s); }}) {
    a.status = -99;
    call(&a.descriptor, &a.status);
    EXPECT_EQ(a.status, AGL_STATUS_NO_BLOCK);
  }
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 4), L"2.5");
  EXPECT_EQ(aview_test::viewer_windows().size(), 1u) << "no window opened for A again";

  // B is an array of its own.
  b->watch_show_name("Array B");
  EXPECT_EQ(b->status, AGL_STATUS_OK);
  EXPECT_EQ(aview_test::viewer_windows().size(), 2u);
  FAGLCLOSE(&a.descriptor, &a.status);
  EXPECT_EQ(a.status, AGL_STATUS_NO_BLOCK);
  EXPECT_FALSE(IsWindow(viewer)) << "the close still closes A's window";
  HWND b_viewer = only_viewer();
  ASSERT_NE(b_viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(b_viewer, 1, 4), L"7");
  a.descriptor.base = 0;  // B's block now: not A's to free
}

// 4. One thread owns the viewer; the blocks are for every thread.
TEST(Threads, CallsFromASecondThreadChangeNothing) {
  held_table table(1000);
  table.watch_show_name("Owned by the first thread");
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const std::wstring title = aview_test::window_title(viewer);

  struct result {
    int32_t start = -99, show = -99, name = -99, close = -99, own_start = -99, own_show = -99;
  } seen;
  std::thread other([&] {
    FAGLSTARTWATCH(&table.descriptor, &seen.start);
    FAGLSHOW(&table.descriptor, &seen.show);
    FAGLNAME(&table.descriptor, "Taken", 5, &seen.name);
    FAGLCLOSE(&table.descriptor, &seen.close);
    held_table own(10);
    FAGLSTARTWATCH(&own.descriptor, &seen.own_start);
    FAGLSHOW(&own.descriptor, &seen.own_show);
  });
  other.join();
  for (int32_t status :
       {seen.start, seen.show, seen.name, seen.close, seen.own_start, seen.own_show})
    EXPECT_EQ(status, AGL_STATUS_WRONG_THREAD);
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_EQ(aview_test::window_title(viewer), title);
  FAGLSHOW(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK) << "still watched";

  // Blocks come and go on two threads while this one watches.
  std::atomic<int> failures{0};
  auto churn = [&failures] {
    for (int i = 0; i < 2000; ++i) {
      agl_descriptor d{};
      if (agl_allocate(64 + i % 512, &d, 0) != AGL_STATUS_OK || d.base == 0) {
        ++failures;
        continue;
      }
      static_cast<unsigned char*>(reinterpret_cast<void*>(d.base))[0] = 1;
      agl_deallocate(reinterpret_cast<void*>(d.base), 2);
    }
  };
  std::thread first(churn), second(churn);
  for (int32_t j = 1; j <= 20; ++j) {
    table.at(2, j) = -j;
    let_ticks_pass(1);
  }
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 1, 19) == L"-20"; }));
}

// The probe answers on the viewer's thread only, and only with a request to fill: from another
// thread it once ran the viewer's code beside the viewer's own (a fault in the heap, a save
// that never returned while the viewer was busy), and a null request was written through.
TEST(Threads, TheProbeAnswersOnlyTheViewersThreadAndARequest) {
  held_table table(1000);
  table.watch_show_name("Probed from two threads");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  const aview::viewer_probe& probe = *aview_probe();
  const std::wstring saved = temp_path(L"aview_probe_threads.csv");
  DeleteFileW(saved.c_str());

  // Each query as asked, true when it answered or wrote anything.
  const struct {
    const char* what;
    std::function<bool()> answered;
  } queries[] = {
      {"view", [&] { return probe.view(viewer) != -1; }},
      {"refresh_count", [&] { return probe.refresh_count(viewer) != -1; }},
      {"picture_builds", [&] { return probe.picture_builds(viewer) != -1; }},
      {"digits", [&] { return probe.digits(viewer) != -1; }},
      {"transposed", [&] { return probe.transposed(viewer) != -1; }},
      {"save_as",
       [&] {
         aview::save_request request{saved.c_str(), L"csv"};
         return probe.save_as(viewer, &request) ||
                GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES;
       }},
      {"cell_text",
       [&] {
         aview::cell_text_request request{0, 0};
         return probe.cell_text(viewer, &request) || request.text[0] != 0;
       }},
      {"shown_cell_text",
       [&] {
         aview::cell_text_request request{0, -1};
         return probe.shown_cell_text(viewer, &request) || request.text[0] != 0;
       }},
      {"first_in_sight",
       [&] {
         aview::grid_place place{-7, -7};
         return probe.first_in_sight(viewer, &place) || place.row != -7;
       }},
      {"plot_legend",
       [&] {
         aview::plot::plot_legend legend;
         return probe.plot_legend(viewer, &legend);
       }},
      {"shown_status",
       [&] {
         aview::status_request request;
         return probe.shown_status(viewer, &request) || request.text[0] != 0;
       }},
  };

  // Asked from a thread of its own while this one, the viewer's, takes no messages: each
  // answers nothing at once.
  for (const auto& query : queries) {
    struct asked {
      const std::function<bool()>* query;
      bool answered = true;
    } asking{&query.answered};
    HANDLE other = CreateThread(
        nullptr, 0,
        [](void* param) WINAPI -> DWORD {
          auto* a = static_cast<asked*>(param);
          a->answered = (*a->query)();
          return 0;
        },
        &asking, 0, nullptr);
    ASSERT_NE(other, nullptr);
    const DWORD waited = WaitForSingleObject(other, 10000);
    CloseHandle(other);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << query.what << " never returned";
    EXPECT_FALSE(asking.answered) << query.what << " answered another thread";
  }
  // The viewer's own thread gets the answers.
  for (const auto& query : queries) EXPECT_TRUE(query.answered()) << query.what;
  DeleteFileW(saved.c_str());

  // Null requests on the viewer's thread, where the same queries answer.
  EXPECT_FALSE(probe.save_as(viewer, nullptr));
  EXPECT_FALSE(probe.cell_text(viewer, nullptr));
  EXPECT_FALSE(probe.shown_cell_text(viewer, nullptr));
  EXPECT_FALSE(probe.first_in_sight(viewer, nullptr));
  EXPECT_FALSE(probe.plot_legend(viewer, nullptr));
  EXPECT_FALSE(probe.shown_status(viewer, nullptr));
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_EQ(probe.view(viewer), aview::view_vector);
}

// 5. Limits: open windows and names.
TEST(Limits, NoMoreThanTheCapOfViewersOpen) {
  std::vector<std::unique_ptr<held_table>> tables;
  for (int i = 0; i < AGL_MAX_WINDOWS; ++i) {
    tables.push_back(std::make_unique<held_table>(2));
    tables.back()->watch_show_name("Cap " + std::to_string(i));
    ASSERT_EQ(tables.back()->status, AGL_STATUS_OK) << "viewer " << i;
  }
  EXPECT_EQ(aview_test::viewer_windows().size(), static_cast<std::size_t>(AGL_MAX_WINDOWS));
  held_table extra(2);
  FAGLSTARTWATCH(&extra.descriptor, &extra.status);
  EXPECT_EQ(extra.status, AGL_STATUS_OK) << "watching is not capped";
  FAGLSHOW(&extra.descriptor, &extra.status);
  EXPECT_EQ(extra.status, AGL_STATUS_NO_WINDOW);
  EXPECT_EQ(aview_test::viewer_windows().size(), static_cast<std::size_t>(AGL_MAX_WINDOWS));
  // The user closes one: there is room again.
  SendMessageW(aview_test::viewer_windows().front(), WM_CLOSE, 0, 0);
  FAGLSHOW(&extra.descriptor, &extra.status);
  EXPECT_EQ(extra.status, AGL_STATUS_OK);
  EXPECT_EQ(aview_test::viewer_windows().size(), static_cast<std::size_t>(AGL_MAX_WINDOWS));
}

TEST(Limits, OnlyTheFirstBytesOfALongNameAreRead) {
  // The name's last byte is the last one before a no-access page; the claimed length is far
  // beyond it.
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  auto* pages = static_cast<char*>(
      VirtualAlloc(nullptr, 2 * system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(pages + system.dwPageSize, system.dwPageSize, PAGE_NOACCESS, &old));
  char* name = pages + system.dwPageSize - AGL_MAX_NAME_BYTES;
  for (int i = 0; i < AGL_MAX_NAME_BYTES; ++i) name[i] = static_cast<char>('a' + i % 26);
  const std::wstring expected(name, name + AGL_MAX_NAME_BYTES);

  held_table table(10);
  table.watch_show_name("Short");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  for (int32_t length : {INT_MAX, AGL_MAX_NAME_BYTES + 1, AGL_MAX_NAME_BYTES}) {
    FAGLNAME(&table.descriptor, name, length, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_OK) << length;
    wchar_t title[1024] = {};
    GetWindowTextW(viewer, title, 1024);
    EXPECT_EQ(std::wstring(title), expected + L" - Array viewer") << length;
  }
  FAGLCLOSE(&table.descriptor, &table.status);
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(Limits, ControlBytesInANameShowInTheTitle) {
  const struct {
    std::string name;
    const wchar_t* title;
  } cases[] = {
      {std::string("ab\0cd", 5), L"ab\u2400cd - Array viewer"},
      {"tab\there", L"tab\u2409here - Array viewer"},
      {"\x1b[1m\x7f", L"\u241b[1m\u2421 - Array viewer"},
      {std::string("\0", 1), L"\u2400 - Array viewer"},
  };
  held_table table(10);
  table.watch_show_name("Plain");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  for (const auto& c : cases) {
    FAGLNAME(&table.descriptor, c.name.data(), static_cast<int32_t>(c.name.size()), &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_OK);
    EXPECT_EQ(aview_test::window_title(viewer), c.title);
  }
}

// 6. A refused creation frees whatever it had made. The hook refuses one window class.
std::wstring refused_class;
HHOOK refusing_hook = nullptr;

LRESULT CALLBACK refuse_creation(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(wparam), name, 64);
    if (lstrcmpiW(name, refused_class.c_str()) == 0) return 1;
  }
  return CallNextHookEx(refusing_hook, code, wparam, lparam);
}

// Wine does not count GDI objects (GetGuiResources gives 0), so the fonts the library makes
// are followed through its import table as well: every one made must be deleted again.
std::set<HGDIOBJ> live_fonts;

HFONT WINAPI counting_create_font(const LOGFONTW* font) {
  HFONT made = CreateFontIndirectW(font);
  if (made != nullptr) live_fonts.insert(made);
  return made;
}

BOOL WINAPI counting_delete_object(HGDIOBJ object) {
  live_fonts.erase(object);
  return DeleteObject(object);
}

// Points the library's import of `original` at `replacement`; false if it has none.
bool patch_import(HMODULE module, const void* original, const void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  bool patched = false;
  for (auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    for (auto* slot = reinterpret_cast<ULONG_PTR*>(base + entry->FirstThunk); *slot != 0; ++slot) {
      if (*slot != reinterpret_cast<ULONG_PTR>(original)) continue;
      DWORD old = 0;
      VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
      *slot = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(slot, sizeof *slot, old, &old);
      patched = true;
    }
  }
  return patched;
}

struct font_counting {
  HMODULE library = GetModuleHandleW(aview_test::linked_library);
  HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
  const void* create = reinterpret_cast<const void*>(GetProcAddress(gdi, "CreateFontIndirectW"));
  const void* remove = reinterpret_cast<const void*>(GetProcAddress(gdi, "DeleteObject"));
  bool active =
      library != nullptr &&
      patch_import(library, create, reinterpret_cast<const void*>(&counting_create_font)) &&
      patch_import(library, remove, reinterpret_cast<const void*>(&counting_delete_object));
  ~font_counting() {
    if (library == nullptr) return;
    patch_import(library, reinterpret_cast<const void*>(&counting_create_font), create);
    patch_import(library, reinterpret_cast<const void*>(&counting_delete_object), remove);
  }
};

TEST(RefusedWindow, NoGdiOrUserObjectsAreLeft) {
  // Windows counts only for a real handle, not the pseudo handle of the current process.
  const std::unique_ptr<void, decltype(&CloseHandle)> self(
      OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId()), &CloseHandle);
  ASSERT_NE(self.get(), nullptr);
  const font_counting fonts;
  ASSERT_TRUE(fonts.active) << "the library's font imports";
  {
    held_table warm_up(10);  // classes registered, shared GDI objects made
    warm_up.watch_show_name("Warm up");
    ASSERT_EQ(warm_up.status, AGL_STATUS_OK);
    EXPECT_FALSE(live_fonts.empty()) << "the open viewer's fonts are seen";
  }
  EXPECT_TRUE(live_fonts.empty()) << "a closed viewer leaves no font";
  // The plot windows are made when a plot view is first chosen: refused, the viewer opens
  // and stays on the table.
  struct refusal {
    const wchar_t* class_name;
    bool on_demand;
  };
  for (const refusal& refused :
       {refusal{L"AView110Viewer", false}, refusal{aview::button_bar_class_name, false},
        refusal{aview::status_class_name, false}, refusal{L"AView110Table", false},
        refusal{L"AViewPlot", true}}) {
    refused_class = refused.class_name;
    held_table table(10);
    FAGLSTARTWATCH(&table.descriptor, &table.status);
    HWND viewer = nullptr;
    if (refused.on_demand) {
      FAGLSHOW(&table.descriptor, &table.status);
      viewer = only_viewer();
      ASSERT_NE(viewer, nullptr);
    }
    refusing_hook = SetWindowsHookExW(WH_CBT, refuse_creation, nullptr, GetCurrentThreadId());
    ASSERT_NE(refusing_hook, nullptr);
    const DWORD gdi_before = GetGuiResources(self.get(), GR_GDIOBJECTS);
    const DWORD user_before = GetGuiResources(self.get(), GR_USEROBJECTS);
    const std::size_t fonts_before = live_fonts.size();
    for (int i = 0; i < 5; ++i) {
      if (refused.on_demand) {
        for (UINT view : {aview::cmd_view_vector, aview::cmd_view_graph}) {
          SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(view, 0), 0);
          EXPECT_EQ(aview_test::current_view(viewer), aview::view_table);
        }
        continue;
      }
      FAGLSHOW(&table.descriptor, &table.status);
      EXPECT_EQ(table.status, AGL_STATUS_NO_WINDOW) << testing::PrintToString(refused_class);
    }
    const DWORD gdi_after = GetGuiResources(self.get(), GR_GDIOBJECTS);
    const DWORD user_after = GetGuiResources(self.get(), GR_USEROBJECTS);
    UnhookWindowsHookEx(refusing_hook);
    EXPECT_EQ(live_fonts.size(), fonts_before) << testing::PrintToString(refused_class);
    EXPECT_EQ(gdi_after, gdi_before) << testing::PrintToString(refused_class);
    EXPECT_EQ(user_after, user_before) << testing::PrintToString(refused_class);
    if (refused.on_demand) {
      // Made once it can be.
      SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
      EXPECT_EQ(aview_test::current_view(viewer), aview::view_vector);
      continue;
    }
    EXPECT_EQ(only_viewer(), nullptr);
    // Creation works again afterwards.
    FAGLSHOW(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_OK) << testing::PrintToString(refused_class);
    EXPECT_NE(only_viewer(), nullptr);
  }
}

// 7. Only the view on show follows the data; a hidden plot catches up when shown.
TEST(HiddenPlot, FollowsTheDataOnlyWhenShown) {
  held_table table(1000);
  table.watch_show_name("Hidden plot");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  auto builds = [viewer] { return aview_probe()->picture_builds(viewer); };
  auto refreshes = [viewer] { return aview_probe()->refresh_count(viewer); };
  auto change_and_wait = [&](double value) {
    const LRESULT before = refreshes();
    table.at(2, 1) = value;
    EXPECT_TRUE(pump_until([&] { return refreshes() > before; })) << value;
  };
  const std::wstring path = temp_path(L"aview_hidden_plot.png");
  auto png = [&] {
    std::string bytes;
    if (!aview_test::save_as(viewer, L"png", path)) return bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    char chunk[4096];
    for (std::size_t n; file != nullptr && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
      bytes.append(chunk, n);
    if (file != nullptr) std::fclose(file);
    DeleteFileW(path.c_str());
    return bytes;
  };

  const LRESULT at_open = builds();
  for (double value : {10.0, 20.0, 30.0}) change_and_wait(value);
  EXPECT_EQ(builds(), at_open) << "the Table view is shown: the plot is left alone";

  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  EXPECT_EQ(builds(), at_open + 1) << "shown: the plot takes the data once";
  change_and_wait(40.0);
  EXPECT_EQ(builds(), at_open + 2) << "the plot on show follows the data";
  const std::string before = png();
  ASSERT_FALSE(before.empty());

  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
  change_and_wait(-400.0);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 0), L"-400") << "the table on show follows";
  EXPECT_EQ(builds(), at_open + 2);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  EXPECT_EQ(builds(), at_open + 3);
  const std::string after = png();
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before) << "the plot shows the data of the time it was shown";
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
  EXPECT_EQ(builds(), at_open + 3) << "nothing changed meanwhile: no new build";
}

// Another process posts and sends the viewer and each of its child windows every message of
// the private range, with lParam 0 and junk: a message that trusted a pointer once ended this
// process. The viewer lives on, follows its data and answers.
TEST(ForeignMessages, EveryPrivateMessageWithJunkLeavesTheViewerWorking) {
  held_table table(1000);
  table.watch_show_name("Foreign messages");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // The plot window made too, and the Graph view on show comparing a kept run.
  table.at(2, 1) = 5;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_graph, 0), 0);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_compare, 0), 0);
  wchar_t handle[32] = {};
  swprintf(handle, 32, L"%llx",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(viewer)));
  ASSERT_EQ(aview_test::run_child(std::wstring(L"post ") + handle, 120000), 0);
  test_support::pump_pending();

  ASSERT_TRUE(IsWindow(viewer));
  EXPECT_EQ(aview_test::current_view(viewer), aview::view_graph);
  const int before = aview_probe()->refresh_count(viewer);
  table.at(2, 3) = -7;
  EXPECT_TRUE(pump_until([&] { return aview_probe()->refresh_count(viewer) > before; }));
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"-7");
  // The probe answers nothing about a window that is not a viewer.
  EXPECT_EQ(aview_probe()->view(GetDesktopWindow()), -1);
  EXPECT_EQ(aview_probe()->refresh_count(nullptr), -1);
}

}  // namespace
