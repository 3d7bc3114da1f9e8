/*
 * Formats source files in one of three modes: write rewrites the files that differ, check only
 * lists them, and with neither the formatted text is printed. run_fmt gathers and sorts the files,
 * then reads, formats and compares them one at a time. The loop collects the differing paths, and
 * the closing report is made from that list, so check names them only after the whole set has been
 * parsed.
 */
#include <algorithm>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/input_files.h"
#include "support/file_io.h"
#include "support/out_of_memory.h"
#include "support/path_order.h"
#include "support/path_name.h"
#include "syntax/format/format_source.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// "parse errors: [...]" with the debug listing of every error.
Error format_parse_errors(const std::vector<ParseError>& errors) {
  return Error(fmt::format("parse errors: {}", parse_errors_debug(errors)));
}

}  // namespace

CommandResult run_fmt(const cmd::Paths& inputs, bool write, bool check) {
  if (write && check) return Error("--write and --check cannot be combined");
  Result<InputFiles> found = collect_input_files(inputs);
  if (!found) return std::move(found).error();
  // A file left out of an unreadable folder is neither checked nor formatted.
  print_warnings(found->unreadable);
  std::vector<fs::path> files = std::move(found->files);
  // Sets the order in which files are rewritten, printed and listed; paths that compare equal keep
  // the order they were found in.
  std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return path_components_less(a.native(), b.native());
  });
  if (files.empty()) return Error("no .trov files found in the given inputs");

  std::vector<fs::path> changed;
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path& path = files[i];
    MemoryStep step("formatting " + display_path(path));
    // A file named twice is read twice: once rewritten, it is found formatted.
    Result<std::string> text = read_text_file(path);
    if (!text) return std::move(text).error().context(fmt::format("failed to read {}", display_path(path)));
    FormatResult result = format_source(*text);
    // The first file that does not parse ends the run. Under write, the differing files sorted
    // before it have already been rewritten by then.
    if (auto* errors = std::get_if<std::vector<ParseError>>(&result))
      return format_parse_errors(*errors).context(fmt::format("failed to format {}", display_path(path)));
    const std::string& formatted = std::get<std::string>(result);
    bool is_changed = formatted != *text;
    if (is_changed) changed.push_back(path);
    if (write && is_changed) {
      Status written = write_file_atomic(path, formatted);
      if (!written) return std::move(written).error().context(fmt::format("failed to write {}", display_path(path)));
    }
    if (write || check) continue;
    if (files.size() > 1) {
      // The blank line goes between files, so the first has none; a single file is printed bare,
      // without the path line.
      if (i > 0) print_stdout("\n");
      print_stdout(fmt::format("// {}\n", display_path(path)));
    }
    print_stdout(formatted);
  }

  if (check) {
    if (changed.empty()) {
      print_stdout("OK: all files formatted\n");
      return ExitStatus::Success;
    }
    for (const fs::path& path : changed) print_stderr(fmt::format("needs formatting: {}\n", display_path(path)));
    return ExitStatus::ProblemsFound;
  }
  // Counts the rewrites, not the files read: three files of which one was already formatted give
  // 2.
  if (write) print_stdout(fmt::format("formatted {} file(s)\n", changed.size()));
  return ExitStatus::Success;
}

}  // namespace trovlet
