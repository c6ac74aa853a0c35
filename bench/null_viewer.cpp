// A viewer backend that shows nothing, so the benchmark times the computation alone.
#include "aview/aview.h"
#include "dialog/dialog.h"

namespace {
// Storage that every allocation hands out: 2000 doubles, 16-byte aligned.
alignas(16) double block[2000];
}

// Ignores the requested sizes and points every descriptor at the same block, so successive
// allocations share one storage.
extern "C" int32_t agl_allocate(int32_t, agl_descriptor* descriptor, int32_t) {
  descriptor->base = reinterpret_cast<uintptr_t>(block);
  return AGL_STATUS_OK;
}
extern "C" void agl_deallocate(void*, int32_t) {}
extern "C" void FAGLSTARTWATCH(agl_descriptor*, int32_t*) {}
extern "C" void FAGLSHOW(agl_descriptor*, int32_t*) {}
extern "C" void FAGLNAME(agl_descriptor*, const char*, int32_t, int32_t*) {}
extern "C" void FAGLCLOSE(agl_descriptor*, int32_t*) {}
int32_t dialog_init(const int32_t&, dialog_record&) {
  return dialog_true;
}
// Returns 1 at once without showing any dialog.
int32_t run_modal(dialog_record&) {
  return 1;
}
int32_t dialog_release(dialog_record&) {
  return dialog_true;
}
