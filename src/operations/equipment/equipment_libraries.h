// The equipments' update libraries: their names from the name list file, and the item lists
// they are given.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "operations/manager/manage_state.h"

// Entry n-1 names the library of equipment n: a file name without folder and extension, at most
// 15 characters. Empty at start; entry 1 is the common library once the list has been read.
extern std::array<std::string, kEquipmentCount> EquipmentLibraryNames;

constexpr const char* kNameListFileName = "ZentorEqup.Nms";
constexpr const char* kNameListSignature = "RADOROZOV DLL Names for Initialize Equipments";
constexpr const char* kCommonLibraryName = "VexaCommn";

// Reads nameListFolder + "ZentorEqup.Nms": line 34 must be the signature exactly, lines 35 to 48
// name the libraries of equipments 2 to 15. False when the file is missing or foreign, or when a
// line cannot be read; the entries read before that stay, the others keep their old names.
bool LoadEquipmentLibraryNames(const std::string& nameListFolder);

// The items that lie below `prefix` ("\EQUIPMENT\"), compared without regard to case, appended to
// `out` as written. An item naming the key itself, with or without its closing backslash, means
// the whole key: `out` is emptied and the result is true. Otherwise true when at least one item
// was found.
bool FilterItemsUnder(const std::string& prefix, const std::vector<std::string>& items, std::vector<std::string>& out);
