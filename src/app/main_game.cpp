// berrygrove: the game.
#include <cstdio>

int main() {
  std::fputs("berrygrove: the game is being assembled; use berrygrove-tool for now\n", stderr);
  return 2;
}
