// Rebuilding the password file after a set.
#pragma once

#include <string>

// Checks that the password file at `path` starts with a password-file head of this product; when
// it does not, replaces it with the product's default password file, the first "*.PWD" in
// `sourceFolder`, if there is one. Non-zero when `path` holds a sound password file afterwards.
// `dataFolder` and `tempFolder` are accepted for the library's signature.
int bflpwdRemakeFile(const std::string& path, const std::string& sourceFolder, const std::string& dataFolder,
                     const std::string& tempFolder);
// The same for a password file that came from a file of the older standard line: a password file
// of that line (head code "PLXSTD", kind 8) gets the current product's code and is kept.
int bflCnvZentorPasswordFile(const std::string& path, const std::string& sourceFolder, const std::string& dataFolder,
                             const std::string& tempFolder);
