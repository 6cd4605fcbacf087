// The SQL guard's working memory for one text: reads the file named on the command line, takes
// the process's peak resident size (VmHWM), runs the guard, and prints the growth of the peak and
// the text's size in bytes, then the guard's answer:
//
//   <growth bytes> <text bytes> <refusal or "passed">
//
// One text per process, since the peak only ever grows.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "guard/routine_check.h"
#include "guard/sql_guard.h"

namespace {

long peak_bytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: guard_memory FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const long before = peak_bytes();
  const tallyra::guard::GuardVerdict verdict = tallyra::guard::guard_read_only_sql(sql);
  const auto check = tallyra::guard::routine_check_sql(verdict.checked);
  const long after = peak_bytes();
  std::printf("%ld %zu %s\n", after - before, sql.size(),
              verdict.refusal ? verdict.refusal->substr(0, 60).c_str() : "passed");
  (void)check;
  return 0;
}
