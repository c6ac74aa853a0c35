#include "aview/session/spare_values.h"

#include <new>
#include <utility>

namespace aview {

namespace {

// A spare smaller than this saves too little to keep; one larger is memory to give back.
constexpr std::size_t spare_min_bytes = std::size_t{1} << 20;
constexpr std::size_t spare_max_bytes = std::size_t{256} << 20;
constexpr UINT spare_idle_ms = 3000;  // unused this long, the spare goes

bool worth_keeping(std::size_t bytes) {
  return bytes >= spare_min_bytes && bytes <= spare_max_bytes;
}

}  // namespace

spare_values::~spare_values() {
  // Work still here means the process is ending, its worker gone with the vector half made:
  // nothing to wait for or free.
  if (prepared_) static_cast<void>(prepared_.release());
}

// Zero-filled, so every page is touched here rather than by the copy.
void CALLBACK spare_values::touch(PTP_CALLBACK_INSTANCE instance, void* param, PTP_WORK) {
  auto* prepared = static_cast<prepared_values*>(param);
  prepared->values.resize(prepared->values.capacity());
  SetEventWhenCallbackReturns(instance, prepared->done);
}

void spare_values::prepare(std::size_t bytes) {
  const std::size_t count = bytes / sizeof(double);
  if (!worth_keeping(bytes) || prepared_) return;
  if (spare_.capacity() >= count && spare_.capacity() / 2 <= count) return;
  auto prepared = std::make_unique<prepared_values>();
  prepared->count = count;
  try {
    prepared->values.reserve(count);
  } catch (const std::bad_alloc&) {
    return;  // the watch will find out on its own
  }
  prepared->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (prepared->done == nullptr) return;
  prepared->work = CreateThreadpoolWork(touch, prepared.get(), nullptr);
  if (prepared->work == nullptr) {
    CloseHandle(prepared->done);
    return;
  }
  SubmitThreadpoolWork(prepared->work);
  prepared_ = std::move(prepared);
  timer_ = SetTimer(nullptr, timer_, spare_idle_ms, idle_);
}

void spare_values::finish_prepared(bool wait) {
  if (!prepared_ || (!wait && WaitForSingleObject(prepared_->done, 0) != WAIT_OBJECT_0)) return;
  // Waits for the work's return, not for a thread's end: also under the loader lock.
  WaitForThreadpoolWorkCallbacks(prepared_->work, FALSE);
  CloseThreadpoolWork(prepared_->work);
  CloseHandle(prepared_->done);
  std::vector<double> values = std::move(prepared_->values);
  prepared_.reset();
  values.clear();
  spare_ = std::move(values);  // the newer: made for a block that is still there
}

void spare_values::keep(std::vector<double>& values) {
  if (!worth_keeping(values.capacity() * sizeof(double))) return;
  spare_ = std::move(values);
  values = {};
  timer_ = SetTimer(nullptr, timer_, spare_idle_ms, idle_);
}

void spare_values::use(std::vector<double>& values, std::size_t count) {
  // Worth the wait only when it is the one for this watch; the rest of its work would be
  // this thread's faults otherwise.
  finish_prepared(prepared_ && prepared_->count >= count && prepared_->count / 2 <= count);
  if (values.capacity() >= count || spare_.capacity() < count || spare_.capacity() / 2 > count)
    return;
  values.swap(spare_);
  spare_ = {};
}

void spare_values::drop() {
  finish_prepared(true);
  spare_ = {};
  if (timer_ != 0) KillTimer(nullptr, timer_);
  timer_ = 0;
}

}  // namespace aview
