// Writes the seed corpus of the definition reader harness into the folder given.
#include <cstdio>
#include <string>

#include "definition/definition_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_definition_reader_seeds DIR\n");
    return 2;
  }
  const char* const seeds[] = {
      "",
      "app 1\ngroup g default\nreg r\n",
      "app 1 -Password JointBase\n"
      "group Base default\n"
      "  group Paths default force\n"
      "    file UserAppData \"Settings\\*.ini\"\n"
      "    file 3 \"settings\\*.INI\"\n"
      "    reg \"HKCU\\Software\\Example\"\n"
      "  group Empty\n"
      "app 2 JointBase FrameDataHide -FrameToolBar\n"
      "group Drawing force\n"
      "  file ProgramFiles Drawing.cfg\n"
      "filler\n"
      "app 1 flags=0xFF\n"
      "group Base\n",
      "group early\nreg r\napp 5\ngroup a indent=3\n  group b indent=7\ngroup c indent=1\nrecord 0x12 x\n"
      "record 0x14 flags=0xFFFF y\nrecord 1 hex=0900\nrecord 1 hex=0A00FF00FFFF\nend\ngroup after\n",
  };
  int index = 0;
  for (const char* seed : seeds) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++) + ".tvv";
    if (!WriteDefinitionFile(path, seed)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
