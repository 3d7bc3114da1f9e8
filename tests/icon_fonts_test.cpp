// Java draws a PNG's text with the machine's fonts, and a character that no
// installed font covers comes out as an empty box. Every icon the diagram
// printers write, and every other character they write of their own (the
// PlantUML goldens hold them, beside models written in ASCII), must be
// covered by a font that scripts/install-deps.sh installs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <fmt/format.h>

#include "emit/diagram/diagram_style.h"
#include "support/file_io.h"
#include "support/process.h"
#include "support/utf8.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

void add_non_ascii(std::string_view text, std::set<char32_t>& out) {
  if (!is_valid_utf8(text)) return;
  for (size_t at = 0; at < text.size();) {
    char32_t cp = utf8_decode(text, at);
    if (cp >= 0x80) out.insert(cp);
  }
}

// The characters of the PlantUML texts the golden cases wrote that their
// own inputs do not hold.
std::set<char32_t> printers_own_characters() {
  std::set<char32_t> found;
  const fs::path cases = fs::path(TROVLET_SOURCE_DIR) / "tests" / "cases";
  for (auto it = fs::recursive_directory_iterator(cases); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() != "written") continue;
    it.disable_recursion_pending();
    std::set<char32_t> inputs;
    for (const auto& entry : fs::directory_iterator(it->path().parent_path()))
      if (entry.path().extension() == ".trov") add_non_ascii(read_or_empty(entry.path()), inputs);
    for (const auto& written : fs::recursive_directory_iterator(it->path())) {
      if (written.path().extension() != ".puml") continue;
      std::set<char32_t> text;
      add_non_ascii(read_or_empty(written.path()), text);
      for (char32_t cp : text)
        if (!inputs.count(cp)) found.insert(cp);
    }
  }
  return found;
}

TEST(IconFonts, EveryCharacterThePrintersWriteHasAnInstalledFont) {
  std::optional<fs::path> fc_list = find_on_path("fc-list");
  if (!fc_list) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "fc-list is missing";
    GTEST_SKIP() << "skipped: fc-list (fontconfig) is not installed";
  }
  std::set<char32_t> wanted = printers_own_characters();
  for (NodeKind kind : kAllNodeKinds) add_non_ascii(node_kind_icon(kind), wanted);
  // The variation selector asks for the emoji form of the icon before it;
  // it is not drawn.
  wanted.erase(0xFE0F);
  EXPECT_GE(wanted.size(), 31u);
  for (char32_t cp : wanted) {
    ProcessRequest request;
    request.program = *fc_list;
    request.args = {fmt::format(":charset={:X}", static_cast<uint32_t>(cp)), "family"};
    Result<ProcessOutput> fonts = run_process(request);
    ASSERT_TRUE(fonts.ok());
    std::string shown;
    utf8_append(shown, cp);
    EXPECT_NE(fonts->out, "") << fmt::format("no installed font draws U+{:04X} ({})", static_cast<uint32_t>(cp), shown);
  }
}

}  // namespace
}  // namespace trovlet
