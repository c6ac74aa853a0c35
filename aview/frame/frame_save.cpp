#include "aview/frame/frame_save.h"

#include <atomic>
#include <memory>

#include "aview/frame/frame_state.h"

namespace aview {

// Shared by the frame and the worker; the frame lets go of it only after the worker ended.
struct running_save {
  HWND frame = nullptr;
  std::wstring path;
  std::wstring name;  // the file's, for the status line
  save_work work;
  write_progress progress;
  write_outcome outcome;  // the worker's, read once it ended
  std::atomic<bool> ended{false};
  SRWLOCK lock = SRWLOCK_INIT;  // with `end`, for a short wait on the end
  CONDITION_VARIABLE end = CONDITION_VARIABLE_INIT;
  PTP_WORK item = nullptr;
  ULONGLONG started = 0;
  save_teller teller = save_teller::box;
  bool look_waiting = false;  // the block was written meanwhile
  int shown_percent = -1;     // on the status line, -1 before it shows
};

namespace {

// Less than this and the status line says nothing until the save is done.
constexpr ULONGLONG quiet_ms = 500;
constexpr UINT progress_tick_ms = 100;
// A save done within this ends inside the command that started it, as a picture's does: the
// status line says "Saved" at once and a failure's box comes from the command.
constexpr DWORD quick_ms = 40;

void CALLBACK write_on_worker(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
  auto& save = *static_cast<running_save*>(context);
  save.outcome = write_file_replacing(
      save.path, [&](file_sink& sink) { return save.work.write(sink, save.progress); });
  AcquireSRWLockExclusive(&save.lock);
  save.ended.store(true);
  ReleaseSRWLockExclusive(&save.lock);
  WakeAllConditionVariable(&save.end);
  // The frame waits for this callback to return before it lets go of `save`.
  PostMessageW(save.frame, msg_save_ended, 0, 0);
}

// Waits up to `ms` for the worker's end; true when it ended.
bool ended_within(running_save& save, DWORD ms) {
  const ULONGLONG until = GetTickCount64() + ms;
  AcquireSRWLockExclusive(&save.lock);
  while (!save.ended.load()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= until ||
        !SleepConditionVariableSRW(&save.end, &save.lock, static_cast<DWORD>(until - now), 0))
      break;
  }
  ReleaseSRWLockExclusive(&save.lock);
  return save.ended.load();
}

// The worker has ended or is about to: wait for it, then say how the save went.
write_outcome conclude(frame_state& s, bool may_ask) {
  const std::shared_ptr<running_save> save = std::move(s.save);
  s.save.reset();
  WaitForThreadpoolWorkCallbacks(save->item, FALSE);
  CloseThreadpoolWork(save->item);
  KillTimer(s.window, save_progress_timer);
  const write_outcome outcome = save->outcome;
  const bool cancelled = !outcome && save->progress.cancelled();
  // A failure clears the last "Saved": its message box says what happened.
  s.notice = outcome     ? L"Saved " + save->name
             : cancelled ? L"Save of " + save->name + L" cancelled"
                         : L"";
  update_status(s);
  update_commands(s);
  if (save->look_waiting) PostMessageW(s.window, msg_block_written, 0, 0);
  if (!outcome && !cancelled && may_ask && save->teller == save_teller::box)
    MessageBoxW(s.window, (L"Could not save " + save->path + L":\n" + outcome.error).c_str(),
                L"Array viewer", MB_OK | MB_ICONWARNING);
  return outcome;
}

}  // namespace

bool saving(const frame_state& s) {
  return s.save != nullptr;
}

bool start_save(frame_state& s, const std::wstring& path, save_work work, save_teller teller,
                std::wstring& error, write_outcome* quick) {
  if (s.save != nullptr) {
    error = L"A save is under way: wait for it, or press Esc to cancel it.";
    return false;
  }
  if (!work.write) {
    error = work.error.empty() ? L"There is nothing to save." : work.error;
    return false;
  }
  auto save = std::make_shared<running_save>();
  save->frame = s.window;
  save->path = path;
  save->name = file_name_of(path);
  save->work = std::move(work);
  save->teller = teller;
  save->started = GetTickCount64();
  save->item = CreateThreadpoolWork(write_on_worker, save.get(), nullptr);
  if (save->item == nullptr) {
    error = error_text(GetLastError());
    return false;
  }
  s.save = save;
  s.notice.clear();
  SetTimer(s.window, save_progress_timer, progress_tick_ms, nullptr);
  SubmitThreadpoolWork(save->item);
  if (ended_within(*save, quick_ms)) {
    const write_outcome outcome = conclude(s, true);
    if (quick != nullptr) *quick = outcome;
    return true;
  }
  update_status(s);
  update_commands(s);
  return true;
}

bool cancel_save(frame_state& s) {
  if (s.save == nullptr) return false;
  s.save->progress.cancel();
  return true;
}

void stop_save(frame_state& s) {
  if (s.save == nullptr) return;
  s.save->progress.cancel();
  conclude(s, false);
}

write_outcome finish_save(frame_state& s) {
  if (s.save == nullptr) return {false, L"No save is under way."};
  return conclude(s, false);
}

void end_save(frame_state& s) {
  // Only the end of the save under way: a stopped one's message may come after it.
  if (s.save != nullptr && s.save->ended.load()) conclude(s, true);
}

void show_save_progress(frame_state& s) {
  if (s.save == nullptr) {
    KillTimer(s.window, save_progress_timer);
    return;
  }
  if (GetTickCount64() - s.save->started < quiet_ms) return;
  const int percent = s.save->progress.percent();
  if (percent == s.save->shown_percent) return;
  s.save->shown_percent = percent;
  update_status(s);
}

std::wstring save_progress_text(const frame_state& s) {
  if (s.save == nullptr || s.save->shown_percent < 0) return {};
  if (s.save->progress.cancelled()) return L"Cancelling the save of " + s.save->name + L"\u2026";
  return L"Saving " + s.save->name + L"\u2026 " + std::to_wstring(s.save->shown_percent) +
         L" % (Esc cancels)";
}

void look_after_save(frame_state& s) {
  if (s.save != nullptr) s.save->look_waiting = true;
}

}  // namespace aview
