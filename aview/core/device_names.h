// Names that Windows takes for a device rather than a file: "AUX.csv" in any folder is the
// serial port, and a save into it would write to the port and wait on it.
#pragma once

#include <string>
#include <string_view>

namespace aview {

// The device that the last part of `path` stands for, upper case ("AUX", "COM1", "CONIN$"),
// or empty for a file's name. Case, an extension, and spaces or dots where Windows drops them
// ("aux .csv", "Com1.", "nul:") make no difference. A path in the device namespace
// ("\\.\...") names the device it gives.
std::wstring device_named_by(std::wstring_view path);

}  // namespace aview
