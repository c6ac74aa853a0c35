// The build of the library the window tests link with: the shipped code and its six exports,
// and the probe (aview/probe.h) beside them.
#pragma once

namespace aview_test {

inline constexpr wchar_t linked_library[] = L"AView110Probe.dll";

}  // namespace aview_test
