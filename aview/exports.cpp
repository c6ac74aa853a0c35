// The six exports: C linkage, names fixed by aview.def. Each hands over to the session and
// writes the status only through a pointer it was given.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "aview/aview.h"
#include "aview/frame/frame_window.h"
#include "aview/session/viewer_session.h"
#include "aview/win32/handles.h"

namespace {

void report(int32_t* status, int32_t value) {
  if (status != nullptr) *status = value;
}

std::atomic<HHOOK> first_message_hook{nullptr};

// On the loading thread, at the first message it takes: the thread runs a message loop, so
// it can make the first viewer's frame when it is next idle.
LRESULT CALLBACK first_message(int code, WPARAM wparam, LPARAM lparam) {
  if (HHOOK hook = code == HC_ACTION ? first_message_hook.exchange(nullptr) : nullptr) {
    UnhookWindowsHookEx(hook);
    aview::viewer_session::instance().make_frames_ahead();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The classes, common controls and font a first viewer needs, made while the program sets
// itself up. The thread runs once the loader lets go; it keeps the library loaded until done.
// `param` is the loading thread of a library loaded with the program (0 otherwise): only
// such a library stays for the frame made ahead, whose code must not go before it.
DWORD WINAPI prepare(void* param) {
  aview::prepare_frames();
  if (const auto loader = static_cast<DWORD>(reinterpret_cast<uintptr_t>(param)); loader != 0)
    first_message_hook = SetWindowsHookExW(WH_GETMESSAGE, first_message, nullptr, loader);
  FreeLibraryAndExitThread(aview::this_module(), 0);
}

void prepare_in_background(bool with_program) {
  HMODULE held = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&prepare), &held))
    return;
  const uintptr_t loader = with_program ? GetCurrentThreadId() : 0;
  // Without a thread the reference stays: the library then lives as long as the process,
  // which is better than FreeLibrary inside DllMain.
  HANDLE thread = CreateThread(nullptr, 0, prepare, reinterpret_cast<void*>(loader), 0, nullptr);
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

// `reserved` is set for a library loaded with the program, null for one LoadLibrary loads;
// at the detach, set when the process ends (its other threads are gone), null for a
// FreeLibrary (the watch and the work may still be there; the windows only where the
// session could not hold the library for them).
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) prepare_in_background(reserved != nullptr);
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    if (HHOOK hook = first_message_hook.exchange(nullptr)) UnhookWindowsHookEx(hook);
    aview::viewer_session::instance().unload();
  }
  return TRUE;
}

}  // extern "C"
