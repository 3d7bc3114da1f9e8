#pragma once
// Where `csv` and the one-file `export` kinds write, and how: the output path
// from `--out` and the kind's default file name, and the atomic write that
// ends with "wrote {}" on standard output.

#include <filesystem>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// `out` itself when its last name has an extension (any text after a last
// dot that is not the name's first character); otherwise `out` with "." and
// the default name appended to that last name: out -> out.entity.csv,
// gen/api -> gen/api.openapi.json, gen/ -> gen.openapi.json. A path without a
// last name ("/", "..") gets the default name inside it.
std::filesystem::path single_output_path(const std::filesystem::path& out, std::string_view default_name);

// Writes the text atomically (no directory is created) and prints
// "wrote {path}"; a failure carries "failed to write {path}".
Status write_output_file(const std::filesystem::path& path, std::string_view text);

}  // namespace trovlet
