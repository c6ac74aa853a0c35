// The Table view behind the view interface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "aview/views/table/table_window.h"
#include "aview/views/view.h"

namespace aview {

std::unique_ptr<view> make_table_view();

}  // namespace aview
