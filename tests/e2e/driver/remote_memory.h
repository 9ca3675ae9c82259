// What the drivers of another program's controls share: memory in that program for the messages
// whose arguments point to memory, and a user's mouse click.
#pragma once

#include <windows.h>

#include <cstddef>

namespace e2e {

// A block of memory in another process, freed with the object.
class RemoteMemory {
 public:
  // Throws std::runtime_error when it cannot be allocated.
  RemoteMemory(HANDLE process, std::size_t size);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  LPARAM Address(std::size_t offset = 0) const {
    return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset);
  }
  bool Write(const void* data, std::size_t size, std::size_t offset = 0) const;
  bool Read(void* data, std::size_t size, std::size_t offset = 0) const;

 private:
  HANDLE process_;
  void* address_;
};

// A left click at a point of the screen, the mouse moved there first, as a user clicks.
bool SendClick(POINT screen_point);

}  // namespace e2e
