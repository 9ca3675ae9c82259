// Seeds for fuzz_point_summary: points as a save writes them, from the tests' fixtures (registry
// data, a frame file, a password file and file entries, each alone and all together).
#include <string>

#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  EnvironmentFixture registry;
  registry.registry = SampleRegistry();
  EnvironmentFixture frame;
  frame.frame = MakeSampleFrameFileImage();
  EnvironmentFixture files;
  files.files = {{"Settings\\a.ini", 3, 1700000000, TextLikeBytes(3000)}, {"b.dat", 5, 0, {}}};
  EnvironmentFixture all = registry;
  all.frame = frame.frame;
  all.password = std::vector<std::uint8_t>{1, 2, 3};
  all.files = files.files;
  WriteEnvironmentFixture(folder + "/registry.mnt", registry);
  WriteEnvironmentFixture(folder + "/frame.mnt", frame);
  WriteEnvironmentFixture(folder + "/files.mnt", files);
  WriteEnvironmentFixture(folder + "/all.mnt", all);
  WriteEnvironmentFixture(folder + "/older.mnt", StandardLineFixture());
  return 0;
}
