// The traceback from the platform's unwinder, names from the module list and, where the
// debug information allows, routine, line and file from dbghelp; where dbghelp names no
// routine (Microsoft's reads no DWARF), the nearest function of the image's own COFF symbol
// table. The box from USER32, looked up only when an error is reported.
#include <windows.h>

#include <dbghelp.h>

#include <algorithm>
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

// A read-only view of a module's file on disk: the symbol table is not mapped with the image.
class mapped_file {
 public:
  explicit mapped_file(const char* path) {
    file_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_, &size) || size.QuadPart <= 0) return;
    mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_ == nullptr) return;
    data_ = static_cast<const unsigned char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (data_ != nullptr) size_ = static_cast<size_t>(size.QuadPart);
  }
  ~mapped_file() {
    if (data_ != nullptr) UnmapViewOfFile(data_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  mapped_file(const mapped_file&) = delete;
  mapped_file& operator=(const mapped_file&) = delete;

  // The bytes at offset..offset+length, or null when the file is shorter.
  const unsigned char* at(size_t offset, size_t length) const {
    if (data_ == nullptr || offset > size_ || length > size_ - offset) return nullptr;
    return data_ + offset;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

template <typename T>
bool read_at(const mapped_file& file, size_t offset, T& value) {
  const unsigned char* bytes = file.at(offset, sizeof value);
  if (bytes == nullptr) return false;
  std::memcpy(&value, bytes, sizeof value);
  return true;
}

// The nearest function symbol at or before the address, in the section that holds it.
void name_from_symbol_table(traceback_frame& frame, HMODULE module, const char* path,
                            uintptr_t address) {
  const mapped_file file(path);
  IMAGE_DOS_HEADER dos{};
  if (!read_at(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return;
  const size_t pe = static_cast<size_t>(dos.e_lfanew);
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  if (!read_at(file, pe, signature) || signature != IMAGE_NT_SIGNATURE) return;
  if (!read_at(file, pe + sizeof signature, header)) return;
  if (header.PointerToSymbolTable == 0 || header.NumberOfSymbols == 0) return;  // stripped
  const uintptr_t rva = address - reinterpret_cast<uintptr_t>(module);

  const size_t sections = pe + sizeof signature + sizeof header + header.SizeOfOptionalHeader;
  int section_number = 0;
  DWORD section_start = 0;
  for (WORD k = 0; k < header.NumberOfSections; ++k) {
    IMAGE_SECTION_HEADER section{};
    if (!read_at(file, sections + k * sizeof section, section)) return;
    const DWORD extent = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
    if (rva >= section.VirtualAddress && rva - section.VirtualAddress < extent) {
      section_number = k + 1;
      section_start = section.VirtualAddress;
      break;
    }
  }
  if (section_number == 0) return;

  const size_t symbols = header.PointerToSymbolTable;
  const size_t strings = symbols + size_t{header.NumberOfSymbols} * IMAGE_SIZEOF_SYMBOL;
  const uintptr_t offset = rva - section_start;
  bool found = false;
  DWORD best = 0;
  char best_name[256] = "";
  for (DWORD k = 0; k < header.NumberOfSymbols; ++k) {
    IMAGE_SYMBOL symbol{};
    if (!read_at(file, symbols + size_t{k} * IMAGE_SIZEOF_SYMBOL, symbol)) return;
    k += symbol.NumberOfAuxSymbols;
    if (symbol.SectionNumber != section_number || !ISFCN(symbol.Type)) continue;
    if (symbol.StorageClass != IMAGE_SYM_CLASS_EXTERNAL &&
        symbol.StorageClass != IMAGE_SYM_CLASS_STATIC)
      continue;
    if (symbol.Value > offset || (found && symbol.Value < best)) continue;
    char name[256] = "";
    if (symbol.N.Name.Short != 0) {
      std::snprintf(name, sizeof name, "%.8s", reinterpret_cast<const char*>(symbol.N.ShortName));
    } else {
      const size_t at = strings + symbol.N.Name.Long;
      size_t length = 0;
      while (length + 1 < sizeof name) {
        const unsigned char* c = file.at(at + length, 1);
        if (c == nullptr || *c == 0) break;
        name[length++] = static_cast<char>(*c);
      }
      name[length] = '\0';
    }
    found = true;
    best = symbol.Value;
    copy_text(best_name, sizeof best_name, name);
  }
  if (!found) return;
  // i686 names carry the C compiler's leading underscore, stdcall ones "@" and their
  // argument bytes behind.
  const char* name = best_name;
#if defined(__i386__)
  if (name[0] == '_') ++name;
  char* at = std::strrchr(best_name, '@');
  if (at != nullptr && at[1] != '\0' && std::strspn(at + 1, "0123456789") == std::strlen(at + 1))
    *at = '\0';
#endif
  name_routine_from_symbol(name, frame);
}

// A test hook: RUNGE_TRACEBACK_DBGHELP=0 leaves dbghelp out, as on Windows, where it reads
// no DWARF, so the symbol table has to name the routines.
bool dbghelp_wanted() {
  char value[8] = "";
  const DWORD length = GetEnvironmentVariableA("RUNGE_TRACEBACK_DBGHELP", value, sizeof value);
  return !(length == 1 && value[0] == '0');
}

}  // namespace

__attribute__((noinline)) int32_t walk_traceback(const void* first_pc,
                                                 traceback_frame (&frames)[traceback_max_frames]) {
  // Unwinders differ in where they start (Wine's i686 one a frame further out): the first
  // row is the frame that returns to first_pc, wherever it is found.
  void* pcs[traceback_max_frames + 8];
  const USHORT captured = RtlCaptureStackBackTrace(0, traceback_max_frames + 8, pcs, nullptr);
  USHORT first = 0;
  while (first < captured && pcs[first] != first_pc) ++first;
  if (first == captured) first = captured < 2 ? captured : 2;  // this routine and its caller
  const USHORT count = static_cast<USHORT>(std::min<int>(captured - first, traceback_max_frames));
  if (count == 0) return 0;
  const symbol_lookup symbols = dbghelp_wanted() ? open_symbols() : symbol_lookup{};
  HMODULE loaded[traceback_max_frames];
  int32_t loaded_count = 0;
  int32_t walked = 0;
  for (USHORT k = first; k < first + count; ++k) {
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
    if (frame.routine[0] == '\0') name_from_symbol_table(frame, module, path, frame.pc - 1);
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
