// After the registry data of a file has been set, each selected equipment's update library brings
// the equipment's own registry data up to date.
#pragma once

#include <string>

class TavoraLogFile;
class TavoraManage;

// Calls the update entry point of each selected equipment's library after the registry data of
// `environmentFilePath` has been set; false when the names of the libraries cannot be read.
bool UpdateEquipments(const TavoraManage& manage, const std::string& sourceVersion,
                      const std::string& environmentFilePath, bool converting, void* conversionContext,
                      TavoraLogFile* log);
