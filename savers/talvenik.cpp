#include "savers/program.hpp"

int main(int argc, char** argv) {
  return talvenik::run_front(argc, argv);
}
