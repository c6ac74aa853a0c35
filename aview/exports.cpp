// The six exports: C linkage, names fixed by aview.def. Each hands over to the session and
// writes the status only through a pointer it was given.
#include <windows.h>

#include "aview/aview.h"
#include "aview/frame/frame_window.h"
#include "aview/session/viewer_session.h"
#include "aview/win32/handles.h"

namespace {

void report(int32_t* status, int32_t value) {
  if (status != nullptr) *status = value;
}

// The classes, common controls and font a first viewer needs, made while the program sets
// itself up. The thread runs once the loader lets go; it keeps the library loaded until done.
DWORD WINAPI prepare(void*) {
  aview::prepare_frames();
  FreeLibraryAndExitThread(aview::this_module(), 0);
}

void prepare_in_background() {
  HMODULE held = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&prepare), &held))
    return;
  // Without a thread the reference stays: the library then lives as long as the process,
  // which is better than FreeLibrary inside DllMain.
  HANDLE thread = CreateThread(nullptr, 0, prepare, nullptr, 0, nullptr);
  if (thread != nullptr) CloseHandle(thread);
}

}  // namespace

extern "C" {

int32_t agl_allocate(int32_t byte_count, agl_descriptor* descriptor, int32_t /*flags*/) {
  return aview::viewer_session::instance().allocate(byte_count, descriptor);
}

void agl_deallocate(void* block, int32_t /*flags*/) {
  aview::viewer_session::instance().deallocate(block);
}

void FAGLSTARTWATCH(agl_descriptor* descriptor, int32_t* status) {
  report(status, aview::viewer_session::instance().start_watch(descriptor));
}

void FAGLSHOW(agl_descriptor* descriptor, int32_t* status) {
  report(status, aview::viewer_session::instance().show(descriptor));
}

void FAGLNAME(agl_descriptor* descriptor, const char* name, int32_t length, int32_t* status) {
  report(status, aview::viewer_session::instance().name(descriptor, name, length));
}

void FAGLCLOSE(agl_descriptor* descriptor, int32_t* status) {
  report(status, aview::viewer_session::instance().close(descriptor));
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) prepare_in_background();
  return TRUE;
}

}  // extern "C"
