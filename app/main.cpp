#include <cstdio>

int main() {
  std::puts("Ferrowind");
  return 0;
}
