// bench_table PROGRAM STATUS OUTPUT_FILE ...: the one table of every benchmark program's
// figures (see report/table.h), from each program's name, exit status and saved standard
// output. Exits with the table's status.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "report/table.h"

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) {
    std::fprintf(stderr, "usage: bench_table PROGRAM STATUS OUTPUT_FILE ...\n");
    return 2;
  }
  std::vector<bench::ProgramRun> runs;
  for (int i = 1; i + 2 < argc; i += 3) {
    char* end = nullptr;
    const long status = std::strtol(argv[i + 1], &end, 10);
    if (*argv[i + 1] == '\0' || *end != '\0') {
      std::fprintf(stderr, "bench_table: status '%s' of %s is not a number\n", argv[i + 1],
                   argv[i]);
      return 2;
    }
    std::ifstream in(argv[i + 2], std::ios::binary);
    runs.push_back(
        {argv[i], static_cast<int>(status), std::string(std::istreambuf_iterator<char>(in), {})});
  }
  const auto rows = bench::Collect(runs);
  std::fputs(bench::Render(rows).c_str(), stdout);
  return bench::ExitStatus(rows);
}
