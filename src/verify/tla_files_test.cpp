#include "verify/tla_files.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

namespace fs = std::filesystem;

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

TEST(TlaFiles, ParentOfOut) {
  EXPECT_EQ(parent_of_out("spec/Orders.tla"), fs::path("spec"));
  EXPECT_EQ(parent_of_out("spec//Orders.tla/"), fs::path("spec"));
  EXPECT_EQ(parent_of_out("Orders.tla"), fs::path(""));
  EXPECT_EQ(parent_of_out("/Orders.tla"), fs::path("/"));
}

TEST(TlaFiles, ProofObligations) {
  EXPECT_EQ(check_proof_obligations({"plain", "also plain"}), std::nullopt);
  EXPECT_EQ(check_proof_obligations({"[TLA_FATAL:a] one", "plain", "text with [TLA_FATAL:b] inside"}),
            "TLA+ export dropped or corrupted proof obligations:\n  - [TLA_FATAL:a] one\n  - text with "
            "[TLA_FATAL:b] inside");
  // The hint was printed with its warning: the summary lists the first lines.
  EXPECT_EQ(check_proof_obligations({"[TLA_FATAL:a] one\n  hint: do this"}),
            "TLA+ export dropped or corrupted proof obligations:\n  - [TLA_FATAL:a] one");
}

}  // namespace
}  // namespace trovlet
