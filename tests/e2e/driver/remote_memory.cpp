#include "driver/remote_memory.h"

#include <stdexcept>

namespace e2e {

RemoteMemory::RemoteMemory(HANDLE process, std::size_t size)
    : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  if (!address_) throw std::runtime_error("cannot allocate memory in the control's process");
}

RemoteMemory::~RemoteMemory() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

bool RemoteMemory::Write(const void* data, std::size_t size, std::size_t offset) const {
  return WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
}

bool RemoteMemory::Read(void* data, std::size_t size, std::size_t offset) const {
  return ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
}

bool SendClick(POINT screen_point) {
  if (!SetCursorPos(screen_point.x, screen_point.y)) return false;
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

}  // namespace e2e
