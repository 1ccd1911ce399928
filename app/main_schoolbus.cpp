#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("schoolbus %s\n", SB_VERSION);
      return 0;
    }
  }
  std::fprintf(stderr, "schoolbus: the game program is being built\n");
  return 0;
}
