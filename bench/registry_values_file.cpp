// Environment files whose registry section holds any amount of value data, for measuring the
// peak memory of `mntcheck diff` under /usr/bin/time -f %M:
//   registry_values_file FILE MIB forward|reverse
// writes MIB values of 1 MiB each (binary data and strings in turn) under one key, in that order
// or the other way round. Two files of the same size in opposite orders keep every value of the
// first half waiting for its partner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "fixtures/environment_fixture.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[3], "forward") != 0 && std::strcmp(argv[3], "reverse") != 0)) {
    std::fprintf(stderr, "usage: registry_values_file FILE MIB forward|reverse\n");
    return 2;
  }
  const int count = std::atoi(argv[2]);
  const bool reverse = std::strcmp(argv[3], "reverse") == 0;
  EnvironmentFixture fx;
  fx.registry = RegistrySection{"Software\\VEVUDAZ\\PLANOX\\6.00", {{"", {}}, {"\\Big", {}}}};
  auto& values = fx.registry->keys[1].values;
  for (int n = 0; n < count; ++n) {
    const int i = reverse ? count - 1 - n : n;
    std::vector<std::uint8_t> data(1u << 20);
    for (std::size_t b = 0; b < data.size(); ++b) data[b] = static_cast<std::uint8_t>('a' + (b * 7 + i) % 26);
    const bool text = i % 2 == 1;
    if (text) data.back() = 0;
    values.push_back({"Value " + std::to_string(i), text ? 1u : 3u, std::move(data)});
  }
  try {
    WriteEnvironmentFixture(argv[1], fx);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
