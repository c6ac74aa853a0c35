// Recording test doubles of AView110.dll's six exports and of the dialog layer's
// dialog_init, run_modal and dialog_release, for the portable hand-off tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aview/aview.h"

namespace recording {

struct call {
  std::string name;
  agl_descriptor words{};                    // the descriptor as it was at the call
  const void* descriptor_address = nullptr;  // also agl_allocate's base-word address
  const int32_t* status_address = nullptr;
  int32_t status = 0;  // the viewer status at the call
  int32_t byte_count = 0;
  int32_t flags = 0;
  const void* block = nullptr;  // agl_deallocate's address
  std::string name_bytes;       // FAGLNAME: exactly `length` bytes
  int32_t length = 0;
  int32_t template_id = 0;
};

struct options {
  bool fail_allocation = false;  // agl_allocate leaves the base word 0
  int32_t modal_result = 1;      // what run_modal returns
  int32_t close_status = -999;   // written by FAGLCLOSE unless -999
  bool echo_calls = false;       // also name every call on standard error
};

std::vector<call>& calls();
options& settings();
// The table as FAGLSHOW saw it: 2000 doubles, column by column.
std::vector<double>& table_at_show();
// The block agl_allocate handed out last, and its size.
const void* last_block();
int32_t last_block_bytes();
// Forget every call and restore the default options.
void reset();
std::vector<std::string> names();

}  // namespace recording
