// The keyboard shortcuts work whatever message loop serves the viewer windows (usually the
// caller's modal dialog loop): a message hook of this thread turns them into commands for
// the viewer window before they are dispatched. The command table is the one place a key
// is a shortcut: a view's window sees only the keys the table does not have.
#pragma once

namespace aview {

// Counted: the hook is installed with the first frame made (made ahead or opened) and
// removed with the last destroyed.
void frame_opened();
void frame_closed();

}  // namespace aview
