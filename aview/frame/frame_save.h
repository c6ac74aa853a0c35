// A save under way: the view's writer runs on a worker of the thread pool, in pieces that
// look at a cancel between them, and posts its end back to the frame. While it runs the
// viewer stays usable, the status line shows its progress once it has taken half a second,
// Esc cancels it (the old file stays, no temporary file is left), and the frame takes no new
// values from the block: the writer reads the snapshot, which must not change under it.
#pragma once

#include <windows.h>

#include <string>

#include "aview/win32/io.h"

namespace aview {

struct frame_state;

// Posted by the worker when the writing ended; handled by end_save.
inline constexpr UINT msg_save_ended = WM_APP + 101;
// The frame's timer that shows the progress.
inline constexpr UINT_PTR save_progress_timer = 1;

// How the save's failure is told: a message box (Save chosen by the user) or only its text
// (a probe's save, which reads it).
enum class save_teller { box, caller };

bool saving(const frame_state& frame);
// Starts writing `work` to `path` off this thread; false, with `error` set, when it cannot.
// A save done within a few tens of milliseconds (a picture) ends before this returns, its
// outcome then in `quick` if given.
bool start_save(frame_state& frame, const std::wstring& path, save_work work, save_teller teller,
                std::wstring& error, write_outcome* quick = nullptr);
// Esc: the save stops soon and its end comes as for any other end. True when one ran.
bool cancel_save(frame_state& frame);
// The snapshot is about to change or the frame to go: the save stops now, leaving the old
// file, and its end is handled before this returns.
void stop_save(frame_state& frame);
// Waits for the save to end and handles its end; its outcome (a probe's save).
write_outcome finish_save(frame_state& frame);
// msg_save_ended: the worker is done.
void end_save(frame_state& frame);
// The progress timer: after half a second the status line shows how far the save is.
void show_save_progress(frame_state& frame);
// What the status line says of the save under way; empty when none or too young to show.
std::wstring save_progress_text(const frame_state& frame);
// The block was written while saving: the frame looks at it when the save ends.
void look_after_save(frame_state& frame);

}  // namespace aview
