// Stands in for the running product: tests copy it under the product's program name, start it,
// and it does nothing until it is killed.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Sleep(INFINITE);
  return 0;
}
