// A record of the files a run stages beside their destinations (a save's staging copy, the
// all-user file's backup, a set's temporary file and the copies waiting to be put in place),
// kept in the product's temporary folder. A run removes what it stages before it ends; when a
// run is killed, the next run finds its lines and cleans up what it left.
//
// Each line is "<process id>\t<staged path>\t<path to put it back over, or empty>".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace staging {

// Notes `staged` for this process before it is created. With `restoreTo`, an interrupted run's
// file is put back over that path (a backup of a file that was being changed) instead of
// being deleted.
void Note(const std::string& staged, const std::string& restoreTo = {});
// Removes a staged file (a read-only one too); true when it is gone. A file that cannot be
// removed keeps its line after this run, so that the next run removes it.
bool Remove(const std::string& staged);
// Drops this process's lines: everything it staged is gone by now, but for what Remove could
// not remove.
void ForgetMine();
// Cleans up after runs that ended without doing so (their process no longer runs). A line is
// acted on only when RefusalOf (staging_record_line.h) finds nothing against it with
// `productFolders`; any other is dropped, nothing moved or removed for it, and `log` hears of it.
void CleanUpInterrupted(const std::vector<std::string>& productFolders,
                        const std::function<void(const std::string&)>& log);

// A name beside `target` under which nothing exists yet: "<target>.saving", or
// "<target>.saving<n>" when that is taken.
std::string NameBeside(const std::string& target);

}  // namespace staging
