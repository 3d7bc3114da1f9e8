/*
 * Turns the user's output path into the path of one file, and writes a text to such a path with a
 * note on standard output. The two steps are separate calls, so the caller passes the result of
 * the first to the second.
 */
#include "cli/output_file.h"

#include <fmt/format.h>

#include "cli/console.h"
#include "support/file_io.h"
#include "support/path_name.h"
#include "support/utf8.h"

namespace trovlet {

std::filesystem::path single_output_path(const std::filesystem::path& out, std::string_view default_name) {
  const std::string& text = out.native();
  // The name has to be a view into text, since its end is found below by subtracting the two data
  // pointers.
  std::optional<std::string_view> name = path_file_name(text);
  if (!name) return out / std::string(default_name);
  if (file_name_extension(*name)) return out;
  // Keep the text up to the end of the name: trailing separators and "."
  // components after it go.
  const size_t name_end = static_cast<size_t>(name->data() - text.data()) + name->size();
  std::string path = text.substr(0, name_end);
  path += '.';
  path += default_name;
  return path;
}

Status write_output_file(const std::filesystem::path& path, std::string_view text) {
  // This form is for messages; the file is opened by the unchanged path.
  const std::string shown = utf8_lossy(path.native());
  Status written = write_file_atomic(path, text);
  if (!written) return std::move(written).error().context(fmt::format("failed to write {}", shown));
  print_stdout(fmt::format("wrote {}\n", shown));
  return {};
}

}  // namespace trovlet
