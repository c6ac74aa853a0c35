// GoogleTest main for the engine's tests: the process runs in the program's FP environment.
#include <gtest/gtest.h>

#include "interp/interp.h"

int main(int argc, char** argv) {
  set_fp_environment();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
