// A reference on the library held while a thread has windows or timers of it: a program that
// frees the library from another thread meanwhile leaves the code mapped until they are gone.
// The last reference may not go on the thread that held it, whose code it would unmap under
// it: a thread of its own lets it go once the holding thread has taken a posted message, back
// in its message loop.
#pragma once

#include <windows.h>

namespace aview {

class module_hold {
 public:
  module_hold() = default;
  module_hold(const module_hold&) = delete;
  module_hold& operator=(const module_hold&) = delete;
  // Nothing to let go here: a hold left at the library's end is the process's end.
  ~module_hold() = default;

  // On the holding thread: takes the reference when `needed` and none is held, lets it go
  // when not.
  void keep(bool needed);

 private:
  bool held_ = false;
};

}  // namespace aview
