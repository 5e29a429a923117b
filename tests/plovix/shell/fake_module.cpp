// A module whose entry checks its arguments: status 7 for ("a", "b c"), 3 otherwise.
#include <cstring>

extern "C" __attribute__((visibility("default"))) int main_plovix(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[0], "a") == 0 && std::strcmp(argv[1], "b c") == 0 &&
      argv[2] == nullptr)
    return 7;
  return 3;
}
