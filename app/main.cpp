/*
 * Runs the program on the process's arguments and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Run.h"

int main(int argc, char** argv) {
  // With argc 0, skipping the program name would reverse the range.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return fw::runProgram(args, fw::Environment::fromProcess(), std::cout, std::cerr);
}
