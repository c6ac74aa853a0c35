// A recording AView110.dll for the end-to-end tests. Every call is appended, one line each,
// to the file named by RUNGE_AVIEW_RECORD, with its arguments and the descriptor's words at
// that moment; FAGLSHOW also writes the whole table's bit patterns. It shows nothing and
// never writes the viewer status, so the tests see what the program passes.
//
// Line format: the export's name, then key=value fields separated by blanks:
//   desc=ADDRESS words=BASE,LEN,OFFSET,FLAGS,RANK,E1,S1,L1,E2,S2,L2 status_at=ADDRESS
//   status=N bytes=N flags=N block=ADDRESS name=HEX length=N
// and after FAGLSHOW a line "table" with 2000 sixteen-digit hex words, column by column,
// or "table unreadable" when the descriptor does not describe the block handed out.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "aview/aview.h"

namespace {

void* handed_out = nullptr;
int32_t handed_out_bytes = 0;

class record_file {
 public:
  record_file() {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("RUNGE_AVIEW_RECORD", path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    file_ = std::fopen(path, "ab");
  }
  ~record_file() {
    if (file_ != nullptr) std::fclose(file_);
  }
  record_file(const record_file&) = delete;
  record_file& operator=(const record_file&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

void write_words(std::FILE* f, const agl_descriptor* d) {
  std::fprintf(f, " desc=%p words=%llx,%d,%d,%lx,%d,%d,%d,%d,%d,%d,%d", static_cast<const void*>(d),
               static_cast<unsigned long long>(d->base), d->element_length, d->offset,
               static_cast<unsigned long>(d->flags), d->rank, d->dims[0].extent, d->dims[0].stride,
               d->dims[0].lower_bound, d->dims[1].extent, d->dims[1].stride,
               d->dims[1].lower_bound);
}

void write_status(std::FILE* f, const int32_t* status) {
  std::fprintf(f, " status_at=%p status=%d", static_cast<const void*>(status), *status);
}

// The table read through the descriptor, as the viewer would; only when every element
// lies inside the block this library handed out.
void write_table(std::FILE* f, const agl_descriptor* d) {
  const auto* block = static_cast<const unsigned char*>(handed_out);
  bool readable = block != nullptr && d->base == reinterpret_cast<uintptr_t>(block) &&
                  d->element_length == 8 && d->rank == 2 && d->dims[0].extent == 2 &&
                  d->dims[1].extent == 1000;
  if (readable) {
    for (int32_t j = 0; j < 1000 && readable; ++j) {
      for (int32_t i = 0; i < 2 && readable; ++i) {
        const long long at =
            d->offset + static_cast<long long>(d->dims[0].lower_bound + i) * d->dims[0].stride +
            static_cast<long long>(d->dims[1].lower_bound + j) * d->dims[1].stride;
        readable = at >= 0 && at + 8 <= handed_out_bytes;
      }
    }
  }
  if (!readable) {
    std::fputs("table unreadable\n", f);
    return;
  }
  std::fputs("table", f);
  for (int32_t j = 0; j < 1000; ++j) {
    for (int32_t i = 0; i < 2; ++i) {
      const long long at = d->offset +
                           static_cast<long long>(d->dims[0].lower_bound + i) * d->dims[0].stride +
                           static_cast<long long>(d->dims[1].lower_bound + j) * d->dims[1].stride;
      unsigned long long bits = 0;
      std::memcpy(&bits, block + at, sizeof bits);
      std::fprintf(f, " %016llx", bits);
    }
  }
  std::fputs("\n", f);
}

}  // namespace

extern "C" {

int32_t agl_allocate(int32_t byte_count, agl_descriptor* descriptor, int32_t flags) {
  record_file r;
  if (r.get() != nullptr) {
    std::fprintf(r.get(), "agl_allocate bytes=%d flags=%d", byte_count, flags);
    write_words(r.get(), descriptor);
    std::fputs("\n", r.get());
  }
  if (byte_count <= 0) return 1;
  void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(byte_count));
  if (block == nullptr) return 1;
  handed_out = block;
  handed_out_bytes = byte_count;
  descriptor->base = reinterpret_cast<uintptr_t>(block);
  return 0;
}

void agl_deallocate(void* block, int32_t flags) {
  record_file r;
  if (r.get() != nullptr) {
    std::fprintf(r.get(), "agl_deallocate block=%p flags=%d handed_out=%p\n", block, flags,
                 handed_out);
  }
  if (block != nullptr && block == handed_out) {
    HeapFree(GetProcessHeap(), 0, block);
    handed_out = nullptr;
    handed_out_bytes = 0;
  }
}

void FAGLSTARTWATCH(agl_descriptor* descriptor, int32_t* status) {
  record_file r;
  if (r.get() == nullptr) return;
  std::fputs("FAGLSTARTWATCH", r.get());
  write_words(r.get(), descriptor);
  write_status(r.get(), status);
  std::fputs("\n", r.get());
}

void FAGLSHOW(agl_descriptor* descriptor, int32_t* status) {
  record_file r;
  if (r.get() == nullptr) return;
  std::fputs("FAGLSHOW", r.get());
  write_words(r.get(), descriptor);
  write_status(r.get(), status);
  std::fputs("\n", r.get());
  write_table(r.get(), descriptor);
}

void FAGLNAME(agl_descriptor* descriptor, const char* name, int32_t length, int32_t* status) {
  record_file r;
  if (r.get() == nullptr) return;
  std::fputs("FAGLNAME", r.get());
  write_words(r.get(), descriptor);
  write_status(r.get(), status);
  std::fprintf(r.get(), " length=%d name=", length);
  for (int32_t k = 0; k < length && k < 256; ++k) {
    std::fprintf(r.get(), "%02x", static_cast<unsigned char>(name[k]));
  }
  std::fputs("\n", r.get());
}

void FAGLCLOSE(agl_descriptor* descriptor, int32_t* status) {
  record_file r;
  if (r.get() == nullptr) return;
  std::fputs("FAGLCLOSE", r.get());
  write_words(r.get(), descriptor);
  write_status(r.get(), status);
  std::fputs("\n", r.get());
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
