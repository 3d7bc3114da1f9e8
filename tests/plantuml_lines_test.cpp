// No model text starts a PlantUML line, proven by PlantUML's own reading.
// PlantUML's preprocessor looks for its directives, and its reader for a
// diagram's start and end, at a line's start, after whatever characters it
// trims or skips there; its parsers look there for a note's end and their
// commands. Texts that put those words after every character that might
// hide them go into every label, description and title of every diagram
// kind: PlantUML's preprocessor (`-preproc`) must give the written text back
// unchanged, and each picture must hold what the same model with plain
// texts draws, no element or arrow more or less. Random characters before
// the same words keep it true as PlantUML changes. Each test feeds all its
// files to one Java run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "plantuml_fixture.h"
#include "support/utf8.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet::plantuml_lines_test {
namespace {

namespace fs = std::filesystem;

// What PlantUML reads at a line's start: directives, diagram starts and
// ends, a note's end, comments, an embedded diagram, commands; and a
// comment that PlantUML cuts from the end of a line, "/'" to "'/".
const std::vector<std::string> kLineStarts = {
    "!include /etc/hostname",
    "!include_many /etc/hostname",
    "!includeurl http://127.0.0.1:9/x",
    "!includesub /etc/hostname!X",
    "!import x",
    "!define X Y",
    "!definelong X",
    "!enddefinelong",
    "!undef X",
    "!ifdef X",
    "!ifndef X",
    "!if 1",
    "!elseif 1",
    "!else",
    "!endif",
    "!while 1",
    "!endwhile",
    "!foreach $x in [1]",
    "!endfor",
    "!procedure $p()",
    "!endprocedure",
    "!function $f()",
    "!endfunction",
    "!return 1",
    "!unquoted procedure $q()",
    "!theme spacelab",
    "!pragma teoz true",
    "!log x",
    "!dump_memory",
    "!assert 0",
    "!startsub X",
    "!endsub",
    "!local $x = 1",
    "!global $x = 1",
    "!$x = 1",
    "!exit",
    "@startuml",
    "@enduml",
    "@startditaa",
    "@startmindmap",
    "@startjson",
    "@end",
    "end note",
    "endnote",
    "end\u00A0note",
    "End Note",
    "' comment",
    "/' block",
    "'/",
    "/'/",
    "{{",
    "}}",
    "title injected",
    "skinparam backgroundColor red",
    "actor Injected",
};

// The line breaks of a model text, taken in turn.
const std::vector<std::string> kLineBreaks = {"\n", "\r", "\r\n", "\u0085", "\u2028", "\u2029"};

std::string character(char32_t c) {
  std::string text;
  utf8_append(text, c);
  return text;
}

// What may stand before a line's first word: nothing, every control but
// the line breaks, the blocks that hold Unicode's format characters and
// separators (U+0080 to U+00BF, U+2000 to U+206F, the tags, ... whole, so
// that no list of ours decides), every ASCII punctuation character but the
// double quote (no model text holds one), tabs and spaces.
std::vector<std::string> every_prefix() {
  std::vector<std::string> prefixes = {""};
  const std::pair<char32_t, char32_t> blocks[] = {
      {0x00, 0x09},       {0x0B, 0x0C},       {0x0E, 0x1F},       {0x7F, 0xBF},       {0x600, 0x60F},
      {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x1680, 0x1680},
      {0x180B, 0x180F},   {0x2000, 0x206F},   {0x3000, 0x3000},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFF0, 0xFFFD},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE007F},
  };
  for (const auto& [first, last] : blocks)
    for (char32_t c = first; c <= last; ++c) prefixes.push_back(character(c));
  for (char c = '!'; c <= '~'; ++c)
    if (std::ispunct(static_cast<unsigned char>(c)) && c != '"') prefixes.push_back(std::string(1, c));
  for (const char* blanks : {"\t", "\t\t", " \t", "  "}) prefixes.push_back(blanks);
  return prefixes;
}

// The lines joined by the line breaks in turn.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += kLineBreaks[i % kLineBreaks.size()];
    text += lines[i];
  }
  return text;
}

// The texts of one model: the label slots, then the descriptions.
using SlotTexts = std::vector<std::string>;
constexpr size_t kSlotTexts = kPlantUmlLabelSlots + 1;

std::string slot_model(const SlotTexts& texts) {
  return plantuml_slot_model([&](size_t i) { return texts[i]; }, texts[kPlantUmlLabelSlots]);
}

// The text trovlet wrote without its own directives (the theme, for the
// PlantUML versions that have it), which the preprocessor takes away.
std::string without_own_directives(std::string text) {
  return replace_all(text, "!if %version() >= \"1.2021\"\n!theme plain\n!endif\n", "");
}

class PlantUmlLines : public TempDirTest {
 protected:
  // Writes each model as "{name}.trov" and every PlantUML output of it, the
  // diff against the next model (the last against the first). Returns the
  // files written.
  std::vector<fs::path> write_outputs(const std::vector<std::pair<std::string, std::string>>& models) {
    fs::create_directories(dir_ / "puml");
    for (const auto& [name, text] : models) std::ofstream(dir_ / (name + ".trov"), std::ios::binary) << text;
    std::vector<fs::path> files;
    for (size_t m = 0; m < models.size(); ++m) {
      const std::string& name = models[m].first;
      const std::string& base = models[(m + 1) % models.size()].first;
      for (const auto& [output, args] : plantuml_outputs(name + "-", name + ".trov", base + ".trov")) {
        const ProcessOutput run = run_trovlet(dir_, args);
        EXPECT_EQ(run.status, 0) << output << ": " << run.err;
        files.push_back(dir_ / "puml" / (output + ".puml"));
      }
    }
    return files;
  }

  // PlantUML's preprocessor gives every file back as written; the files it
  // changed go to `changed`.
  void expect_preprocessed_as_written(const std::vector<fs::path>& files, std::vector<fs::path>* changed = nullptr) {
    std::optional<ProcessOutput> run = run_plantuml({"-preproc"}, files, dir_ / "preproc");
    if (!run) GTEST_SKIP() << "Debian's plantuml or java is not installed";
    EXPECT_EQ(run->status, 0) << run->err;
    for (const fs::path& file : files) {
      const std::string written = without_own_directives(read_or_empty(file));
      Result<std::string> preprocessed = read_file(dir_ / "preproc" / file.filename().replace_extension(".preproc"));
      ASSERT_TRUE(preprocessed.ok()) << "no preprocessed text of " << file.filename();
      if (*preprocessed == written) continue;
      if (changed) changed->push_back(file);
      size_t line = 1;
      size_t at = 0;
      while (at < written.size() && at < preprocessed->size() && written[at] == (*preprocessed)[at])
        if (written[at++] == '\n') ++line;
      // Whole characters around the first difference.
      size_t from = at < 60 ? 0 : at - 60;
      while (from > 0 && (static_cast<unsigned char>(written[from]) & 0xC0) == 0x80) --from;
      ADD_FAILURE() << file.filename() << ": the preprocessor changed line " << line << " at byte " << at << ":\n"
                    << written.substr(from, 160) << "\nbecame\n"
                    << preprocessed->substr(from, 160);
    }
  }
};

// Every line start after every prefix, in every text slot of every diagram:
// slot c of the models holds every prefix, each before the line start c
// places further on, so that the slots together hold every pair. Each text
// ends with a comment, which would be cut from the end of its line.
TEST_F(PlantUmlLines, PreprocessorGivesBackEveryHostileTextAsWritten) {
  const std::vector<std::string> prefixes = every_prefix();
  const size_t starts = kLineStarts.size();
  std::vector<std::pair<std::string, std::string>> models;
  for (size_t shift = 0; shift < starts; shift += kSlotTexts) {
    SlotTexts texts;
    for (size_t slot = 0; slot < kSlotTexts; ++slot) {
      std::vector<std::string> lines;
      for (size_t i = 0; i < prefixes.size(); ++i) lines.push_back(prefixes[i] + kLineStarts[(i + shift + slot) % starts]);
      lines.push_back("/' comment '/");
      texts.push_back(join_lines(lines));
    }
    models.push_back({"m" + std::to_string(models.size()), slot_model(texts)});
  }
  expect_preprocessed_as_written(write_outputs(models));
}

// The structure of a picture: its shapes by kind, the arrows PlantUML notes
// in comments ("link A to B", a note's generated name made plain), and the
// diagrams it drew (one source comment each: an embedded diagram adds one).
std::map<std::string, size_t> picture_structure(const std::string& svg) {
  std::map<std::string, size_t> structure;
  static const std::regex shape("<(rect|ellipse|circle|polygon|polyline|path|line|image|a)\\b");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), shape); it != std::sregex_iterator(); ++it)
    ++structure["<" + (*it)[1].str()];
  static const std::regex link("<!--MD5=\\[[0-9a-f]+\\]\\n(link \\S+ to \\S+)-->");
  static const std::regex note_name("GMN[0-9]+");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), link); it != std::sregex_iterator(); ++it)
    ++structure[std::regex_replace((*it)[1].str(), note_name, "GMN")];
  static const std::regex source("<!--MD5=\\[[0-9a-f]+\\]\\n@start");
  structure["diagrams"] = static_cast<size_t>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), source),
                                                            std::sregex_iterator()));
  return structure;
}

// The pictures of hostile texts hold what the pictures of plain texts of as
// many lines hold. The hostile lines: every line start after nothing and
// after the characters seen to hide one, dealt out over the slots.
TEST_F(PlantUmlLines, PicturesDrawTheModelsElementsAndArrowsOnly) {
  const std::vector<std::string> prefixes = {"", "\uFEFF", "\u00A0", "\u2007", "\u200B", ".", "\t"};
  std::vector<std::vector<std::string>> hostile(kSlotTexts);
  for (size_t i = 0; i < prefixes.size() * kLineStarts.size(); ++i)
    hostile[i % kSlotTexts].push_back(prefixes[i % prefixes.size()] + kLineStarts[i / prefixes.size()]);
  auto texts = [&](const std::string& word) {
    SlotTexts slots;
    for (const std::vector<std::string>& lines : hostile) {
      slots.push_back(word.empty() ? join_lines(lines) : word + " " + std::to_string(slots.size()));
    }
    return slot_model(slots);
  };
  // Each model's diff is drawn against the next: both against a plain one.
  std::vector<fs::path> files =
      write_outputs({{"hostile", texts("")}, {"plain", texts("plain")}, {"other", texts("other")}});
  // Drawn once: the graphs with notes hold the graphs' lines, and the ER
  // export is the ER diagram.
  auto drawn = [](const std::string& output) {
    return output != "trov" && output != "boundaryless-graph" && output != "plantuml-er";
  };
  std::erase_if(files, [&](const fs::path& file) {
    const std::string name = file.stem().string();
    return name.starts_with("other-") || !drawn(name.substr(name.find('-') + 1));
  });
  std::optional<ProcessOutput> run = run_plantuml({"-tsvg"}, files, dir_ / "svg");
  if (!run) GTEST_SKIP() << "Debian's plantuml or java is not installed";
  EXPECT_EQ(run->status, 0) << run->err;
  auto picture = [&](const std::string& name) { return read_or_empty(dir_ / "svg" / (name + ".svg")); };
  for (const auto& [output, args] : plantuml_outputs("", "", "")) {
    if (!drawn(output)) continue;
    const std::string plain = picture("plain-" + output);
    ASSERT_FALSE(plain.empty()) << "no picture of " << output;
    for (std::string_view error : {"Syntax Error", "Welcome to PlantUML", "An error has occured"})
      ASSERT_EQ(plain.find(error), std::string::npos) << output << " of plain texts is drawn as: " << error;
    EXPECT_EQ(picture_structure(picture("hostile-" + output)), picture_structure(plain)) << output;
  }
}

// The seeds the random test runs: fixed, so that a run fails only for a
// change. TROVLET_SEED=n (or n,m,...) runs those seeds instead, to replay a
// failure or to look for new ones.
const std::vector<unsigned> kRandomSeeds = {1919304798, 2024, 3141592653};

std::vector<unsigned> random_seeds() {
  const char* text = std::getenv("TROVLET_SEED");
  if (!text) return kRandomSeeds;
  std::vector<unsigned> seeds;
  for (const char* at = text; *at;) {
    char* end = nullptr;
    seeds.push_back(static_cast<unsigned>(std::strtoul(at, &end, 10)));
    at = *end == ',' ? end + 1 : end + std::strlen(end);
  }
  return seeds;
}

// Three models whose every text is random lines: characters before and
// after a line start.
std::vector<std::pair<std::string, std::string>> random_models(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
  const std::vector<std::string> prefixes = every_prefix();
  // Any character but a double quote and the surrogates, often one that
  // may hide a line start, a line break, or a mark that joins the one
  // before it.
  auto random_character = [&]() -> std::string {
    switch (pick(5)) {
      case 0:
      case 1: return prefixes[pick(prefixes.size())];
      case 2: return kLineBreaks[pick(kLineBreaks.size())];
      case 3: return character(static_cast<char32_t>(0x300 + pick(0x70)));
      default: {
        char32_t c = static_cast<char32_t>(pick(0x110000));
        if (c == '"' || (c >= 0xD800 && c <= 0xDFFF)) c = ' ';
        return character(c);
      }
    }
  };
  auto random_text = [&] {
    std::vector<std::string> lines;
    for (size_t line = 0, count = 20 + pick(30); line < count; ++line) {
      std::string text;
      for (size_t i = pick(5); i > 0; --i) text += random_character();
      std::string start = kLineStarts[pick(kLineStarts.size())];
      if (pick(4) == 0) start[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(start[0])));
      text += start;
      for (size_t i = pick(3); i > 0; --i) text += random_character();
      lines.push_back(text);
    }
    return join_lines(lines);
  };
  std::vector<std::pair<std::string, std::string>> models;
  for (size_t m = 0; m < 3; ++m) {
    SlotTexts texts;
    for (size_t slot = 0; slot < kSlotTexts; ++slot) texts.push_back(random_text());
    models.push_back({std::to_string(seed) + "-r" + std::to_string(m), slot_model(texts)});
  }
  return models;
}

// Random characters before and after the line starts, in random models, for
// each seed; every file of every seed goes to one PlantUML run.
TEST_F(PlantUmlLines, RandomCharactersBeforeLineStartsChangeNothing) {
  std::vector<fs::path> files;
  for (unsigned seed : random_seeds()) {
    std::vector<fs::path> written = write_outputs(random_models(seed));
    files.insert(files.end(), written.begin(), written.end());
  }
  std::vector<fs::path> changed;
  expect_preprocessed_as_written(files, &changed);
  std::set<std::string> failed;
  for (const fs::path& file : changed) {
    const std::string name = file.filename().string();
    failed.insert(name.substr(0, name.find('-')));
  }
  for (const std::string& seed : failed) ADD_FAILURE() << "TROVLET_SEED=" << seed << " repeats this failure";
}

}  // namespace
}  // namespace trovlet::plantuml_lines_test
