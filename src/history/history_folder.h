// Where a version's points lie: "<History Folder>\<version>\" when the setting names a folder,
// otherwise the user's local (not roaming) application data folder of the product +
// "History\<version>\". Points are whole environment files of this computer's user; the default
// keeps them off a roaming profile, and the setting can put them on a file server.
#pragma once

#include <optional>
#include <string>

namespace history {

// `configured`: the setting's folder, none when it is not set; `localDataFolder`: the user's
// local application data folder of the product, ending with a backslash. Nothing, with
// `problem`, when the setting is no full path (a relative one would depend on the folder the
// program starts in) or there is no local folder to fall back on.
std::optional<std::string> VersionHistoryFolder(const std::optional<std::string>& configured,
                                                const std::string& localDataFolder, const std::string& version,
                                                std::string& problem);

}  // namespace history
