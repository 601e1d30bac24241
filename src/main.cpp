#include <cstdio>

int main() {
  std::puts("skyramp: engine not built yet");
  return 0;
}
