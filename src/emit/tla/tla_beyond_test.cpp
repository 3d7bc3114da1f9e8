// Runs on rows made beyond those the module holds: what such a run asks
// and changes. TLC's verdicts on them are in tests/verify_truth/beyond-*.

#include "emit/tla/tla_beyond.h"

#include <gtest/gtest.h>

#include <string>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"

namespace trovlet::tla_beyond_test {
namespace {

std::string module_of(const std::string& text) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", text}});
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  return emit_tla(TlaEmitter{true}, built.build.model, EmitOptions{}, "M").module;
}

// The lines of the action `name`, up to the blank line after it.
std::string action_text(const std::string& module, const std::string& name) {
  const size_t start = module.find("\n" + name + " ==\n");
  if (start == std::string::npos) return "";
  return module.substr(start + 1, module.find("\n\n", start + 1) - start - 1);
}

// Skip moves a container with its inspection; a second Hold makes the
// container's inspection beyond the one held. Skip's run on that row asks
// the container's flag, not a held inspection: the held one may be gone
// (deleted with an earlier container) while the one beyond is there. A
// deletion of the container clears its flag.
TEST(TlaBeyond, ARunOnARowBeyondAsksItsFlagAlone) {
  const std::string port =
      "entity Container \"C\" { id: Int @pk status: Enum(yard1, held1, yard2, held2, yard3) @default(yard1) }\n"
      "entity Inspection \"I\" { id: Int @pk status: Enum(open, passed, void) @default(open) }\n"
      "relate(Inspection, Container, N:1).on_delete(cascade)\n"
      "usecase Add \"A\"\nusecase Hold \"H\"\nusecase Skip \"S\"\nusecase Scrap \"X\"\n"
      "event Held \"H\"\nevent Skipped \"S\"\n"
      "creates(Add, Container)\nraises(Hold, Held)\nraises(Skip, Skipped)\ndeletes(Scrap, Container)\n"
      "updates(Hold, Container)\ncreates(Hold, Inspection)\nupdates(Skip, Inspection)\n"
      "transitions(Container.status, Held, yard1 -> held1)\ntransitions(Container.status, Held, yard2 -> held2)\n"
      "transitions(Container.status, Skipped, yard1 -> yard3)\n"
      "transitions(Inspection.status, Skipped, open -> passed)\n"
      "forbidden(Container, status == yard3)\nforbidden(Inspection, status == void)\n";
  const std::string module = module_of(port);
  EXPECT_EQ(action_text(module, "Skip_Inspection_beyond"),
            "Skip_Inspection_beyond ==\n"
            "  /\\ Container_made\n"
            "  /\\ Container_status = \"yard1\"\n"
            "  /\\ Container_status' = \"yard3\"\n"
            "  /\\ Inspection_beyond_of_Container\n"
            "  /\\ UNCHANGED <<Container_made, Inspection_status, Inspection_made, Inspection_beyond_of_Container>>")
      << module;
  EXPECT_NE(action_text(module, "Container_delete_Scrap").find("Inspection_beyond_of_Container' = FALSE"),
            std::string::npos)
      << module;
}

}  // namespace
}  // namespace trovlet::tla_beyond_test
