// verify's runs judged by TLC: each rule on the module of its own cone must
// get the verdict the plain meaning of the model gives it (plain_explorer.h),
// with two rows of each entity a rule over several entities relates and one
// of every other. A run TLC finds OK holds only rules the explorer finds
// holding; a run with a counterexample names a rule the explorer finds
// broken; every rule the explorer finds broken is in a run with a
// counterexample.
//
// Each run is a Java process: the test takes the truth models written for
// the cut (named `cut-...`), a few other truth models whose rules fall into
// two runs or more when every model is split, and the desk below, whose
// Ticket rule has a cone two levels deep. The tools come from
// ../shared/tools/tla; without them the test is skipped, except under
// CI=true, where it fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"
#include "emit/tla/tla_names.h"
#include "plain_explorer.h"
#include "support/file_io.h"
#include "support/parallel.h"
#include "test_text.h"
#include "verify/run/tlc_process.h"
#include "verify/tla_files.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// How many truth models the test takes: each costs a Java start per run.
constexpr size_t kTruthModels = 8;

// Two cones two levels deep. A Ticket closes with its Agent ready, which it
// gets with the Room taken, which Book does: the Ticket rule's cone takes
// the Agent through Close, the Room through Ready. An Order is placed for a
// made Customer, who registers in a made Region: the Order rule's cone takes
// both through the guards of Place and Register. The Lamp is in neither.
constexpr std::string_view kDesk = R"(entity Region "Region" {
  id: Int @pk
}
entity Customer "Customer" {
  id: Int @pk
}
entity Order "Order" {
  id: Int @pk
  status: Enum(open, paid)
}
relate(Customer, Region, N:1)
relate(Order, Customer, N:1)
usecase Open "Open"
usecase Register "Register"
usecase Place "Place"
creates(Open, Region)
creates(Register, Customer)
creates(Place, Order)
forbidden(Order, status == open)
entity Ticket "Ticket" {
  id: Int @pk
  status: Enum(open, closed)
}
entity Agent "Agent" {
  id: Int @pk
  status: Enum(new, ready)
}
entity Room "Room" {
  id: Int @pk
  status: Enum(free, taken)
}
entity Lamp "Lamp" {
  id: Int @pk
  status: Enum(off, on)
}
usecase Ready "Ready"
usecase Close "Close"
usecase Book "Book"
usecase Switch "Switch"
event Closed "Closed"
event Readied "Readied"
event Booked "Booked"
event Switched "Switched"
raises(Close, Closed)
transitions(Ticket.status, Closed, open -> closed)
transitions(Agent.status, Closed, ready -> ready)
raises(Ready, Readied)
transitions(Agent.status, Readied, new -> ready)
transitions(Room.status, Readied, taken -> taken)
raises(Book, Booked)
transitions(Room.status, Booked, free -> taken)
raises(Switch, Switched)
transitions(Lamp.status, Switched, off -> on)
forbidden(Ticket, status == closed)
forbidden(Lamp, status == on)
)";

// The name of the check a rule of the explorer is, as the export asks for it.
std::string check_name(const testing::PlainRule& rule) {
  using Kind = testing::PlainRuleKind;
  switch (rule.kind) {
    case Kind::Forbidden: return sanitize_tla_ident(fmt::format("Forbidden_{}_{}", rule.entity, rule.index));
    case Kind::Required: return sanitize_tla_ident(fmt::format("Required_{}_{}", rule.entity, rule.index));
    case Kind::Invariant: return sanitize_tla_ident(fmt::format("Inv_{}_{}", rule.entity, rule.index));
    case Kind::Exclusive: return sanitize_tla_ident(fmt::format("Exclusive_{}_{}", rule.entity, rule.index));
    case Kind::CrossForbidden: return fmt::format("CrossForbidden_{}", rule.index);
    case Kind::CrossInvariant: return fmt::format("CrossInvariant_{}", rule.index);
    case Kind::Quantifier: return fmt::format("Quantifier_{}", rule.index);
    case Kind::After: return sanitize_tla_ident(fmt::format("AfterAssert_{}_{}", rule.entity, rule.index));
    case Kind::Always:
    case Kind::Eventually:
    case Kind::LeadsTo: return sanitize_tla_ident(rule.entity);
  }
  return "";
}

struct SplitModel {
  std::string name;
  testing::PlainExploration plain;
  TlaExport exported;
  std::vector<TlcRun> runs;
};

std::optional<SplitModel> split_model(const std::string& name, std::string_view text) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", std::string(text)}});
  if (built.diagnostics.find("error") != std::string::npos) return std::nullopt;
  SplitModel model{name, testing::explore_plain_meaning(text), {}, {}};
  if (!model.plain.unsupported.empty() || !model.plain.complete) return std::nullopt;
  model.exported = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0},
                            built.build.model, EmitOptions{}, "M");
  if (model.exported.runs.size() < 2 || check_proof_obligations(model.exported.warnings)) return std::nullopt;
  return model;
}

// Every run of every model through TLC, a few at once.
void run_all(std::vector<SplitModel>& models) {
  std::vector<std::pair<SplitModel*, size_t>> jobs;
  for (SplitModel& model : models) {
    model.runs.resize(model.exported.runs.size());
    for (size_t i = 0; i < model.exported.runs.size(); ++i) jobs.emplace_back(&model, i);
  }
  const std::string tlc = (kTlaTools / "tlc").string();
  run_parallel(
      jobs.size(),
      [&](size_t j) {
        const auto [model, i] = jobs[j];
        const TlaRunExport& run = model->exported.runs[i];
        Result<TlcRun> done = run_tlc_privately(tlc, {run.module_name, run.module, run.cfg}, std::chrono::seconds(300));
        if (done) model->runs[i] = std::move(*done);
      },
      tool_runs_at_once());
  std::cout << "verify cone: " << models.size() << " models, " << jobs.size() << " TLC runs\n";
}

TEST(VerifyCone, EachRuleOnItsOwnModuleAsOnTheWhole) {
  TROVLET_NEEDS_TLC();
  std::vector<SplitModel> models;
  std::optional<SplitModel> desk = split_model("desk", kDesk);
  ASSERT_TRUE(desk);
  models.push_back(std::move(*desk));
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSourceDir / "tests" / "verify_truth"))
    if (entry.path().extension() == ".trov") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // The models written for the cut (`cut-...`), and the first few others.
  size_t others = 0;
  for (const fs::path& file : files) {
    const bool cut = file.filename().string().starts_with("cut-");
    if (!cut && others == kTruthModels) continue;
    Result<std::string> text = read_file(file);
    ASSERT_TRUE(text) << file;
    std::optional<SplitModel> model = split_model(file.filename().string(), *text);
    EXPECT_TRUE(model || !cut) << file << ": a model of the cut that splits into no two runs";
    if (!model) continue;
    others += cut ? 0 : 1;
    models.push_back(std::move(*model));
  }
  run_all(models);

  for (const SplitModel& model : models) {
    // Each check's run, and what TLC said of it.
    for (const testing::PlainRule& rule : model.plain.rules) {
      const std::string name = check_name(rule);
      size_t at = model.exported.runs.size();
      for (size_t i = 0; i < model.exported.runs.size(); ++i)
        for (const TlaCheckName& check : model.exported.runs[i].checks)
          if (check.name == name) at = i;
      if (at == model.exported.runs.size()) continue;  // not exported, or renamed
      const TlcRun& run = model.runs[at];
      const TlcResult verdict = classify_tlc_run(run);
      ASSERT_FALSE(run.timed_out) << model.name << ": " << name;
      ASSERT_NE(verdict, TlcResult::ToolError) << model.name << ": " << name << "\n" << run.output;
      const std::string where = fmt::format("{}: {} ({})", model.name, name, rule.text);
      if (rule.verdict == testing::PlainVerdict::Violated) {
        EXPECT_EQ(verdict, TlcResult::Counterexample) << where << ": broken, and its own module holds it";
      }
      if (verdict == TlcResult::Ok) {
        EXPECT_NE(rule.verdict, testing::PlainVerdict::Violated) << where;
      }
      if (verdict == TlcResult::Counterexample && tlc_violated_name(run.output) == name) {
        EXPECT_NE(rule.verdict, testing::PlainVerdict::Holds) << where << ": holds, and its own module breaks it";
      }
    }
  }
  // Each desk rule on the module of its whole cone and no more: a cone that
  // stops a level short, or misses a guard, keeps the whole module, and one
  // that takes more than it needs keeps the Lamp.
  ASSERT_FALSE(models.empty());
  std::vector<std::string> held;
  for (const TlaRunExport& run : models.front().exported.runs) {
    std::string checks;
    for (const TlaCheckName& check : run.checks) checks += check.name + " ";
    const size_t at = run.module.find("\nVARIABLES ");
    held.push_back(checks + (at == std::string::npos ? "" : run.module.substr(at + 1, run.module.find('\n', at + 1) - at - 1)));
  }
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held,
            (std::vector<std::string>{
                "Forbidden_Lamp_0 VARIABLES Lamp_status",
                "Forbidden_Order_0 VARIABLES Customer_made, Order_status, Order_made, Region_made",
                "Forbidden_Ticket_0 VARIABLES Agent_status, Room_status, Ticket_status"}));
}

}  // namespace
}  // namespace trovlet
