// The record beside an undo snapshot: what the snapshot's environment file cannot say by itself.
// A text file (CP932), one record a line, fields separated by one tab, lines ending in CR LF:
//
//   Tavora undo record<TAB>1             the format and its version
//   operation<TAB>restore                what the snapshot was taken before (restore, init, undo)
//   version<TAB>6.00                     the version code the run used ("6.00e": the E edition)
//   source<TAB>C:\...\env.mnt            the file the run read: the environment file a set came
//                                        from, the initialisation file, or the snapshot an undo
//                                        set back (no line when the run read none; older records
//                                        have none either)
//   computer<TAB>WS-0123                 the computer the snapshot was taken on (records of
//                                        older versions have none)
//   kept<TAB>\System\name                a registry value the snapshot could not hold: an undo
//                                        leaves it as it is
//   frame<TAB>C:\...\USER.FRM<TAB>1300000000
//                                        the frame file the frame data section holds, and its time
//   password<TAB>C:\...\USER.PWD<TAB>1300000000
//                                        the password file the password section holds, and its time
//   file<TAB>C:\...\Data\a.dat<TAB>5<TAB>Data\a.dat
//                                        a file the next entry of the file data section holds:
//                                        its path, and the folder type and relative path its entry has
//   linked<TAB>C:\...\Data\b.dat<TAB>5<TAB>Data\b.dat
//                                        a file kept as it was by a second name (a hard link) in
//                                        the kept-files folder: the n-th such line's file is
//                                        UndoKeptFilePath(<snapshot name>, n) there
//   absent<TAB>C:\...\Data\new.dat<TAB>5<TAB>Data\new.dat
//                                        a file that did not exist: an undo removes it
//
// Control bytes and '%' in a field are written as %XX, so that no name can break a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UndoHeldFile {
  std::string path;
  std::int64_t modified = 0;  // seconds since 1970
};

// A file an operation may create or replace: its full path, and how an environment file's entry
// names it (folder type and the path relative to that folder).
struct UndoTarget {
  std::string path;
  std::uint8_t folderType = 0;
  std::string relative;
};

struct UndoRecord {
  std::string operation;
  std::string version;
  std::string source;  // empty: none, or a record written before the line existed
  std::string computer;  // empty: the record names none
  std::vector<std::string> keptRegistry;
  std::optional<UndoHeldFile> frame;
  std::optional<UndoHeldFile> password;
  std::vector<UndoTarget> files;   // in the order of the file data section's entries
  std::vector<UndoTarget> linked;  // in the order of their kept files' numbers
  std::vector<UndoTarget> absent;

  std::string Encode() const;
};

constexpr std::size_t kUndoRecordMaxBytes = 8u << 20;

// Reads a record; false, with `error` naming the line, when the text is not a sound record.
bool DecodeUndoRecord(const std::string& text, UndoRecord& out, std::string& error);

// Whether `start`, the first bytes of a file, begins as an undo record does (its first line); the
// operation its second line names goes into `operation` (empty when the bytes do not reach it).
bool IsUndoRecordStart(std::string_view start, std::string& operation);
// How many bytes of a file IsUndoRecordStart needs to find the operation of any record.
constexpr std::size_t kUndoRecordStartBytes = 256;
