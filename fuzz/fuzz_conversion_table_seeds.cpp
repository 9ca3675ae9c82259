// Writes the seed corpus of the conversion table harness into the folder given, from our writer.
#include <cstdio>
#include <fstream>
#include <string>

#include "productlibs/conversion_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_conversion_table_seeds DIR\n");
    return 2;
  }
  ConversionTable empty;
  ConversionTable base;
  base.keys = {{"\\Std System", "\\System", 0}, {"\\Std System\\Colors", "\\System\\色", 0}, {"\\Obsolete", "", 0}};
  base.values = {{"\\Std System\\PWD File", "\\System\\Secret File Name", 0}, {"\\TEXT\\", "\\TEXT\\Default", 0}};
  base.attributes = {{1, 101}, {2, 102}};
  ConversionTable saved = base;
  saved.keys[0].uses = 7;
  saved.sourceVersion = "2.10";
  saved.attributeDisplayMode = 2;
  saved.found = {"\\General", "\\ソフト"};
  int index = 0;
  for (const ConversionTable* table : {&empty, &base, &saved}) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++) + ".mtt";
    std::ofstream out(path, std::ios::binary);
    out << FormatConversionTable(*table);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
