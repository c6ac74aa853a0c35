// A viewer backend without windows: showing the table prints it, the wait returns at once.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aview/aview.h"
#include "dialog/dialog.h"
#include "tools/runge-table/table_output.h"

namespace {
// Set before the table is shown; FAGLSHOW reads it for every line it prints.
bool hex_output = false;
}

void set_table_output_hex(bool hex) {
  hex_output = hex;
}

// Returns a zero-filled block. On a count of 0 or less the descriptor is left untouched. If calloc
// fails, base becomes 0 and the status reports no block. The last argument is ignored.
extern "C" int32_t agl_allocate(int32_t byte_count, agl_descriptor* descriptor, int32_t) {
  if (byte_count <= 0) return AGL_STATUS_NO_BLOCK;
  void* block = std::calloc(static_cast<std::size_t>(byte_count), 1);
  descriptor->base = reinterpret_cast<uintptr_t>(block);
  return block != nullptr ? AGL_STATUS_OK : AGL_STATUS_NO_BLOCK;
}

extern "C" void agl_deallocate(void* block, int32_t) {
  std::free(block);
}

extern "C" void FAGLSTARTWATCH(agl_descriptor*, int32_t* status) {
  *status = AGL_STATUS_OK;
}

// Prints one line x,p per column j. The element (lower_bound + i, j) is read at base + offset +
// index * stride. With the program's descriptor, (1, 1) is -24 + 8 + 16 = 0 bytes in.
extern "C" void FAGLSHOW(agl_descriptor* d, int32_t* status) {
  if (d->base == 0) {
    *status = AGL_STATUS_NO_BLOCK;
    return;
  }
  std::printf("x,p\n");
  const char* base = reinterpret_cast<const char*>(d->base) + d->offset;
  const int32_t lower = d->dims[1].lower_bound;
  for (int32_t j = lower; j < lower + d->dims[1].extent; ++j) {
    double v[2];
    for (int32_t i = 0; i < 2; ++i) {
      const char* p = base +
                      static_cast<std::ptrdiff_t>(d->dims[0].lower_bound + i) * d->dims[0].stride +
                      static_cast<std::ptrdiff_t>(j) * d->dims[1].stride;
      std::memcpy(&v[i], p, sizeof(double));
    }
    // Hex prints each double's raw bits for exact comparison; %.17g gives enough digits to read
    // the same double back.
    if (hex_output) {
      uint64_t b[2];
      std::memcpy(b, v, sizeof b);
      std::printf("%016" PRIX64 ",%016" PRIX64 "\n", b[0], b[1]);
    } else {
      std::printf("%.17g,%.17g\n", v[0], v[1]);
    }
  }
  *status = AGL_STATUS_OK;
}

extern "C" void FAGLNAME(agl_descriptor*, const char*, int32_t, int32_t* status) {
  *status = AGL_STATUS_OK;
}

// Leaves the status as it was.
extern "C" void FAGLCLOSE(agl_descriptor*, int32_t*) {}

int32_t dialog_init(const int32_t&, dialog_record& dialog) {
  dialog.state = nullptr;
  return dialog_true;
}
// The wait returns 1 at once, without a dialog.
int32_t run_modal(dialog_record&) {
  return 1;
}
int32_t dialog_release(dialog_record&) {
  return dialog_true;
}
