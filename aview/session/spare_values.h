// The values of a closed array's snapshot, kept a while for the next large watch: a copy
// into pages already touched costs a fraction of one into fresh memory. A block handed out on
// the viewers' thread gets a spare of its size made ahead, its pages touched by a worker of
// the thread pool while the caller fills the block. The thread of the viewers only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace aview {

class spare_values {
 public:
  // `idle` is called by the timer of an unused spare; it is to call drop().
  explicit spare_values(TIMERPROC idle) : idle_(idle) {}
  spare_values(const spare_values&) = delete;
  spare_values& operator=(const spare_values&) = delete;
  ~spare_values();

  // Takes the values of a closed snapshot, if their size is worth keeping.
  void keep(std::vector<double>& values);
  // A block of `bytes` was handed out: a spare of its size is made ahead.
  void prepare(std::size_t bytes);
  // The spare for a snapshot of `count` values, when it fits and is not much larger.
  void use(std::vector<double>& values, std::size_t count);
  // Gives the memory back (also waiting for the one made ahead).
  void drop();
  // Its timer is set: the thread is to call back into the library.
  bool waiting() const { return timer_ != 0; }

 private:
  // The prepared spare once its work is done (waiting for it or not).
  void finish_prepared(bool wait);
  static void CALLBACK touch(PTP_CALLBACK_INSTANCE, void* values, PTP_WORK);

  TIMERPROC idle_;
  std::vector<double> spare_;
  UINT_PTR timer_ = 0;
  struct prepared_values {
    std::size_t count = 0;
    std::vector<double> values;  // the work's until it is done
    PTP_WORK work = nullptr;
    HANDLE done = nullptr;  // set by the work when the values are whole
  };
  std::unique_ptr<prepared_values> prepared_;
};

}  // namespace aview
