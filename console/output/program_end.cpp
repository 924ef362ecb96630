#include "talvenik/program_end.hpp"

#include <cstdlib>

namespace talvenik {

namespace {

ProgramEnd program_end = nullptr;

}  // namespace

void program_end_use(ProgramEnd end) {
  program_end = end;
}

void end_program(int status) {
  if (program_end) program_end(status);
  // A routine in use that returned all the same: the program still ends.
  std::exit(status);
}

}  // namespace talvenik
