// The name converters of the equipments' update libraries, offered to the file data step of a
// set of an old file.
#pragma once

#include <vector>

#include "planox_equipment.h"

class EquipmentLibraryCache;
class TavoraManage;

// Empties `cache` and, for a file of version 1.0 or older that is not of the older standard
// format, loads the update library of each selected equipment through it and collects the name
// converters they export. The names are those of the last UpdateEquipments; before any, nothing
// loads. The caller frees the cache when its file data step ends.
void LoadNameConverters(const TavoraManage& manage, EquipmentLibraryCache& cache,
                        std::vector<PLANOX_EquipmentConvFilePath>& converters);
