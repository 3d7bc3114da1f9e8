/*
 * Tests how an --out path becomes a module name and a folder, how fatal warnings become one
 * refusal text, and what is printed on which stream. The path and warning tests compare returned
 * values only; the last test also writes a module and its configuration into a private directory.
 */
#include "verify/tla_files.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/file_io.h"
#include "support/output_streams.h"
#include "support/private_directory.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// The cases cover a trailing separator, an extension in the wrong case, a name that is nothing but
// ".tla", a name without an extension and one that is not valid UTF-8. Those without a usable stem
// fall back to the default name.
TEST(TlaFiles, RequestedModuleName) {
  const std::pair<std::optional<fs::path>, const char*> cases[] = {
      {std::nullopt, "TrovSpec"},
      {fs::path("spec/Orders.tla"), "Orders"},
      {fs::path("spec/order-v2.tla/"), "order-v2"},
      {fs::path("Orders.cfg"), "TrovSpec"},
      {fs::path("Spec.TLA"), "TrovSpec"},
      {fs::path(".tla"), "TrovSpec"},
      {fs::path("gen"), "TrovSpec"},
      {fs::path("bad\xFF.tla"), "TrovSpec"},
  };
  for (const auto& [out, expected] : cases)
    EXPECT_EQ(requested_tla_module(out), expected) << (out ? out->string() : "none");
}

// A doubled separator is trimmed whole, a bare name gives an empty parent rather than ".", and the
// root keeps its one slash.
TEST(TlaFiles, ParentOfOut) {
  EXPECT_EQ(parent_of_out("spec/Orders.tla"), fs::path("spec"));
  EXPECT_EQ(parent_of_out("spec//Orders.tla/"), fs::path("spec"));
  EXPECT_EQ(parent_of_out("Orders.tla"), fs::path(""));
  EXPECT_EQ(parent_of_out("/Orders.tla"), fs::path("/"));
}

TEST(TlaFiles, ProofObligations) {
  // Spelled out again rather than shared, so a change to the hint's wording in tla_files.cpp has
  // to be made here too.
  const std::string kHint =
      "\n  hint: nothing was written: the module cannot check each rule, assertion or property these name as the "
      "model states it, and would answer for it unchecked; the hint under each warning above says what to change in "
      "the model";
  EXPECT_EQ(check_proof_obligations({"plain", "also plain"}), std::nullopt);
  // The mark makes a warning fatal wherever it stands in the text, and the plain warning between
  // the two is left out of the list.
  EXPECT_EQ(check_proof_obligations({"[TLA_FATAL:a] one", "plain", "text with [TLA_FATAL:b] inside"}),
            "TLA+ export dropped or corrupted proof obligations:\n  - [TLA_FATAL:a] one\n  - text with "
            "[TLA_FATAL:b] inside" +
                kHint);
  // The hint was printed with its warning: the summary lists the first lines.
  EXPECT_EQ(check_proof_obligations({"[TLA_FATAL:a] one\n  hint: do this"}),
            "TLA+ export dropped or corrupted proof obligations:\n  - [TLA_FATAL:a] one" + kHint);
}

// What the export's files say goes to the streams they are handed, never
// to the process's own: the warnings and notes on the error stream, each
// on its line, before the refusal; "wrote" for each file on the other.
TEST(TlaFiles, SpeakThroughTheStreamsTheyAreGiven) {
  TlaExport exported;
  exported.warnings = {"plain", "[TLA_FATAL:a] lost\n  hint: do this"};
  exported.notes = {"the rows are tied"};
  StringStreams refused;
  const Status status = report_export_warnings(exported, refused);
  ASSERT_FALSE(status.ok());
  // Only the beginning is compared, up to the hint; the test above holds the hint's full wording.
  EXPECT_TRUE(status.error().message().starts_with(
      "TLA+ export dropped or corrupted proof obligations:\n  - [TLA_FATAL:a] lost\n  hint: "));
  // The warning's own hint line is printed here in full, though the refusal lists only its
  // headline.
  EXPECT_EQ(refused.err_text,
            "warning: tla export: plain\nwarning: tla export: [TLA_FATAL:a] lost\n  hint: do this\n"
            "note: the rows are tied\n");
  EXPECT_EQ(refused.out_text, "");

  Result<PrivateDirectory> dir = PrivateDirectory::create("trovlet-tla-files-");
  // An assertion that ends the test, since the path below is read from this result.
  ASSERT_TRUE(dir.ok());
  const TlaFilePair files = tla_files_in(dir->path(), "Orders");
  StringStreams written;
  ASSERT_TRUE(write_tla_texts(files, "---- MODULE Orders ----\n====\n", "SPECIFICATION Spec\n", written).ok());
  EXPECT_EQ(written.out_text, fmt::format("wrote {}\nwrote {}\n", files.module.string(), files.config.string()));
  EXPECT_EQ(written.err_text, "");
  EXPECT_EQ(read_file(files.config).value(), "SPECIFICATION Spec\n");
}

}  // namespace
}  // namespace trovlet
