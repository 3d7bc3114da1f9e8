#pragma once
// Input discovery: the source files named on the command line or found in
// the directories named there, and the include roots of those files.

#include <filesystem>
#include <string>
#include <vector>

#include "support/error.h"

namespace trovlet {

// What discovery found: the source files, and a warning for every entry of
// a walk that could not be read, whose files are therefore missing.
struct InputFiles {
  std::vector<std::filesystem::path> files;
  std::vector<std::string> unreadable;
};

// In input order: a named regular file whatever its extension; for a named
// directory, every entry below it whose name has the extension "trov",
// depth-first, each directory before its contents, the entries of one
// directory by file name (byte order). Links below the start are not
// followed. An entry that cannot be read is skipped, and named in
// `unreadable`: the walk goes on, but the model is not whole. Duplicates
// stay. Fails with "input path(s) not found: {}" naming every missing input.
Result<InputFiles> collect_input_files(const std::vector<std::filesystem::path>& inputs);

// For each file's resolved absolute path: its directory and that directory's
// parent, each once, in first-seen order.
std::vector<std::filesystem::path> include_roots(const std::vector<std::filesystem::path>& files);

}  // namespace trovlet
