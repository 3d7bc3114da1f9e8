/*
 * Runs the examples of a Markdown document against the built trovlet, and separately finds links
 * that lead nowhere. For the sessions, the text is split into lines, and blocks, steps and
 * replacements all refer to them by zero-based index, so the lines must not change until the last
 * step has run. Files in the folder and the Terminal's exit status carry over from block to block,
 * so the blocks have to run in document order. The link check blanks fenced blocks and code spans
 * instead of removing them, so that a position in the blanked text still gives the document's line
 * number.
 */
#include "doc_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "support/file_io.h"
#include "support/process.h"
#include "test_text.h"

namespace trovlet::doc_sessions {
namespace {

namespace fs = std::filesystem;

// The blank belongs to the prompt: a line holding only "$" starts no step and counts as expected
// output.
constexpr std::string_view kPrompt = "$ ";
constexpr std::string_view kGap = "...";
constexpr std::string_view kFileLine = "// file: ";
// Compared with the whole output, so it includes the line break, and any warning printed beside it
// makes the check fail.
constexpr std::string_view kCleanCheck = "OK: no errors\n";

// A final line break ends the last line and does not start an empty one: "a\n\nb\n" gives "a", ""
// and "b". Empty text gives no lines, which is how a command that prints nothing matches a step
// with no expected lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Dropping '\r' as well makes a line with a Windows ending compare equal to one without.
std::string trim_end(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
  return line;
}

// Words of a command line: bare words and 'single-quoted' or "double-quoted"
// parts, without escapes.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '\'' || c == '"') {
      // Set even when nothing stands between the quotes, so that '' yields an empty word. Quoted
      // parts join what touches them: a'b c'd is the one word "ab cd".
      in_word = true;
      const size_t close = line.find(c, i + 1);
      word += line.substr(i + 1, close - i - 1);
      // Without a closing quote, the substr above has taken the rest of the line, and this ends
      // the loop.
      i = close == std::string_view::npos ? line.size() : close;
    } else {
      in_word = true;
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// A ```console or ```trov block: the positions of its lines between the
// fences.
struct Block {
  bool console = false;
  size_t first_line = 0;
  size_t end_line = 0;  // the closing fence
};

// Only an unindented line that is exactly the fence and its word opens a block. A block whose
// closing fence is absent runs to the end of the document, with end_line equal to lines.size().
std::vector<Block> fenced_blocks(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool console = lines[i] == "```console";
    if (!console && lines[i] != "```trov") continue;
    size_t end = i + 1;
    while (end < lines.size() && !lines[end].starts_with("```")) ++end;
    blocks.push_back({console, i + 1, end});
    i = end;
  }
  return blocks;
}

// One "$ " line and the expected lines after it, as positions in the
// document.
struct Step {
  std::string command;
  size_t first_line = 0;  // of the expected output
  size_t end_line = 0;    // one past it
};

std::vector<Step> console_steps(const std::vector<std::string>& lines, const Block& block) {
  std::vector<Step> steps;
  for (size_t i = block.first_line; i < block.end_line; ++i) {
    // A step starts with an empty range, and each following line without a prompt moves its end
    // down by one. Two prompts in a row therefore mean that the first command must print nothing.
    if (lines[i].starts_with(kPrompt)) steps.push_back({lines[i].substr(kPrompt.size()), i + 1, i + 1});
    else if (!steps.empty()) steps.back().end_line = i + 1;
  }
  return steps;
}

// Stands in for the shell of a session: it runs trovlet as a process and answers the other
// commands itself. It holds a reference to the Document, which must outlive it.
class Terminal {
 public:
  explicit Terminal(const Document& document) : document_(document) {
    std::error_code error;
    // Resolves symbolic links, since trovlet may print the folder in either form. The folder has
    // to exist by now, because canonical() resolves only existing paths.
    canonical_folder_ = fs::canonical(document.folder, error).string();
  }

  // What the command prints, or none for a command the test does not know.
  std::optional<std::string> run(const std::string& command) {
    std::vector<std::string> words = words_of(command);
    if (words.empty()) return std::nullopt;
    if (words.front() == "trovlet") {
      ProcessRequest request;
      // One stream, in the order written: trovlet flushes its standard
      // output before each write to standard error.
      request.program = "/bin/sh";
      // TROVLET_BIN arrives as $0 and the words after it as "$@", so the shell does not split or
      // expand them again. With exec, trovlet takes the shell's place and the exit status is its
      // own.
      request.args = {"-c", "exec \"$0\" \"$@\" 2>&1", TROVLET_BIN};
      request.args.insert(request.args.end(), words.begin() + 1, words.end());
      request.cwd = document_.folder;
      const char* path = std::getenv("PATH");
      request.env = {"PATH=" + (kTlaTools).string() + ":" + (path ? path : "")};
      if (words.size() > 1 && words[1] == "verify") request.env.push_back(tlc_java_options("-XX:TieredStopAtLevel=1"));
      Result<ProcessOutput> ran = run_process(request);
      // Returned as if it were output, so the step fails with the reason shown; the last status
      // stays as it was.
      if (!ran) return "failed to run: " + ran.error().message();
      last_status_ = ran->status;
      if (document_.shown_folder.empty()) return ran->out;
      // The resolved path goes first. If the folder is /tmp/x and resolves to /private/tmp/x,
      // replacing the short form first would leave "/private" in front of the shown folder.
      return replace_all(replace_all(ran->out, canonical_folder_, document_.shown_folder),
                         document_.folder.string(), document_.shown_folder);
    }
    // Only a trovlet run sets this status; a cat or head in between does not reset it as it would
    // in a real shell. Before the first run it is 0.
    if (command == "echo $?") return std::to_string(last_status_) + "\n";
    if (words.size() == 2 && words[0] == "cat") return read_or_empty(document_.folder / words[1]);
    if (words.size() == 4 && words[0] == "head" && words[1] == "-n") {
      std::vector<std::string> lines = split_lines(read_or_empty(document_.folder / words[3]));
      // The min keeps resize from adding empty lines when the file has fewer than N: "head -n 5"
      // on three lines prints three.
      lines.resize(std::min(lines.size(), static_cast<size_t>(std::stoul(words[2]))));
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      return text;
    }
    return std::nullopt;
  }

  int last_status() const { return last_status_; }

 private:
  const Document& document_;
  std::string canonical_folder_;
  int last_status_ = 0;
};

// Writes a ```trov block where its first line says, or to example.trov;
// returns the path it went to, relative to the folder.
std::string write_example(const Document& document, const std::vector<std::string>& lines, const Block& block) {
  std::string path = "example.trov";
  if (block.first_line < block.end_line && lines[block.first_line].starts_with(kFileLine))
    path = lines[block.first_line].substr(kFileLine.size());
  std::string text;
  // The "// file: " line is written too, so the model file holds exactly what the block shows.
  for (size_t i = block.first_line; i < block.end_line; ++i) text += lines[i] + "\n";
  const fs::path file = document.folder / path;
  if (document.make_folders) {
    fs::create_directories(file.parent_path());
  } else if (!fs::is_directory(file.parent_path())) {
    ADD_FAILURE() << "the document saves " << path << " in a folder its reader does not have";
    return path;
  }
  EXPECT_TRUE(write_file_atomic(file, text).ok()) << file;
  return path;
}

// The end of the run of backticks that starts at `at`.
size_t backticks_end(const std::string& text, size_t at) {
  const size_t end = text.find_first_not_of('`', at);
  return end == std::string::npos ? text.size() : end;
}

// The backticks that open or close a fenced block on this line, or 0.
size_t fence_of(const std::string& line) {
  const size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) return 0;
  const size_t ticks = backticks_end(line, indent) - indent;
  return ticks >= 3 ? ticks : 0;
}

// The document's lines with those of fenced blocks, fences included, left
// empty: the prose, line for line.
std::vector<std::string> prose_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> prose;
  size_t open = 0;  // the open fence's backticks, 0 outside a block
  for (const std::string& line : lines) {
    const size_t fence = fence_of(line);
    // A block closes only at a fence at least as long as its opening one, with nothing but white
    // space after it. Inside a block opened by four backticks, a line of three is content, and so
    // is "```trov" inside one opened by three.
    const bool closes = open != 0 && fence >= open && trim_end(line).size() == line.find('`') + fence;
    if (open == 0 && fence != 0) open = fence;
    else if (closes) open = 0;
    else if (open == 0) {
      prose.push_back(line);
      continue;
    }
    prose.emplace_back();
  }
  return prose;
}

// The text with each code span's content blanked, line breaks kept, so that
// what it quotes is read as no link. A span ends within its paragraph.
std::string without_code_spans(std::string text) {
  size_t at = 0;
  while ((at = text.find('`', at)) != std::string::npos) {
    const size_t start = backticks_end(text, at);
    const size_t ticks = start - at;
    size_t close = text.find('`', start);
    // Runs of another length are skipped whole, since a span closes only at a run as long as its
    // opening one: in ``a`b`` the single backtick is content.
    while (close != std::string::npos && backticks_end(text, close) - close != ticks)
      close = text.find('`', backticks_end(text, close));
    // An opening run without a partner in its paragraph is plain text. Only the run itself is
    // passed over, so a span later in the paragraph is still found.
    if (close == std::string::npos || text.find("\n\n", start) < close) {
      at = start;
      continue;
    }
    for (size_t i = start; i < close; ++i)
      if (text[i] != '\n') text[i] = ' ';
    at = close + ticks;
  }
  return text;
}

}  // namespace

std::vector<std::string> heading_anchors(const std::string& markdown) {
  std::vector<std::string> anchors;
  std::map<std::string, int> seen;
  for (const std::string& line : prose_lines(split_lines(markdown))) {
    const size_t level = line.find_first_not_of('#');
    // Wants one to six '#' and then a blank, so "#tag" is no heading. An empty line, or one of '#'
    // alone, gives npos and is skipped as well.
    if (level == 0 || level > 6 || level == std::string::npos || line[level] != ' ') continue;
    const size_t title = line.find_first_not_of(' ', level);
    if (title == std::string::npos) continue;
    std::string anchor;
    for (const char c : trim_end(line.substr(title))) {
      // The character functions are undefined for negative values, which a plain char can hold for
      // bytes of UTF-8 text. Such bytes are kept in the anchor.
      const unsigned char u = static_cast<unsigned char>(c);
      // Each blank gives its own hyphen and dropped punctuation leaves none, so "Foo & Bar"
      // becomes "foo--bar".
      if (std::isalnum(u) || u >= 0x80 || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(u));
      else if (c == ' ') anchor += '-';
    }
    const int repeats = seen[anchor]++;
    anchors.push_back(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
  }
  return anchors;
}

std::vector<std::string> broken_links(const fs::path& markdown) {
  const std::string name = markdown.lexically_relative(kSourceDir).string();
  std::string prose;
  for (const std::string& line : prose_lines(split_lines(read_or_empty(markdown)))) prose += line + "\n";
  prose = without_code_spans(prose);
  std::vector<std::string> broken;
  std::map<fs::path, std::vector<std::string>> anchors_of;
  for (size_t at = prose.find("]("); at != std::string::npos; at = prose.find("](", at + 2)) {
    // Stopping at a blank too leaves out a link's title: [a](b.md "T") has the target "b.md".
    const size_t end = prose.find_first_of(") \n", at + 2);
    const std::string target = prose.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    if (target.find("://") != std::string::npos || target.starts_with("mailto:")) continue;
    const size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    // A target that is only "#anchor" points into this same document; other paths start from the
    // document's folder.
    const fs::path path = file.empty() ? markdown : markdown.parent_path() / file;
    const auto line = 1 + std::count(prose.begin(), prose.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::string where = name + ":" + std::to_string(line) + ": " + target + ": ";
    if (!fs::exists(path)) {
      broken.push_back(where + "no such file");
      continue;
    }
    if (hash == std::string::npos) continue;
    // Each target document is read and its headings worked out once, however many links lead to
    // it.
    auto [entry, fresh] = anchors_of.try_emplace(path);
    if (fresh) entry->second = heading_anchors(read_or_empty(path));
    const std::vector<std::string>& anchors = entry->second;
    if (std::find(anchors.begin(), anchors.end(), target.substr(hash + 1)) == anchors.end())
      broken.push_back(where + "no heading has that anchor");
  }
  return broken;
}

bool excerpt_matches(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::vector<std::vector<std::string>> parts(1);
  for (const std::string& line : expected) {
    if (line == kGap) parts.emplace_back();
    else parts.back().push_back(trim_end(line));
  }
  std::vector<std::string> got;
  for (const std::string& line : actual) got.push_back(trim_end(line));
  // With no "..." line, the output must equal the excerpt from start to end.
  if (parts.size() == 1) return parts.front() == got;
  auto equal_at = [&](const std::vector<std::string>& part, size_t at) {
    return at + part.size() <= got.size() && std::equal(part.begin(), part.end(), got.begin() + at);
  };
  if (!equal_at(parts.front(), 0)) return false;
  size_t at = parts.front().size();
  const std::vector<std::string>& last = parts.back();
  // The last part may not reuse lines the first has taken: "a", "...", "a" does not match the
  // single line "a". The size test must come first, as it also keeps the subtraction after it from
  // wrapping below zero.
  if (last.size() > got.size() - std::min(got.size(), at) || !equal_at(last, got.size() - last.size())) return false;
  const size_t end = got.size() - last.size();
  // Each middle part takes the earliest place it fits, which leaves the most room for those after
  // it. With a, ..., c, ..., e against a b c d e, at starts at 1 and end is 4; c is found at 2 and
  // at becomes 3.
  for (size_t p = 1; p + 1 < parts.size(); ++p) {
    while (at + parts[p].size() <= end && !equal_at(parts[p], at)) ++at;
    if (at + parts[p].size() > end) return false;
    at += parts[p].size();
  }
  return true;
}

std::vector<std::string> updated_excerpt(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& actual) {
  std::vector<std::vector<std::string>> parts(1);
  for (const std::string& line : expected) {
    if (line == kGap) parts.emplace_back();
    else parts.back().push_back(line);
  }
  std::vector<std::string> lines;
  for (const std::string& line : actual) lines.push_back(trim_end(line));
  if (parts.size() == 1) return lines;
  const size_t head = std::min(parts.front().size(), actual.size());
  // Limited to what the head left, so that no output line appears twice: with a first part of
  // three lines, a last part of two and four lines of output, head is 3 and tail is 1.
  const size_t tail = std::min(parts.back().size(), actual.size() - head);
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
  for (size_t p = 1; p < parts.size(); ++p) {
    out.emplace_back(kGap);
    if (p + 1 < parts.size()) out.insert(out.end(), parts[p].begin(), parts[p].end());
  }
  out.insert(out.end(), lines.end() - static_cast<std::ptrdiff_t>(tail), lines.end());
  return out;
}

size_t run_document(const Document& document) {
  const std::string name = document.markdown.lexically_relative(kSourceDir).string();
  std::vector<std::string> lines = split_lines(read_or_empty(document.markdown));
  const std::vector<Block> blocks = fenced_blocks(lines);
  // Any value turns this on, even an empty one.
  const bool update = std::getenv("TROVLET_UPDATE") != nullptr;
  Terminal terminal(document);
  size_t ran = 0;
  // Replaced from the last step up, so that earlier positions stay true.
  std::vector<std::pair<Step, std::vector<std::string>>> replacements;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    if (!block.console) {
      const std::string path = write_example(document, lines, block);
      ++ran;
      // The session right after the example decides what it should print, so an example with
      // errors can be shown there.
      if (b + 1 < blocks.size() && blocks[b + 1].console) continue;
      const std::optional<std::string> out = terminal.run("trovlet check " + path);
      // A zero-based first_line equals the one-based number of the line before it, so the failure
      // points at the block's opening fence, and further down at the "$ " line.
      if (out != kCleanCheck || terminal.last_status() != 0)
        ADD_FAILURE() << name << ":" << block.first_line << ": the example does not check clean; a session after it "
                      << "would show what check prints:\n"
                      << out.value_or("");
      continue;
    }
    for (const Step& step : console_steps(lines, block)) {
      ++ran;
      std::optional<std::string> out = terminal.run(step.command);
      if (!out) {
        ADD_FAILURE() << name << ":" << step.first_line << ": the test cannot run `" << step.command << "`";
        continue;
      }
      const std::vector<std::string> expected(lines.begin() + static_cast<std::ptrdiff_t>(step.first_line),
                                              lines.begin() + static_cast<std::ptrdiff_t>(step.end_line));
      const std::vector<std::string> actual = split_lines(*out);
      if (excerpt_matches(expected, actual)) continue;
      if (update) {
        // Only noted here: changing the lines now would shift the positions of the blocks and
        // steps still to run.
        replacements.emplace_back(step, updated_excerpt(expected, actual));
        continue;
      }
      ADD_FAILURE() << name << ":" << step.first_line << ": `" << step.command
                    << "` prints otherwise (TROVLET_UPDATE=1 rewrites the excerpt):\n"
                    << *out;
    }
  }
  if (replacements.empty()) return ran;
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    auto begin = lines.begin() + static_cast<std::ptrdiff_t>(it->first.first_line);
    lines.erase(begin, lines.begin() + static_cast<std::ptrdiff_t>(it->first.end_line));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(it->first.first_line), it->second.begin(),
                 it->second.end());
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_TRUE(write_file_atomic(document.markdown, text).ok()) << document.markdown;
  return ran;
}

}  // namespace trovlet::doc_sessions
