#pragma once
// Documents whose examples are real output. In a Markdown document, every
// ```console block is a terminal session: a line "$ COMMAND" is run, and
// the lines after it, up to the next "$ " line or the block's end, are what
// it must print (standard output and standard error, in the order written).
// A line "..." alone stands for any number of lines left out of the excerpt.
// Every ```trov block is a model file: it is written, when the document
// reaches it, to the path its first line names ("// file: PATH") or else to
// example.trov, where the sessions after it can read it; the folders on its
// way are made unless the document says a reader has them. A ```trov block
// that no session follows must check clean: `trovlet check` on it prints
// "OK: no errors" and nothing else.
//
// Everything runs one block after the other in one folder. Commands:
// `trovlet ARGS` (the built trovlet, with TLC's folder of the shared tools
// on PATH), `echo $?` (the last trovlet's exit status), `cat FILE` and
// `head -n N FILE`; any other command fails the test, so that nothing in a
// console block goes unchecked. Trailing white space of a line is not
// compared.
//
// TROVLET_UPDATE=1 writes the actual output into the document, keeping
// each excerpt's shape: as many lines at its start, as many at its end, and
// its middle parts as they were; trailing white space is dropped. Read the
// changes before committing them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace trovlet::doc_sessions {

struct Document {
  std::filesystem::path markdown;
  // Where the examples are written and the sessions run.
  std::filesystem::path folder;
  // How the document writes the folder's path, which trovlet prints in its
  // messages; empty when the document never shows it.
  std::string shown_folder;
  // Whether a model file's folders are made for it. A reader who saves a
  // file where the document says has only the folders the document made:
  // without this, a file into any other folder fails the test.
  bool make_folders = true;
};

// Runs the document's examples and sessions, adding a test failure for each
// that prints otherwise (or, with TROVLET_UPDATE=1, rewriting its excerpt).
// Returns the number of session commands and examples run.
size_t run_document(const Document& document);

// Whether `actual` is `expected` with each "..." line standing for any
// lines; the first part starts the output and the last ends it.
bool excerpt_matches(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// The excerpt's shape filled from `actual`: its first part and its last
// part take as many lines of the output, its middle parts stay.
std::vector<std::string> updated_excerpt(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& actual);

// The #anchors of a Markdown document's headings, as a Markdown viewer
// makes them: lower case, punctuation dropped, blanks turned to hyphens, a
// repeated one numbered ("-1", "-2"). Headings in fenced blocks are none.
std::vector<std::string> heading_anchors(const std::string& markdown);

// Each link of the document, outside fenced blocks and code spans, that
// leads nowhere: to no file, or to a #anchor no heading of its document
// has. Each as "FILE:LINE: TARGET: WHY". Links out of the repository
// (http:, https:, mailto:) are not followed.
std::vector<std::string> broken_links(const std::filesystem::path& markdown);

}  // namespace trovlet::doc_sessions
