// ferrowind-save: looks into save files (app/save_tool/SaveTool.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/save_tool/SaveTool.h"

int main(int argc, char** argv) {
  // Skips the program name; with argc 0 the range is empty instead of starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = fw::runSaveTool(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
