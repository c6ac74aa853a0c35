// Names Windows takes for devices: a save must know them before it opens anything.
#include "aview/core/device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceNames, AreKnownInEveryFormWindowsReadsThem) {
  const struct {
    const wchar_t* path;
    const wchar_t* device;  // empty: a file's name
  } cases[] = {
      {L"AUX", L"AUX"},
      {L"aux.csv", L"AUX"},
      {L"C:\\Users\\me\\Documents\\AUX.csv", L"AUX"},
      {L"D:/data/Aux.tar.gz", L"AUX"},
      {L"C:\\x\\COM1", L"COM1"},
      {L"C:\\x\\com9.png", L"COM9"},
      {L"lpt1", L"LPT1"},
      {L"C:\\x\\LpT9.svg", L"LPT9"},
      {L"CON", L"CON"},
      {L"prn.txt", L"PRN"},
      {L"C:\\x\\NUL", L"NUL"},
      {L"nul:", L"NUL"},
      {L"C:nul", L"NUL"},
      {L"C:\\x\\nul.", L"NUL"},
      {L"C:\\x\\nul...", L"NUL"},
      {L"C:\\x\\nul  ", L"NUL"},
      {L"C:\\x\\nul .csv", L"NUL"},
      {L"C:\\x\\COM1 . csv", L"COM1"},
      {L"C:\\x\\conin$", L"CONIN$"},
      {L"C:\\x\\CONOUT$.txt", L"CONOUT$"},
      {L"C:\\x\\COM\u00b9.csv", L"COM\u00b9"},
      {L"C:\\x\\lpt\u00b3", L"LPT\u00b3"},
      {L"\\\\.\\COM1", L"COM1"},
      {L"//./pipe/x", L"PIPE/X"},
      {L"\\\\?\\C:\\x\\AUX.csv", L"AUX"},
      // Files.
      {L"C:\\x\\table.csv", L""},
      {L"C:\\AUX\\table.csv", L""},
      {L"C:\\x\\AUX1.csv", L""},
      {L"C:\\x\\COM10", L""},
      {L"C:\\x\\COM0", L""},
      {L"C:\\x\\LPT", L""},
      {L"C:\\x\\CONSOLE.csv", L""},
      {L"C:\\x\\xnul.csv", L""},
      {L"C:\\x\\ nul", L""},
      {L"C:\\x\\nul_", L""},
      {L"C:\\x\\.nul", L""},
      {L"C:\\x\\COM\u00b4", L""},
      {L"", L""},
      {L"C:\\x\\", L""},
  };
  // PrintToString spells the wide path in the failure message.
  for (const auto& c : cases)
    EXPECT_EQ(aview::device_named_by(c.path), c.device) << testing::PrintToString(c.path);
}

}  // namespace
