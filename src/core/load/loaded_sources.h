#pragma once
// LoadedSources: the parsed source files of one model, with the import graph
// between them and the loader's diagnostics. A file's position in `files` is
// its file index, which every SourceSpan carries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/diagnostics/location.h"
#include "core/load/import_graph.h"
#include "syntax/parse.h"

namespace trovlet {

struct SourceFile {
  // The canonical path; the path as queued when canonicalising failed.
  std::filesystem::path path;
  // The parse result without its errors (they became diagnostics). With
  // syntax errors it holds the declarations the parser still returned. Its
  // source is the file's text.
  ParsedFile parsed;
  // Where the lines of the text start, for locating diagnostics.
  LineIndex lines{};

  std::string_view text() const { return parsed.source; }
};

struct LoadedSources {
  std::vector<SourceFile> files;
  // Node i belongs to file i.
  ImportGraph import_graph;
  // Each file's node number, in file order.
  std::vector<uint32_t> file_nodes;
  Diagnostics diagnostics;
};

}  // namespace trovlet
