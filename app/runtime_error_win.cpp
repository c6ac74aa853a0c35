// The traceback from the platform's unwinder, names from the module list and, where the
// debug information allows, routine, line and file from dbghelp; the box from USER32,
// looked up only when an error is reported.
#include <windows.h>

#include <dbghelp.h>

#include <cstdio>
#include <cstring>

#include "app/runtime_error.h"

namespace {

using sym_initialize_fn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
using sym_set_options_fn = DWORD(WINAPI*)(DWORD);
using sym_from_addr_fn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
using sym_get_line_fn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);
using sym_load_module_fn = DWORD64(WINAPI*)(HANDLE, HANDLE, PCSTR, PCSTR, DWORD64, DWORD,
                                            PMODLOAD_DATA, DWORD);
using message_box_fn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);

template <typename F>
F lookup(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void copy_text(char* to, size_t capacity, const char* from) {
  std::snprintf(to, capacity, "%s", from);
}

const char* base_name(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return name;
}

HMODULE name_image(traceback_frame& frame, void* pc, char (&path)[MAX_PATH]) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(pc), &module)) {
    return nullptr;
  }
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  copy_text(frame.image, sizeof frame.image, base_name(path));
  return module;
}

struct symbol_lookup {
  HANDLE process = nullptr;
  sym_from_addr_fn from_addr = nullptr;
  sym_get_line_fn get_line = nullptr;
  sym_load_module_fn load_module = nullptr;
};

// dbghelp is loaded only here, on the error path: a normal run never needs it.
symbol_lookup open_symbols() {
  symbol_lookup symbols;
  HMODULE dbghelp = LoadLibraryA("dbghelp.dll");
  if (dbghelp == nullptr) return symbols;
  auto initialize = lookup<sym_initialize_fn>(dbghelp, "SymInitialize");
  auto set_options = lookup<sym_set_options_fn>(dbghelp, "SymSetOptions");
  symbols.from_addr = lookup<sym_from_addr_fn>(dbghelp, "SymFromAddr");
  symbols.get_line = lookup<sym_get_line_fn>(dbghelp, "SymGetLineFromAddr64");
  symbols.load_module = lookup<sym_load_module_fn>(dbghelp, "SymLoadModuleEx");
  if (initialize == nullptr) return {};
  if (set_options != nullptr)
    set_options(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS);
  // Only the modules that appear in the traceback get their symbols read: reading every
  // loaded module's debug information takes seconds.
  if (!initialize(GetCurrentProcess(), nullptr, FALSE)) return {};
  symbols.process = GetCurrentProcess();
  return symbols;
}

// Reads a module's symbols once, at its first frame.
void load_symbols(const symbol_lookup& symbols, HMODULE module, const char* path,
                  HMODULE (&loaded)[traceback_max_frames], int32_t& loaded_count) {
  if (symbols.process == nullptr || symbols.load_module == nullptr) return;
  for (int32_t k = 0; k < loaded_count; ++k) {
    if (loaded[k] == module) return;
  }
  loaded[loaded_count++] = module;
  symbols.load_module(symbols.process, nullptr, path, nullptr,
                      static_cast<DWORD64>(reinterpret_cast<uintptr_t>(module)), 0, nullptr, 0);
}

void name_routine(traceback_frame& frame, const symbol_lookup& symbols, DWORD64 address) {
  if (symbols.process == nullptr) return;
  if (symbols.from_addr != nullptr) {
    alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
    std::memset(storage, 0, sizeof storage);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = 256;
    DWORD64 displacement = 0;
    if (symbols.from_addr(symbols.process, address, &displacement, symbol)) {
      copy_text(frame.routine, sizeof frame.routine, symbol->Name);
    }
  }
  if (symbols.get_line != nullptr) {
    IMAGEHLP_LINE64 line;
    std::memset(&line, 0, sizeof line);
    line.SizeOfStruct = sizeof line;
    DWORD displacement = 0;
    if (symbols.get_line(symbols.process, address, &displacement, &line)) {
      frame.line = static_cast<int32_t>(line.LineNumber);
      if (line.FileName != nullptr)
        copy_text(frame.source, sizeof frame.source, base_name(line.FileName));
    }
  }
}

}  // namespace

__attribute__((noinline)) int32_t walk_traceback(traceback_frame (&frames)[traceback_max_frames]) {
  void* pcs[traceback_max_frames];
  // Skip this routine and the reporting routine: the first row is where the error arose.
  const USHORT count = RtlCaptureStackBackTrace(2, traceback_max_frames, pcs, nullptr);
  if (count == 0) return 0;
  const symbol_lookup symbols = open_symbols();
  HMODULE loaded[traceback_max_frames];
  int32_t loaded_count = 0;
  int32_t walked = 0;
  for (USHORT k = 0; k < count; ++k) {
    traceback_frame& frame = frames[walked];
    std::memset(&frame, 0, sizeof frame);
    frame.pc = reinterpret_cast<uintptr_t>(pcs[k]);
    char path[MAX_PATH];
    const HMODULE module = name_image(frame, pcs[k], path);
    // Beyond the thread's first routine the unwinder may report words that are no code.
    if (module == nullptr) break;
    ++walked;
    load_symbols(symbols, module, path, loaded, loaded_count);
    // A return address points behind its call; look up the call itself.
    name_routine(frame, symbols, static_cast<DWORD64>(frame.pc - 1));
  }
  return walked;
}

bool show_runtime_error_box(const char* text) {
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (user32 == nullptr) return false;
  auto message_box = lookup<message_box_fn>(user32, "MessageBoxA");
  if (message_box == nullptr) return false;
  return message_box(nullptr, text, runtime_error_caption, runtime_error_box_flags) != 0;
}
