// The test main of the programs that use the stand-in application: after the tests it leaves at
// once, as the program itself does, because the embedded database engine unloads itself from its
// own threads at exit and can crash a process that has already passed every test.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(result);
}
