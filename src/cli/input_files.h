#pragma once
// Input discovery: the source files named on the command line or found in
// the directories named there, and the include roots of those files.

#include <filesystem>
#include <vector>

#include "support/error.h"

namespace trovlet {

// In input order: a named regular file whatever its extension; for a named
// directory, every entry below it whose name has the extension "trov",
// depth-first, each directory before its contents, the entries of one
// directory by file name (byte order). Links below the start are not
// followed; unreadable entries are skipped. Duplicates stay.
// Fails with "input path(s) not found: {}" naming every missing input.
Result<std::vector<std::filesystem::path>> collect_input_files(
    const std::vector<std::filesystem::path>& inputs);

// For each file's resolved absolute path: its directory and that directory's
// parent, each once, in first-seen order.
std::vector<std::filesystem::path> include_roots(const std::vector<std::filesystem::path>& files);

}  // namespace trovlet
