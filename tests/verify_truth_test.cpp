// `verify` judged against the plain meaning of hand-written models
// (plain_explorer.h). Each model under tests/verify_truth says, in its
// first lines, what is true of it and what `verify` answers:
//   // truth: violated | holds     what a reader of the model finds
//   // verify: violated | ok | refused
//   // why: ...
//   // never runs: Cancel, Refund   (optional) the use cases an OK names
//                                  as never run, which the explorer finds
//                                  never run, and why in the why line; of
//                                  a model found violated, those it may
//                                  name beside the verdicts of rules that
//                                  hold
// The explorer must find the truth; `verify` (the built binary, with the
// real TLC) must answer as the model says, and an OK where the truth is
// violated fails whatever the model says: an OK must be true, and no model
// is let off. An OK must not be vacuous either: every use case it names as
// never run is one the model's header names, and no other. A refusal (the
// export's fatal warning) is an answer that promises nothing. A verdict of
// violated names at least one rule broken, and each one it names is one the
// explorer finds broken. A use case named beside a rule's verdict as never
// run in that rule's run is one the header names, whatever the answer.
//
// TLC comes from ../shared/tools/tla beside the source tree; without it the
// `verify` half is skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"
#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_export.h"
#include "emit/tla/tla_render.h"
#include "emit/tla/tla_names.h"
#include "plain_explorer.h"
#include "support/file_io.h"
#include "support/parallel.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"
#include "verify/run/tlc_process.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

const fs::path kModels = kSourceDir / "tests" / "verify_truth";

struct TruthModel {
  fs::path file;
  std::string text;
  std::string truth;     // violated | holds
  std::string expected;  // violated | ok | refused
  std::string why;
  std::vector<std::string> never_runs;  // as the header names them, in order
  std::string answer;  // what verify said: violated | ok | refused | tool error
  std::string output;  // verify's stdout and stderr
  // TLC's outputs verify kept, each under its file's name.
  std::vector<std::pair<std::string, std::string>> tlc_outputs = {};
};

std::string header(const std::string& text, std::string_view key) {
  const std::string prefix = fmt::format("// {}: ", key);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (!line.starts_with("//")) break;
    if (line.starts_with(prefix)) return std::string(line.substr(prefix.size()));
    at = end + 1;
  }
  return "";
}

// "A, B" as its words.
std::vector<std::string> listed(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const size_t comma = std::min(text.find(','), text.size());
    std::string_view word = text.substr(0, comma);
    while (word.starts_with(' ')) word.remove_prefix(1);
    while (word.ends_with(' ')) word.remove_suffix(1);
    if (!word.empty()) words.emplace_back(word);
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return words;
}

std::vector<TruthModel> truth_models() {
  std::vector<TruthModel> models;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kModels)) {
    EXPECT_FALSE(entry.is_directory()) << entry.path() << ": every model sits in " << kModels;
    if (entry.path().extension() == ".trov") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    Result<std::string> text = read_file(file);
    EXPECT_TRUE(text.ok()) << file;
    if (!text.ok()) continue;
    TruthModel model{file, *text, header(*text, "truth"), header(*text, "verify"), header(*text, "why"),
                     listed(header(*text, "never runs")), "", ""};
    EXPECT_TRUE(model.truth == "violated" || model.truth == "holds") << file << ": no `// truth:` line";
    EXPECT_TRUE(model.expected == "violated" || model.expected == "ok" || model.expected == "refused")
        << file << ": no `// verify:` line";
    EXPECT_FALSE(model.why.empty()) << file << ": no `// why:` line";
    EXPECT_TRUE(model.never_runs.empty() || model.expected == "ok" || model.expected == "violated")
        << file << ": only an answer that checked runs names use cases that never ran";
    models.push_back(std::move(model));
  }
  return models;
}

std::string name_of(const TruthModel& model) { return model.file.lexically_relative(kSourceDir).string(); }

// The use cases an OK names as never run, in the order named, and "?" for
// an OK that could not tell.
std::vector<std::string> never_ran(const std::string& output) {
  constexpr std::string_view kStart = "\nwarning: usecase ";
  constexpr std::string_view kEnd = " never ran: ";
  std::vector<std::string> names;
  const std::string text = "\n" + output;
  for (size_t at = text.find(kStart); at != std::string::npos; at = text.find(kStart, at + 1)) {
    const size_t name = at + kStart.size();
    const size_t end = text.find(kEnd, name);
    if (end != std::string::npos && text.find('\n', name) > end) names.push_back(text.substr(name, end - name));
  }
  if (output.find("warning: TLC printed no coverage statistics") != std::string::npos) names.push_back("?");
  return names;
}

// The use cases named beside the verdicts as never run in their rules'
// runs ("; usecase A never ran in its run", "; usecases A, B and C never
// ran in its run"), each once.
std::set<std::string> never_ran_beside_verdicts(const std::string& output) {
  constexpr std::string_view kStart = "; usecase";
  constexpr std::string_view kEnd = " never ran in its run";
  std::set<std::string> names;
  for (size_t at = output.find(kStart); at != std::string::npos; at = output.find(kStart, at + 1)) {
    size_t from = at + kStart.size();
    if (output.compare(from, 2, "s ") == 0) ++from;
    const size_t end = output.find(kEnd, from);
    if (end == std::string::npos || output.find('\n', from) < end) continue;
    std::string list = output.substr(from + 1, end - from - 1);
    for (size_t joint; (joint = list.find(" and ")) != std::string::npos;) list.replace(joint, 5, ", ");
    for (const std::string& name : listed(list)) names.insert(name);
  }
  return names;
}

// The explorer's rules written as `name`, a rule on one line as verify
// writes it; a name too long for its line ends in " …" and names each rule
// that starts so.
std::vector<const testing::PlainRule*> rules_written_as(std::string_view name,
                                                        const testing::PlainExploration& found) {
  constexpr std::string_view kCut = " \u2026";
  const std::string_view start = name.ends_with(kCut) ? name.substr(0, name.size() - kCut.size()) : name;
  std::vector<const testing::PlainRule*> rules;
  for (const testing::PlainRule& rule : found.rules) {
    const std::string text = one_line(rule.text);
    if (start.size() == name.size() ? text == name : text.starts_with(start)) rules.push_back(&rule);
  }
  return rules;
}

// What is wrong with the rules a verdict of violated names broken, held to
// the explorer's verdict of each: no rule named, a name that is no rule of
// the model, or a rule the explorer does not find broken. Empty where all
// is well.
std::string misnamed_rules(const std::vector<std::string>& named, const testing::PlainExploration& found) {
  if (named.empty()) return "\n  the verdict names no rule broken";
  std::string wrong;
  for (const std::string& name : named) {
    const std::vector<const testing::PlainRule*> rules = rules_written_as(name, found);
    for (const testing::PlainRule* rule : rules)
      if (rule->verdict != testing::PlainVerdict::Violated)
        wrong += fmt::format("\n  named broken, and the explorer finds it {}: {}\n    {}",
                             testing::plain_verdict_text(rule->verdict), name, rule->witness);
    if (rules.empty()) wrong += fmt::format("\n  named broken, and no rule of the model: {}", name);
  }
  return wrong;
}

// Each model through `verify`, a few at once: each is a Java process that
// takes seconds to start.
void run_verify(const std::vector<TruthModel*>& models, const fs::path& scratch) {
  run_parallel(
      models.size(),
      [&](size_t i) {
        TruthModel& model = *models[i];
        const fs::path tmp = scratch / std::to_string(i);
        fs::create_directories(tmp);
        ProcessRequest request;
        request.program = TROVLET_BIN;
        // Into a folder of its own, which keeps every TLC output after an OK.
        request.args = {"verify", "--out", (tmp / "spec" / "Truth.tla").string(), model.file.string()};
        request.cwd = tmp;
        // Each model is small: the JVM's quick compiler alone takes about a
        // third less processor time than its two compilers together.
        request.env = {"TMPDIR=" + tmp.string(), "PATH=" + kTlaTools.string() + ":/usr/bin:/bin",
                       tlc_java_options("-Xmx256m -XX:TieredStopAtLevel=1")};
        Result<ProcessOutput> run = run_process(request);
        if (!run.ok()) {
          model.answer = "tool error";
          model.output = "verify did not start";
          return;
        }
        model.answer = verify_answer(*run);
        model.output = run->out + run->err;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(tmp / "spec", missing))
          if (entry.path().string().ends_with(".tlc.out"))
            if (Result<std::string> text = read_file(entry.path()); text.ok())
              model.tlc_outputs.emplace_back(entry.path().filename().string(), std::move(*text));
        std::sort(model.tlc_outputs.begin(), model.tlc_outputs.end());
      },
      tool_runs_at_once());
}

// TROVLET_VERIFY_TRUTH="a,b" keeps to the models whose file names hold one
// of the words: a quicker run by hand.
std::vector<TruthModel*> chosen_models(std::vector<TruthModel>& models) {
  const char* only = std::getenv("TROVLET_VERIFY_TRUTH");
  std::vector<TruthModel*> chosen;
  for (TruthModel& model : models) {
    const std::string name = model.file.filename().string();
    bool wanted = !only;
    for (std::string_view words = only ? only : ""; only && !words.empty() && !wanted;) {
      const size_t comma = std::min(words.find(','), words.size());
      const std::string_view word = words.substr(0, comma);
      wanted = !word.empty() && name.find(word) != std::string::npos;
      words.remove_prefix(std::min(comma + 1, words.size()));
    }
    if (wanted) chosen.push_back(&model);
  }
  return chosen;
}

class VerifyTruth : public TempDirTest {};

// The models are dealt into slices, one test each, so that the test shards
// share the explorer's and TLC's work, whatever the number of cores.
constexpr size_t kTruthSlices = 16;

class VerifyTruthSlice : public TempDirTest, public ::testing::WithParamInterface<size_t> {
 protected:
  std::vector<TruthModel*> slice(std::vector<TruthModel>& models) {
    std::vector<TruthModel*> mine;
    const std::vector<TruthModel*> chosen = chosen_models(models);
    for (size_t i = GetParam(); i < chosen.size(); i += kTruthSlices) mine.push_back(chosen[i]);
    return mine;
  }
};

INSTANTIATE_TEST_SUITE_P(VerifyTruth, VerifyTruthSlice, ::testing::Range<size_t>(0, kTruthSlices));

TEST_P(VerifyTruthSlice, ExplorerFindsTheTruth) {
  std::vector<TruthModel> models = truth_models();
  ASSERT_FALSE(models.empty());
  for (const TruthModel* chosen : slice(models)) {
    const TruthModel& model = *chosen;
    const testing::PlainExploration found = testing::explore_plain_meaning(model.text);
    const testing::PlainVerdict verdict = found.overall();
    std::string rules;
    for (const testing::PlainRule& rule : found.rules)
      rules += fmt::format("\n  {}: {}\n    {}", rule.text, testing::plain_verdict_text(rule.verdict), rule.witness);
    EXPECT_EQ(testing::plain_verdict_text(verdict), model.truth)
        << name_of(model) << " (" << model.why << "), " << found.states << " states"
        << (found.unsupported.empty() ? "" : ", cannot read " + found.unsupported) << rules;
    // What the OK names as never run is true: no run of it in the model.
    for (const std::string& usecase : model.never_runs)
      EXPECT_TRUE(found.complete && std::find(found.never_ran.begin(), found.never_ran.end(), usecase) !=
                                        found.never_ran.end())
          << name_of(model) << ": " << usecase << " runs in the model, or the explorer did not visit every state";
  }
}

// The explorer gives no verdict it cannot stand by: past its bound on
// states a rule it saw broken stays broken and one it saw holding is
// unknown, and a model it cannot read is unknown throughout.
TEST(PlainExplorer, SaysUnknownBeyondItsReach) {
  const std::string tickets =
      "entity Ticket \"T\" { id: Int @pk status: Enum(open, review, closed) }\n"
      "usecase Review \"R\"\nusecase Close \"C\"\nevent Reviewed \"R\"\nevent Closed \"C\"\n"
      "raises(Review, Reviewed)\nraises(Close, Closed)\n"
      "transitions(Ticket.status, Reviewed, open -> review)\ntransitions(Ticket.status, Closed, review -> closed)\n"
      "forbidden(Ticket, status == review)\nforbidden(Ticket, status == closed)\n";
  testing::PlainExploration whole = testing::explore_plain_meaning(tickets);
  ASSERT_EQ(whole.rules.size(), 2u);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.rules[0].verdict, testing::PlainVerdict::Violated);
  EXPECT_EQ(whole.rules[1].verdict, testing::PlainVerdict::Violated);

  testing::PlainExploration cut = testing::explore_plain_meaning(tickets, {2, 2});
  ASSERT_EQ(cut.rules.size(), 2u);
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.rules[0].verdict, testing::PlainVerdict::Violated) << cut.rules[0].witness;
  EXPECT_EQ(cut.rules[1].verdict, testing::PlainVerdict::Unknown) << cut.rules[1].witness;

  testing::PlainExploration imported = testing::explore_plain_meaning("import shop.orders\n" + tickets);
  EXPECT_EQ(imported.unsupported, "imports");
  EXPECT_EQ(imported.overall(), testing::PlainVerdict::Unknown);
}

// The use cases that take no step in any state: those whose runs start
// from a state no run reaches, or need a row no run makes (a card needs a
// wallet, and a wallet a card). A use case that makes a row runs where the
// rest of its run cannot; one that touches nothing runs all the same, and
// changes nothing.
TEST(PlainExplorer, FindsTheUseCasesThatNeverRun) {
  const std::string model =
      "entity Payment \"P\" {\n  id: Int @pk\n  status: Enum(pending, captured, failed) @default(pending)\n}\n"
      "entity Card \"C\" {\n  id: Int @pk\n  blocked: Bool\n}\nentity Wallet \"W\" {\n  id: Int @pk\n}\n"
      "usecase Pay \"P\"\nusecase Fail \"F\"\nusecase Retry \"R\"\nusecase Browse \"B\"\n"
      "usecase Issue \"I\"\nusecase Open \"O\"\nusecase Block \"B\"\n"
      "event Captured \"C\"\nevent Failed \"F\"\nevent Retried \"R\"\n"
      "creates(Pay, Payment)\nraises(Pay, Captured)\nraises(Fail, Failed)\nraises(Retry, Retried)\n"
      "reads(Browse, Payment)\ncreates(Retry, Card)\n"
      "creates(Issue, Card)\ncreates(Open, Wallet)\nupdates(Block, Card)\nsets(Block, Card, blocked == true)\n"
      "relate(Card, Wallet, N:1)\nrelate(Wallet, Card, N:1)\n"
      "transitions(Payment.status, Captured, pending -> captured)\n"
      "transitions(Payment.status, Failed, pending -> failed)\n"
      "transitions(Payment.status, Retried, failed -> pending)\nforbidden(Payment, status == failed)\n"
      "forbidden(Card, blocked == true)\n";
  const testing::PlainExploration found = testing::explore_plain_meaning(model);
  EXPECT_TRUE(found.complete);
  EXPECT_EQ(found.never_ran, (std::vector<std::string>{"Fail", "Retry", "Issue", "Open", "Block"}));
}

// A small model and each of its rules' verdicts, in order.
struct VerdictCase {
  const char* name;
  std::string model;
  std::vector<testing::PlainVerdict> verdicts;
  testing::PlainLimits limits = {};
};

void expect_verdicts(const VerdictCase& c) {
  const testing::PlainExploration found = testing::explore_plain_meaning(c.model, c.limits);
  std::vector<testing::PlainVerdict> verdicts;
  std::string rules;
  for (const testing::PlainRule& rule : found.rules) {
    verdicts.push_back(rule.verdict);
    rules += fmt::format("\n  {}: {}\n    {}", rule.text, testing::plain_verdict_text(rule.verdict), rule.witness);
  }
  EXPECT_EQ(verdicts, c.verdicts) << c.name << (found.unsupported.empty() ? "" : ": cannot read " + found.unsupported)
                                  << rules << "\n" << c.model;
}

// What the explorer reads beyond entities, use cases and events: APIs a
// use case invokes, 1:1 relations, string and date defaults, and the
// comparisons one step drives together. Each rule's verdict, in order.
TEST(PlainExplorer, ReadsApisRelationsAndDefaults) {
  const std::string order = "entity Order \"O\" {\n  id: Int @pk\n  status: Enum(open, done)\n";
  using Case = VerdictCase;
  using V = testing::PlainVerdict;
  const Case cases[] = {
      {"what an invoked API creates, the use case creates",
       order + "  flag: Bool\n}\nusecase Place \"P\"\napi Make \"M\"\ninvokes(Place, Make)\ncreates(Make, Order)\n"
               "sets(Place, Order, flag == true)\nforbidden(Order, flag == true)\nrequired(Order, flag == true)\n",
       {V::Violated, V::Holds}},
      {"an API nobody invokes creates nothing: the order is there from the start",
       order + "  flag: Bool\n}\nusecase Place \"P\"\napi Make \"M\"\ncreates(Make, Order)\nupdates(Place, Order)\n"
               "sets(Place, Order, flag == true)\nforbidden(Order, flag == false)\n",
       {V::Violated}},
      {"an optional 1:1 partner may be missing",
       order + "}\nentity Card \"C\" {\n  id: Int @pk\n  ok: Bool @default(true)\n}\nusecase Close \"C\"\n"
               "event Closed \"C\"\nraises(Close, Closed)\ntransitions(Order.status, Closed, open -> done)\n"
               "relate(Order, Card, 1:1).optional()\nwhen(Order, status == open).has(Card, ok == true)\n",
       {V::Violated}},
      {"a 1:1 partner that must be there is not made yet, and a card made later may take no order",
       order + "}\nentity Card \"C\" {\n  id: Int @pk\n  ok: Bool @default(true)\n}\nusecase Close \"C\"\n"
               "usecase Issue \"I\"\nevent Closed \"C\"\nraises(Close, Closed)\ncreates(Issue, Card)\n"
               "transitions(Order.status, Closed, open -> done)\n"
               "relate(Order, Card, 1:1)\nwhen(Order, status == open).has(Card, ok == true)\n",
       {V::Violated}},
      {"an order made later may take a card there from the start as its partner, or none",
       order + "}\nentity Card \"C\" {\n  id: Int @pk\n  ok: Bool @default(true)\n}\nusecase Open \"O\"\n"
               "creates(Open, Order)\nrelate(Order, Card, 1:1)\n"
               "when(Card, ok == true).none(Order, status == open)\nwhen(Card, ok == true).has(Order)\n",
       {V::Violated, V::Violated}},
      {"a 1:1 partner that must be there and exists from the start is there",
       order + "}\nentity Card \"C\" {\n  id: Int @pk\n  ok: Bool @default(true)\n}\nusecase Close \"C\"\n"
               "event Closed \"C\"\nraises(Close, Closed)\ntransitions(Order.status, Closed, open -> done)\n"
               "relate(Order, Card, 1:1)\nwhen(Order, status == open).has(Card, ok == true)\n",
       {V::Holds}},
      {"a deleted partner is gone",
       order + "}\nentity Card \"C\" {\n  id: Int @pk\n  ok: Bool @default(true)\n}\nusecase Close \"C\"\n"
               "usecase Shred \"S\"\nevent Closed \"C\"\nraises(Close, Closed)\n"
               "transitions(Order.status, Closed, open -> done)\nrelate(Order, Card, 1:1)\ndeletes(Shred, Card)\n"
               "when(Order, status == open).has(Card, ok == true)\n",
       {V::Violated}},
      {"a has(...) of an entity with itself reads the rows at either end of the relation, not the row itself: "
       "the first crew hired has none",
       "entity Crew \"C\" {\n  id: Int @pk\n  status: Enum(lead, member) @default(lead)\n}\nusecase Hire \"H\"\n"
       "creates(Hire, Crew)\nrelate(Crew, Crew, N:1).optional()\nwhen(Crew, status == lead).has(Crew)\n"
       "when(Crew, status == lead).none(Crew, status == member)\n",
       {V::Violated, V::Holds}},
      {"strings start at their defaults",
       order + "  code: String @default(\"x\")\n  alias: String @default(\"x\")\n  other: String @default(y)\n}\n"
               "usecase Close \"C\"\nevent Closed \"C\"\nraises(Close, Closed)\n"
               "transitions(Order.status, Closed, open -> done)\nforbidden(Order, code != alias)\n"
               "forbidden(Order, code == other)\nforbidden(Order, code != other)\n",
       {V::Holds, V::Holds, V::Violated}},
      {"a date that defaults to now is the day its row is made",
       order + "  made: DateTime @default(\"now\")\n}\nusecase Open \"O\"\ncreates(Open, Order)\n"
               "forbidden(Order, made > now)\nforbidden(Order, made < now)\n",
       {V::Holds, V::Violated}},
      {"dates written out keep their order",
       order + "  a: Date @default(\"2024-01-01\")\n  b: Date @default(\"2025-06-30\")\n  c: Date\n}\n"
               "usecase Close \"C\"\nevent Closed \"C\"\nraises(Close, Closed)\n"
               "transitions(Order.status, Closed, open -> done)\nforbidden(Order, a > b)\nforbidden(Order, a < b)\n"
               "forbidden(Order, c < a)\nforbidden(Order, c > b)\n",
       {V::Holds, V::Violated, V::Violated, V::Violated}},
      {"a date written out is unknown beside now",
       order + "  a: Date @default(\"2024-01-01\")\n}\nusecase Open \"O\"\ncreates(Open, Order)\n"
               "forbidden(Order, a < now)\n",
       {V::Unknown}},
      {"the comparisons of one step all hold after it",
       order + "  made_on: Date\n}\nusecase Open \"O\"\ncreates(Open, Order)\n"
               "sets(Open, Order, made_on <= now, true)\nsets(Open, Order, made_on >= now, true)\n"
               "forbidden(Order, made_on > now)\nforbidden(Order, made_on < now)\n",
       {V::Holds, V::Violated}},
      {"two Enums compared match by the names of their variants, not their places",
       order + "  kind: Enum(done, open) @default(done)\n}\nusecase Close \"C\"\nevent Closed \"C\"\n"
               "raises(Close, Closed)\ntransitions(Order.status, Closed, open -> done)\n"
               "forbidden(Order, status == kind, status == open)\nforbidden(Order, status != kind, status == open)\n",
       {V::Holds, V::Violated}},
      {"one comparison driven twice in a step counts the last time",
       order + "  n: Int\n}\nusecase Open \"O\"\ncreates(Open, Order)\nsets(Open, Order, n > 3, true)\n"
               "sets(Open, Order, n > 3, false)\nforbidden(Order, n > 3)\nrequired(Order, n <= 3)\n",
       {V::Holds, V::Holds}},
  };
  for (const Case& c : cases) expect_verdicts(c);
}

// Rows made, deleted and related within one run: a creator runs on when
// every row it makes is held, a new row relates to made rows only, a
// deletion takes its cascade with it, a deleter that moves the entity
// deletes the row it moves, one that also makes a row does both at once,
// and an after(...) asks only of the rows the run is on and keeps.
TEST(PlainExplorer, ReadsRowsMadeDeletedAndRelated) {
  using V = testing::PlainVerdict;
  const std::string desk =
      "entity Desk \"D\" {\n  id: Int @pk\n  status: Enum(idle, one, two)\n}\n"
      "entity Account \"A\" {\n  id: Int @pk\n}\nentity Card \"C\" {\n  id: Int @pk\n}\n"
      "usecase Issue \"I\"\nevent Issued \"I\"\ncreates(Issue, Card)\nraises(Issue, Issued)\n"
      "transitions(Desk.status, Issued, idle -> one)\ntransitions(Desk.status, Issued, one -> two)\n"
      "forbidden(Desk, status == one)\nforbidden(Desk, status == two)\n";
  const std::string replace =
      "entity Customer \"C\" {\n  id: Int @pk\n}\nentity Order \"O\" {\n  id: Int @pk\n  status: Enum(open, done)\n}\n"
      "usecase Replace \"R\"\ndeletes(Replace, Customer)\ncreates(Replace, Order)\n"
      "forbidden(Order, status == open)\n";
  const std::string lines =
      "entity Customer \"C\" {\n  id: Int @pk\n}\nentity Order \"O\" {\n  id: Int @pk\n  open: Bool @default(true)\n}\n"
      "entity Line \"L\" {\n  id: Int @pk\n  open: Bool @default(true)\n}\n"
      "usecase Place \"P\"\nusecase AddLine \"A\"\nusecase Remove \"R\"\n"
      "creates(Place, Order)\ncreates(AddLine, Line)\ndeletes(Remove, Customer)\n"
      "relate(Order, Customer, N:1).on_delete(cascade)\nwhen(Line, open == true).has(Order, open == true)\n";
  const std::string bill =
      "entity Bill \"B\" {\n  id: Int @pk\n  status: Enum(draft, void)\n}\nusecase Discard \"D\"\n"
      "event Discarded \"D\"\nraises(Discard, Discarded)\ntransitions(Bill.status, Discarded, draft -> void)\n"
      "deletes(Discard, Bill)\nforbidden(Bill, status == void)\n";
  const std::string close =
      "entity Note \"N\" {\n  id: Int @pk\n  kept: Bool\n}\n"
      "entity Job \"J\" {\n  id: Int @pk\n  status: Enum(open, done)\n}\n"
      "usecase Close \"C\"\nevent Closed \"C\"\nraises(Close, Closed)\ndeletes(Close, Note)\n"
      "transitions(Job.status, Closed, open -> done)\n"
      "after(Close).assert(Note.kept == true)\nafter(Close).assert(Job.status == open)\n";
  const std::string clerks =
      "entity Desk \"D\" {\n  id: Int @pk\n  status: Enum(empty, staffed)\n}\n"
      "entity Clerk \"C\" {\n  id: Int @pk\n  trained: Bool\n}\n"
      "usecase Hire \"H\"\nusecase Staff \"S\"\nusecase Replace \"R\"\nevent Staffed \"S\"\ncreates(Hire, Clerk)\n"
      "updates(Staff, Clerk)\nsets(Staff, Clerk, trained == true)\nraises(Staff, Staffed)\n"
      "transitions(Desk.status, Staffed, empty -> staffed)\ndeletes(Replace, Clerk)\n"
      "when(Desk, status == staffed).has(Clerk)\n";
  const std::string doors =
      "entity Door \"D\" {\n  id: Int @pk\n  status: Enum(closed, open)\n}\nusecase Install \"I\"\n"
      "usecase Open \"O\"\nusecase Shut \"S\"\nusecase Replace \"R\"\nevent Opened \"O\"\nevent Closed \"C\"\n"
      "creates(Install, Door)\nraises(Open, Opened)\nraises(Shut, Closed)\n"
      "transitions(Door.status, Opened, closed -> open)\ntransitions(Door.status, Closed, open -> closed)\n"
      "deletes(Replace, Door)\ncreates(Replace, Door)\n";
  const VerdictCase cases[] = {
      {"a use case that lets a clerk go and hires one does both in one run: once a clerk is hired, one always is",
       clerks + "creates(Replace, Clerk)\n", {V::Holds}},
      {"one that only lets a clerk go may leave a staffed desk with none", clerks, {V::Violated}},
      {"a door replaced while open was waiting to close: the new door in its slot does not answer for it",
       doors + "property Closes leads_to(Door.status == open, Door.status == closed)\n", {V::Violated}},
      {"nor does a new door that looks as the one replaced did",
       doors + "property Opens eventually(Door.status == open)\n", {V::Violated}},
      {"a 1:1 stops no card from being made: with the one account taken, Issue runs again",
       desk + "relate(Account, Card, 1:1)\n", {V::Violated, V::Violated}},
      {"where the card may have no account, Issue runs again with a card beyond the one held",
       desk + "relate(Account, Card, 1:1).optional()\n", {V::Violated, V::Violated}},
      {"an order is made for a customer who stays, with a second customer beside the one the run deletes",
       replace + "relate(Order, Customer, N:1)\n", {V::Violated}},
      {"never for the customer the same run deletes",
       replace + "relate(Order, Customer, N:1)\nwhen(Order, status == open).has(Customer)\n", {V::Violated, V::Holds}},
      {"an order that may have no customer is made as its customer goes",
       replace + "relate(Order, Customer, N:1).optional()\n", {V::Violated}},
      {"a cascade goes on through the rows that belong to the deleted ones",
       lines + "relate(Line, Order, N:1).on_delete(cascade)\n", {V::Holds}},
      {"without the second cascade a line outlives its order", lines + "relate(Line, Order, N:1)\n", {V::Violated}},
      {"a deleter that moves the entity deletes the row it moves", bill, {V::Holds}},
      {"one that also updates it may move a row and keep it", bill + "updates(Discard, Bill)\n", {V::Violated}},
      {"an after(...) asks nothing of the row its run deleted, and asks the row its run moved", close,
       {V::Holds, V::Violated}},
  };
  for (const VerdictCase& c : cases) expect_verdicts(c);
}

// The rows one run works on of two entities that one relation joins belong
// together: two rows it moves are related before the step, a row it makes of
// the member side belongs to the owner row it moves (of a 1:1, as partner
// where no other row has that one), and what the step asks of one row it
// asks of the related row. Rows of entities joined by two relations, or by
// an N:M, a row made of the owner side beside a member row the run moves,
// and an entity moved by transitions alone where no row related to the
// others can move, are not tied; but a run never leaves alone the entity
// whose row the row it makes would belong to.
TEST(PlainExplorer, TiesTheRowsOneRunWorksOn) {
  using V = testing::PlainVerdict;
  const std::string rentals =
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(docked, rented)\n}\n"
      "entity Rental \"R\" {\n  id: Int @pk\n  status: Enum(free, started)\n}\n"
      "usecase Start \"S\"\nusecase End \"E\"\nevent Started \"S\"\nevent Ended \"E\"\n"
      "updates(Start, Rental)\nraises(Start, Started)\nupdates(End, Rental)\nraises(End, Ended)\n"
      "transitions(Rental.status, Started, free -> started)\ntransitions(Bike.status, Started, docked -> rented)\n"
      "transitions(Rental.status, Ended, started -> free)\ntransitions(Bike.status, Ended, rented -> docked)\n";
  const std::string rented_bikes = "when(Bike, status == rented).has(Rental, status == started)\n";
  const std::string reports =
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(ok, reported)\n}\n"
      "entity Report \"R\" {\n  id: Int @pk\n  seen: Bool @default(true)\n}\n"
      "usecase File \"F\"\nevent Filed \"F\"\ncreates(File, Report)\nraises(File, Filed)\n"
      "transitions(Bike.status, Filed, ok -> reported)\n";
  const std::string reported_bikes = "when(Bike, status == reported).has(Report)\n";
  const std::string accounts =
      "entity Account \"A\" {\n  id: Int @pk\n  status: Enum(active, riding, closed)\n}\n"
      "entity Rental \"R\" {\n  id: Int @pk\n  status: Enum(started, ended, paused)\n}\n"
      "usecase Start \"S\"\nusecase End \"E\"\nusecase Close \"C\"\nevent Started \"S\"\nevent Ended \"E\"\n"
      "event Closed \"C\"\ncreates(Start, Rental)\nraises(Start, Started)\nraises(End, Ended)\nraises(Close, Closed)\n"
      "transitions(Account.status, Started, active -> riding)\ntransitions(Account.status, Ended, riding -> active)\n"
      "transitions(Account.status, Closed, active -> closed)\ntransitions(Rental.status, Ended, started -> ended)\n"
      "relate(Rental, Account, N:1)\nwhen(Account, status == closed).none(Rental, status == started)\n";
  const VerdictCase cases[] = {
      {"two rows moved of one relation are related: the bike rented and docked is the rental's",
       rentals + "relate(Rental, Bike, N:1)\n" + rented_bikes, {V::Holds}},
      {"a rental whose bike is rented already starts alone, and stays started once that bike is docked",
       rentals + "relate(Rental, Bike, N:1)\nwhen(Rental, status == started).has(Bike, status == rented)\n",
       {V::Violated}},
      {"two relations between them tie nothing",
       rentals + "relate(Rental, Bike, N:1)\nrelate(Bike, Rental, N:1).optional()\n" + rented_bikes, {V::Violated}},
      {"nor does an N:M", rentals + "relate(Rental, Bike, N:M)\n" + rented_bikes, {V::Violated}},
      {"a row made belongs to the row the run moves", reports + "relate(Report, Bike, N:1)\n" + reported_bikes,
       {V::Holds}},
      {"also where the relation is optional", reports + "relate(Report, Bike, N:1).optional()\n" + reported_bikes,
       {V::Holds}},
      {"of a 1:1, a row made takes the row moved as partner",
       reports + "relate(Report, Bike, 1:1)\n" + reported_bikes, {V::Holds}},
      {"and none where another row has it, though another bike is free",
       reports + "usecase Fix \"X\"\nevent Fixed \"X\"\nraises(Fix, Fixed)\ntransitions(Bike.status, Fixed, reported -> ok)\n"
                 "relate(Report, Bike, 1:1)\nwhen(Report, seen == true).has(Bike)\n",
       {V::Violated}},
      {"a row made of the owner side is not tied to the member row the run moves",
       reports + "relate(Bike, Report, N:1).optional()\nwhen(Bike, status == reported).has(Report)\n", {V::Violated}},
      {"rows of both sides of an optional 1:1 made in one run are partners",
       "entity User \"U\" {\n  id: Int @pk\n  active: Bool @default(true)\n}\nentity Profile \"P\" {\n  id: Int @pk\n}\n"
       "usecase Join \"J\"\ncreates(Join, User)\ncreates(Join, Profile)\nrelate(Profile, User, 1:1).optional()\n"
       "when(User, active == true).has(Profile)\n",
       {V::Holds}},
      {"the guard of the account the run updates is the guard of the rental it makes",
       accounts + "updates(Start, Account)\n", {V::Holds}},
      {"where no account can move, a run that moves accounts by transitions alone makes no rental: it would be "
       "of no account the run moves",
       accounts, {V::Holds}},
      {"a run that moves a rental and its account leaves the account alone where it can move no rental of it: "
       "an account whose rental is paused goes back to active",
       accounts + "usecase Pause \"P\"\nevent Paused \"P\"\nraises(Pause, Paused)\n"
                  "transitions(Rental.status, Paused, started -> paused)\n"
                  "when(Account, status == active).none(Rental, status == paused)\n",
       {V::Holds, V::Violated}},
  };
  for (const VerdictCase& c : cases) expect_verdicts(c);
}

// A row made beyond those held belongs to a held row all the same, the one
// the run ties it to: a has(...) or none(...) of that row would read a row
// that is not there, and is not asked of it. A row made later in the slot
// of that row is another row, and is asked again.
TEST(PlainExplorer, AsksNoHasOfARowARowBeyondThoseHeldBelongsTo) {
  using V = testing::PlainVerdict;
  const std::string rentals =
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(docked, rented)\n}\n"
      "entity Rental \"R\" {\n  id: Int @pk\n  status: Enum(started, ended)\n}\n"
      "usecase Start \"S\"\nusecase End \"E\"\nevent Started \"S\"\nevent Ended \"E\"\n"
      "creates(Start, Rental)\nraises(Start, Started)\nraises(End, Ended)\n"
      "transitions(Bike.status, Started, docked -> rented)\ntransitions(Bike.status, Ended, rented -> docked)\n"
      "transitions(Rental.status, Ended, started -> ended)\nrelate(Rental, Bike, N:1)\n"
      "when(Bike, status == rented).has(Rental, status == started)\n";
  // A bike rented a second time takes a rental beyond the one held, and
  // only such a bike is scrapped, with its rentals; only once a bike is
  // scrapped may a rental be lost. A bike added in its slot and rented
  // again with the held rental, which is then lost, breaks the rule.
  const std::string scrapped =
      "entity Depot \"D\" {\n  id: Int @pk\n  status: Enum(closed, open)\n}\n"
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(fresh, rented, docked, again)\n}\n"
      "entity Rental \"R\" {\n  id: Int @pk\n  status: Enum(started, ended, lost)\n}\n"
      "usecase Add \"A\"\nusecase Start \"S\"\nusecase End \"E\"\nusecase Scrap \"X\"\nusecase Lose \"L\"\n"
      "event Started \"S\"\nevent Ended \"E\"\nevent Scrapped \"X\"\nevent Lost \"L\"\n"
      "creates(Add, Bike)\ncreates(Start, Rental)\nraises(Start, Started)\nraises(End, Ended)\n"
      "deletes(Scrap, Bike)\nraises(Scrap, Scrapped)\nupdates(Lose, Depot)\nraises(Lose, Lost)\n"
      "transitions(Bike.status, Started, fresh -> rented)\ntransitions(Bike.status, Started, docked -> again)\n"
      "transitions(Bike.status, Ended, rented -> docked)\ntransitions(Rental.status, Ended, started -> ended)\n"
      "transitions(Bike.status, Scrapped, again -> docked)\ntransitions(Depot.status, Scrapped, closed -> open)\n"
      "transitions(Rental.status, Lost, started -> lost)\ntransitions(Depot.status, Lost, open -> open)\n"
      "relate(Rental, Bike, N:1).on_delete(cascade)\n"
      "when(Bike, status == rented).has(Rental, status == started)\n";
  // With one row of each, a bike is rented a second time only with a
  // rental beyond the one held.
  const testing::PlainLimits one_row = {200000, 1};
  const VerdictCase cases[] = {
      {"a bike rented again once both rentals held are made takes a rental beyond those held: it is asked nothing",
       rentals, {V::Holds}},
      {"nor is a none(...) asked of it, which its first rental, ended, would break",
       rentals + "when(Bike, status == rented).none(Rental, status == ended)\n", {V::Holds, V::Holds}, one_row},
      {"a bike added in the slot of one a rental beyond those held belonged to is another bike, and is asked again",
       scrapped, {V::Violated}, one_row},
  };
  for (const VerdictCase& c : cases) expect_verdicts(c);
}

// A rule's `.along(...)` path relates its rows through rows of every entity
// on it: each two neighbours through the one relation that joins them, a
// place of an entity the rule does not bind being some made row of it, each
// place its own. A pair no relation joins says nothing of which rows: the
// rule then asks of every combination of its rows.
TEST(PlainExplorer, ReadsAPathThroughOtherEntities) {
  using V = testing::PlainVerdict;
  // Pick joins a courier and an order by the delivery it makes of both, and
  // Deliver moves the three on together; two couriers, two orders.
  const std::string deliveries =
      "entity Courier \"C\" {\n  id: Int @pk\n  status: Enum(idle, busy, done)\n}\n"
      "entity Order \"O\" {\n  id: Int @pk\n  status: Enum(placed, taken, delivered)\n}\n"
      "entity Delivery \"D\" {\n  id: Int @pk\n  status: Enum(open, closed)\n}\n"
      "usecase Hire \"H\"\nusecase Place \"P\"\nusecase Pick \"K\"\nusecase Deliver \"V\"\n"
      "event Picked \"K\"\nevent Delivered \"V\"\n"
      "creates(Hire, Courier)\ncreates(Place, Order)\ncreates(Pick, Delivery)\nraises(Pick, Picked)\n"
      "updates(Deliver, Delivery)\nraises(Deliver, Delivered)\n"
      "transitions(Courier.status, Picked, idle -> busy)\ntransitions(Order.status, Picked, placed -> taken)\n"
      "transitions(Courier.status, Delivered, busy -> done)\ntransitions(Order.status, Delivered, taken -> delivered)\n"
      "transitions(Delivery.status, Delivered, open -> closed)\n";
  const std::string joined = "relate(Delivery, Courier, N:1)\nrelate(Delivery, Order, 1:1)\n";
  const std::string rule = "invariant(Courier, Order).when(Courier.status == busy).then(Order.status == taken)";
  const VerdictCase cases[] = {
      {"a busy courier's order, joined by its delivery, is taken", deliveries + joined + rule +
       ".along(Courier, Delivery, Order)\n", {V::Holds}},
      {"as the path is written backwards", deliveries + joined + rule + ".along(Order, Delivery, Courier)\n",
       {V::Holds}},
      {"an order no delivery joins to the busy courier is placed, or delivered by another",
       deliveries + joined + rule + "\n", {V::Violated}},
      {"a pair no relation joins says nothing of which rows", deliveries + "relate(Delivery, Courier, N:1)\n" + rule +
       ".along(Courier, Delivery, Order)\n", {V::Violated}},
      {"a longer path: the busy courier's own delivery, its order, and the delivery of that order",
       deliveries + joined + rule + ".along(Courier, Delivery, Order, Delivery, Courier)\n", {V::Holds}},
  };
  for (const VerdictCase& c : cases) expect_verdicts(c);
}

// An eventually or leads_to over two entities one relation joins asks of
// related rows only; over two joined by none, of every pair. It is read with
// two rows of each entity it names (one row of each for a property of one
// entity), and asks of the runs fair to each use case on each row it works
// on, whatever rows of other entities the step is on: a row whose use case
// stays possible is served while another loops, also where it is possible
// with one row of another entity or another in turn, but not a row it is
// possible for only now and then, nor one that loops through its own use
// cases, nor one that only a run left open would serve.
TEST(PlainExplorer, AsksRelatedRowsAndIsFairToEachRow) {
  using V = testing::PlainVerdict;
  const std::string payments =
      "entity Rental \"R\" {\n  id: Int @pk\n  status: Enum(open, paid)\n  ok: Bool @default(true)\n}\n"
      "entity Payment \"P\" {\n  id: Int @pk\n  status: Enum(pending, failed, captured)\n}\n"
      "usecase Rent \"R\"\nusecase Pay \"P\"\nusecase Fail \"F\"\nusecase Capture \"C\"\nevent Failed \"F\"\n"
      "event Captured \"C\"\ncreates(Rent, Rental)\ncreates(Pay, Payment)\nraises(Fail, Failed)\n"
      "raises(Capture, Captured)\ntransitions(Payment.status, Failed, pending -> failed)\n"
      "transitions(Payment.status, Captured, failed -> captured)\ntransitions(Rental.status, Captured, open -> paid)\n"
      "forbidden(Rental, Payment, Rental.ok == false, Payment.status == failed)\n"
      "property Settles leads_to(Payment.status == failed, Rental.status == paid)\n";
  // Bikes at docks: a property that names both is read with two bikes.
  const std::string bikes =
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(docked, broken, in_repair)\n}\n"
      "entity Dock \"D\" {\n  id: Int @pk\n  open: Bool @default(true)\n}\n"
      "usecase Break \"B\"\nusecase Start \"S\"\nusecase Finish \"F\"\nevent Broke \"B\"\nevent Started \"S\"\n"
      "event Finished \"F\"\nraises(Break, Broke)\nraises(Start, Started)\nraises(Finish, Finished)\n"
      "transitions(Bike.status, Broke, docked -> broken)\ntransitions(Bike.status, Started, broken -> in_repair)\n"
      "transitions(Bike.status, Finished, in_repair -> docked)\nrelate(Bike, Dock, N:1)\n";
  // Each run updates the bay it takes; where it moves its bike by
  // transitions alone, it may take a bay none of whose bikes can move, and
  // leave the bikes alone (the model leaves that open).
  const std::string loose_bays =
      "entity Bike \"B\" {\n  id: Int @pk\n  status: Enum(docked, broken, in_repair)\n}\n"
      "entity Bay \"Y\" {\n  id: Int @pk\n  status: Enum(free, busy)\n}\n"
      "usecase Break \"B\"\nusecase Start \"S\"\nusecase Finish \"F\"\nevent Broke \"B\"\nevent Started \"S\"\n"
      "event Finished \"F\"\nraises(Break, Broke)\nraises(Start, Started)\nraises(Finish, Finished)\n"
      "updates(Start, Bay)\nupdates(Finish, Bay)\n"
      "transitions(Bike.status, Broke, docked -> broken)\ntransitions(Bike.status, Started, broken -> in_repair)\n"
      "transitions(Bay.status, Started, free -> busy)\ntransitions(Bike.status, Finished, in_repair -> docked)\n"
      "transitions(Bay.status, Finished, busy -> free)\nwhen(Bike, status == in_repair).has(Bay, status == busy)\n";
  const std::string bays = loose_bays + "updates(Start, Bike)\nupdates(Finish, Bike)\n";
  const std::string served = "property Served leads_to(Bike.status == broken and Bay.status == free, Bike.status == docked)\n";
  const VerdictCase cases[] = {
      {"a failed payment leads to its own rental paid", payments + "relate(Payment, Rental, N:1)\n",
       {V::Holds, V::Holds}},
      {"with no relation, to every rental paid, one no payment is for too", payments, {V::Holds, V::Violated}},
      {"one bike waits broken while another is broken and repaired for ever: Start stays possible for it",
       bikes + "property Back leads_to(Bike.status == broken and Dock.open == true, Bike.status == docked)\n",
       {V::Holds}},
      {"a bike broken and fixed for ever: Start is possible for it only while it is broken",
       bikes + "usecase Fix \"X\"\nevent Fixed \"X\"\nraises(Fix, Fixed)\ntransitions(Bike.status, Fixed, broken -> docked)\n"
               "property Repaired eventually(Bike.status == in_repair and Dock.open == true)\n",
       {V::Violated}},
      {"a bike's own bay, a 1:1, stays free while the other bike loops", bays + "relate(Bike, Bay, 1:1)\n" + served,
       {V::Holds, V::Holds}},
      {"a bay two bikes share is free for the waiting one only now and then", bays + "relate(Bike, Bay, N:1)\n" + served,
       {V::Holds, V::Violated}},
      {"with no relation, the loop takes the bays in turn, each free only now and then, but some bay is free "
       "throughout: Start stays possible for the waiting bike, and is taken on it",
       bays + served, {V::Holds, V::Holds}},
      {"a bay taken by a run that moves none of its bikes is freed only by runs left open, which none is held to take",
       loose_bays + "relate(Bike, Bay, 1:1)\nproperty Back leads_to(Bike.status == broken, Bike.status == docked)\n",
       {V::Holds, V::Violated}},
  };
  for (const VerdictCase& c : cases) expect_verdicts(c);
}

// The rules a verdict names broken, held to the explorer: each must be a
// rule it finds broken, named as verify writes it, on one line and cut
// short where long; a verdict that names none names too few.
TEST_F(VerifyTruth, HoldsTheRulesNamedBrokenToTheExplorer) {
  std::string lit_long = "forbidden(Lamp, status == lit";
  while (lit_long.size() < 200) lit_long += ", status == lit";
  lit_long += ")";
  const std::string model = "entity Lamp \"Lamp\" {\n  id: Int @pk\n  status: Enum(off, dim, lit)\n}\n"
                            "usecase Light \"Light\"\nevent Lit \"Lit\"\nraises(Light, Lit)\n"
                            "transitions(Lamp.status, Lit, off -> lit)\n"
                            "forbidden(Lamp,\n          status == lit)\nforbidden(Lamp, status == dim)\n" +
                            lit_long + "\n";
  const testing::PlainExploration found = testing::explore_plain_meaning(model);
  ASSERT_EQ(found.rules.size(), 3u);
  const std::string cut = lit_long.substr(0, 160) + " \u2026";
  struct Case {
    const char* name;
    std::vector<std::string> named;
    bool right;
  };
  const Case cases[] = {
      {"the broken rule, its line break one space", {"forbidden(Lamp, status == lit)"}, true},
      {"a long broken rule cut short", {cut}, true},
      {"a holding rule", {"forbidden(Lamp, status == dim)"}, false},
      {"a holding rule beside the broken one", {"forbidden(Lamp, status == dim)", "forbidden(Lamp, status == lit)"},
       false},
      {"the rule as the module names it", {"Forbidden_Lamp_0"}, false},
      {"the rule with its line break", {"forbidden(Lamp,\n          status == lit)"}, false},
      {"no rule", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(misnamed_rules(c.named, found).empty(), c.right) << c.name;
}

// TLC on each input, a few at once, each JVM small and quick to start; none
// where TLC could not be started.
std::vector<std::optional<TlcRun>> run_tlc_on(const std::vector<TlcInput>& inputs) {
  std::vector<std::optional<TlcRun>> runs(inputs.size());
  const char* own = std::getenv("JAVA_TOOL_OPTIONS");
  const std::optional<std::string> before = own ? std::optional<std::string>(own) : std::nullopt;
  const std::string options = tlc_java_options("-Xmx256m -XX:TieredStopAtLevel=1");
  setenv("JAVA_TOOL_OPTIONS", options.substr(options.find('=') + 1).c_str(), 1);
  const std::string tlc = (kTlaTools / "tlc").string();
  run_parallel(
      inputs.size(),
      [&](size_t j) {
        Result<TlcRun> done = run_tlc_privately(tlc, inputs[j], std::chrono::seconds(300));
        if (done) runs[j] = std::move(*done);
      },
      tool_runs_at_once());
  if (before) setenv("JAVA_TOOL_OPTIONS", before->c_str(), 1);
  else unsetenv("JAVA_TOOL_OPTIONS");
  return runs;
}

// Each eventually and leads_to of the truth models gets one verdict three
// ways: from the explorer, from TLC on the module of its own cone (cut by
// use case, with the fairness of the use cases in it only), and from TLC on
// the whole module, every variable and use case in it, which checks every
// property of the model in one run. A cut that keeps a use case's fairness
// but not all of its steps, or drops a use case the property depends on,
// answers otherwise than the whole module and the explorer; so does a module
// whose fairness is not each use case's whole step. A whole module that is
// the cut module all the same runs once; a model whose one check is the
// property has `verify` run its cut module in VerifyAnswersAsTheModelSays,
// which holds it to the model's header as ExplorerFindsTheTruth holds the
// explorer, so that run is not made again here.
// A whole module of some of the properties: each is read with its own rows
// (two of each entity an eventually or leads_to over several entities
// names, one of every other), so the properties of one form share one.
struct WholeModule {
  std::string module;
  std::string cfg;
  std::vector<size_t> properties;  // into LivenessModel::properties
};

struct LivenessModel {
  const TruthModel* model;
  testing::PlainExploration plain;
  std::vector<WholeModule> whole;       // none where the cut is the whole
  TlaExport cut;
  std::vector<std::string> properties;  // the eventually and leads_to, as the module names them
  std::vector<size_t> cut_runs;         // the cut's runs of those properties, where not `verify`'s own
  std::vector<std::optional<TlcRun>> tlc = {};  // the whole modules, then the cut's runs
};

std::optional<LivenessModel> liveness_model(const TruthModel& model) {
  // The explorer takes its time over the others.
  if (model.expected == "refused" ||
      (model.text.find("eventually(") == std::string::npos && model.text.find("leads_to(") == std::string::npos))
    return std::nullopt;
  LivenessModel out{&model, testing::explore_plain_meaning(model.text), {}, {}, {}, {}};
  if (!out.plain.unsupported.empty() || !out.plain.complete) return std::nullopt;
  for (const testing::PlainRule& rule : out.plain.rules)
    if (rule.kind == testing::PlainRuleKind::Eventually || rule.kind == testing::PlainRuleKind::LeadsTo)
      out.properties.push_back(sanitize_tla_ident(rule.entity));
  if (out.properties.empty()) return std::nullopt;
  testing::BuiltModel built = testing::build_texts({{"m.trov", model.text}});
  const Model& built_model = built.build.model;
  out.cut = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0}, built_model,
                     EmitOptions{}, "Cut");
  for (const std::string& property : out.properties)
    for (size_t i = 0; i < out.cut.runs.size(); ++i)
      for (const TlaCheckName& check : out.cut.runs[i].checks)
        if (check.name == property) out.cut_runs.push_back(i);
  // The cut of a model with nothing to leave out is its whole module.
  const bool alone = out.cut.runs.size() == 1 && out.cut.runs.front().checks.size() == 1;
  const bool same = alone && out.cut.runs.front().module.find("\\* Left out: ") == std::string::npos;
  if (alone) out.cut_runs.clear();
  if (same) return out;
  // Each property's whole module in the form it is read with.
  const std::vector<EntityLifecycle> lifecycles = entity_lifecycles(built_model);
  std::vector<std::set<EntityKey>> forms;
  for (size_t p = 0; p < out.properties.size(); ++p) {
    std::set<EntityKey> related;
    for (uint32_t i = 0; i < built_model.temporal_properties.size(); ++i)
      if (sanitize_tla_ident(built_model.temporal_properties[i].id) == out.properties[p])
        related = tla_rule_related_entities(built_model, {RuleTable::Property, i});
    auto form = std::find(forms.begin(), forms.end(), related);
    if (form == forms.end()) {
      forms.push_back(related);
      std::vector<std::string> warnings;
      const TlaModel whole =
          related.empty() ? build_tla_model(built_model, lifecycles, true, warnings, TlaRows::One)
                          : build_tla_model(built_model, lifecycles, true, warnings, TlaRows::Related, &related);
      out.whole.push_back({render_tla_module("Whole", whole, warnings), "SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\n", {}});
      form = forms.end() - 1;
    }
    WholeModule& module = out.whole[static_cast<size_t>(form - forms.begin())];
    module.cfg += "PROPERTY " + out.properties[p] + "\n";
    module.properties.push_back(p);
  }
  return out;
}

TEST_P(VerifyTruthSlice, LivenessOnWholeAndCutModulesAsExplored) {
  TROVLET_NEEDS_TLC();
  std::vector<TruthModel> models = truth_models();
  std::vector<LivenessModel> live;
  for (const TruthModel* model : slice(models))
    if (std::optional<LivenessModel> found = liveness_model(*model)) live.push_back(std::move(*found));
  // Every run of every model: the whole module, then the cut's runs.
  std::vector<TlcInput> inputs;
  for (const LivenessModel& model : live) {
    for (const WholeModule& whole : model.whole) inputs.push_back({"Whole", whole.module, whole.cfg});
    for (size_t r : model.cut_runs) {
      const TlaRunExport& run = model.cut.runs[r];
      inputs.push_back({run.module_name, run.module, run.cfg});
    }
  }
  std::vector<std::optional<TlcRun>> done = run_tlc_on(inputs);
  for (size_t j = 0; LivenessModel& model : live)
    for (size_t i = 0; i < model.whole.size() + model.cut_runs.size(); ++i)
      model.tlc.push_back(std::move(done[j++]));

  for (const LivenessModel& model : live) {
    const std::string where = fmt::format("{} ({})", name_of(*model.model), model.model->why);
    std::vector<bool> broken(model.properties.size());
    for (size_t p = 0; p < model.properties.size(); ++p) {
      const testing::PlainRule* rule = nullptr;
      for (const testing::PlainRule& r : model.plain.rules)
        if ((r.kind == testing::PlainRuleKind::Eventually || r.kind == testing::PlainRuleKind::LeadsTo) &&
            sanitize_tla_ident(r.entity) == model.properties[p])
          rule = &r;
      ASSERT_NE(rule, nullptr);
      broken[p] = rule->verdict == testing::PlainVerdict::Violated;
      if (model.cut_runs.empty()) continue;
      ASSERT_EQ(model.cut_runs.size(), model.properties.size()) << where << ": each property runs alone";
      const std::optional<TlcRun>& run = model.tlc[model.whole.size() + p];
      ASSERT_TRUE(run && !run->timed_out) << where << ": " << model.properties[p];
      const TlcResult verdict = classify_tlc_run(*run);
      EXPECT_EQ(verdict == TlcResult::Counterexample, rule->verdict == testing::PlainVerdict::Violated)
          << where << ": " << rule->text << " is " << testing::plain_verdict_text(rule->verdict)
          << ", and TLC on its cut module says otherwise\n"
          << model.cut.runs[model.cut_runs[p]].module << run->output;
      EXPECT_NE(verdict, TlcResult::ToolError) << where << "\n" << run->output;
    }
    for (size_t w = 0; w < model.whole.size(); ++w) {
      const std::optional<TlcRun>& run = model.tlc[w];
      ASSERT_TRUE(run && !run->timed_out) << where << ": the whole module";
      const std::vector<size_t>& of = model.whole[w].properties;
      const bool any_broken = std::any_of(of.begin(), of.end(), [&](size_t p) { return broken[p]; });
      EXPECT_EQ(classify_tlc_run(*run), any_broken ? TlcResult::Counterexample : TlcResult::Ok)
          << where << ": TLC on the whole module\n" << model.whole[w].module << run->output;
    }
  }
  std::cout << "verify liveness: " << live.size() << " models, " << inputs.size() << " TLC runs\n";
}

// The looser module of each run of the truth models (TlaLooseRun), which
// leaves out what steps read of other rows, and the fairness of the use
// cases whose steps it changed: what holds in it must hold in the model.
// Where TLC finds every check of one holding, the explorer must find none
// of their rules broken; a counterexample in it says nothing, while a module
// TLC cannot run is wrong. `verify` makes one only for a run of more states
// than split_above, which no truth model's is: here every run that can
// leave something out has one.
struct LooseModel {
  const TruthModel* model;
  TlaExport cut;
  std::vector<size_t> runs;  // those with a looser module
  // Per run of `runs`, each check's rule as written, on one line; empty
  // for a check of no rule.
  std::vector<std::vector<std::string>> rules;
  std::vector<std::optional<TlcRun>> tlc = {};  // per run of `runs`
};

std::optional<LooseModel> loose_model(const TruthModel& model) {
  if (model.expected == "refused") return std::nullopt;
  const testing::BuiltModel built = testing::build_texts({{"m.trov", model.text}});
  LooseModel out{&model,
                 emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0},
                          built.build.model, EmitOptions{}, "Cut"),
                 {}, {}};
  for (size_t r = 0; r < out.cut.runs.size(); ++r) {
    if (!out.cut.runs[r].loose) continue;
    out.runs.push_back(r);
    std::vector<std::string>& rules = out.rules.emplace_back();
    for (const TlaCheckName& check : out.cut.runs[r].checks) {
      const std::optional<SourceSpan> span = check.rule ? built.build.model.rule_spans.find(*check.rule) : std::nullopt;
      rules.push_back(span ? one_line(built.sources.files[span->file].text().substr(span->start, span->end - span->start))
                           : "");
    }
  }
  if (out.runs.empty()) return std::nullopt;
  return out;
}

TEST_P(VerifyTruthSlice, LooseModulesHoldOnlyWhatTheModelHolds) {
  TROVLET_NEEDS_TLC();
  std::vector<TruthModel> models = truth_models();
  std::vector<LooseModel> loose;
  for (const TruthModel* model : slice(models))
    if (std::optional<LooseModel> found = loose_model(*model)) loose.push_back(std::move(*found));
  std::vector<TlcInput> inputs;
  for (const LooseModel& model : loose)
    for (size_t r : model.runs) {
      const TlaLooseRun& run = *model.cut.runs[r].loose;
      inputs.push_back({run.module_name, run.module, run.cfg});
    }
  std::vector<std::optional<TlcRun>> done = run_tlc_on(inputs);
  for (size_t j = 0; LooseModel& model : loose)
    for (size_t i = 0; i < model.runs.size(); ++i) model.tlc.push_back(std::move(done[j++]));

  size_t ok = 0;
  size_t counterexamples = 0;
  for (const LooseModel& model : loose) {
    const std::string where = fmt::format("{} ({})", name_of(*model.model), model.model->why);
    // A model whose header says it holds has every rule holding, as
    // ExplorerFindsTheTruth finds: the explorer runs only on the others.
    std::optional<testing::PlainExploration> plain;
    for (size_t i = 0; i < model.runs.size(); ++i) {
      const TlaLooseRun& run = *model.cut.runs[model.runs[i]].loose;
      const std::optional<TlcRun>& tlc = model.tlc[i];
      ASSERT_TRUE(tlc && !tlc->timed_out) << where << ": TLC gave no verdict on " << run.module_name;
      const TlcResult verdict = classify_tlc_run(*tlc);
      EXPECT_NE(verdict, TlcResult::ToolError) << where << ": TLC cannot run " << run.module_name << "\n"
                                               << run.module << tlc->output;
      if (verdict == TlcResult::Counterexample) ++counterexamples;
      if (verdict != TlcResult::Ok) continue;
      ++ok;
      if (model.model->truth == "holds") continue;
      if (!plain) plain = testing::explore_plain_meaning(model.model->text);
      if (!plain->unsupported.empty() || !plain->complete) break;
      std::string broken;
      for (const std::string& rule : model.rules[i]) {
        const std::vector<const testing::PlainRule*> found = rules_written_as(rule, *plain);
        if (found.empty()) broken += fmt::format("\n  no rule of the model: {}", rule.empty() ? "(none)" : rule);
        for (const testing::PlainRule* each : found)
          if (each->verdict == testing::PlainVerdict::Violated)
            broken += fmt::format("\n  {}\n    {}", each->text, each->witness);
      }
      EXPECT_TRUE(broken.empty()) << where << ": TLC holds every check of " << run.module_name
                                  << ", and the explorer finds otherwise:" << broken << "\n"
                                  << run.module << tlc->output;
    }
  }
  std::cout << fmt::format("verify loose: {} models, {} loose runs, {} ok, {} counterexamples\n", loose.size(),
                           inputs.size(), ok, counterexamples);
}

TEST_P(VerifyTruthSlice, VerifyAnswersAsTheModelSays) {
  TROVLET_NEEDS_TLC();
  std::vector<TruthModel> models = truth_models();
  const std::vector<TruthModel*> chosen = slice(models);
  run_verify(chosen, dir_);
  size_t alike = 0;
  for (const TruthModel* model : chosen) {
    const std::string where = fmt::format("{} ({})", name_of(*model), model->why);
    EXPECT_FALSE(model->truth == "violated" && model->answer == "ok")
        << where << ": verify says OK where the model breaks its rule\n"
        << model->output;
    EXPECT_EQ(model->answer, model->expected) << where << "\n" << model->output;
    for (const std::string& usecase : never_ran_beside_verdicts(model->output))
      EXPECT_TRUE(std::find(model->never_runs.begin(), model->never_runs.end(), usecase) != model->never_runs.end())
          << where << ": a verdict names " << usecase << " as never run in its rule's run, and `// never runs:` "
          << "does not\n"
          << model->output;
    if (model->answer == "ok") {
      EXPECT_EQ(never_ran(model->output), model->never_runs)
          << where << ": the use cases the OK names as never run are not the ones `// never runs:` names\n"
          << model->output;
    }
    if (model->answer == "violated") {
      const std::string wrong =
          misnamed_rules(rules_named_broken(model->output), testing::explore_plain_meaning(model->text));
      EXPECT_TRUE(wrong.empty()) << where << ": the verdict names its rules wrongly" << wrong << "\n" << model->output;
    }
    // No module of ours gives TLC cause to warn: a formula that names a
    // variable UNCHANGED after a conjunct before it changed the variable
    // (as the idle check of an after-assertion did, with its frame last)
    // makes TLC warn.
    EXPECT_TRUE(model->answer == "refused" || !model->tlc_outputs.empty()) << where << ": no TLC output kept";
    for (const auto& [file, text] : model->tlc_outputs) {
      const size_t warned = text.find("was changed while it is specified as UNCHANGED");
      EXPECT_EQ(warned, std::string::npos)
          << where << ": TLC warns in " << file << ":\n" << text.substr(text.rfind('\n', warned) + 1, 400);
      alike += file.ends_with("_symmetric.tlc.out");
    }
    // Where a run's rows are alike (TROVLET_SYMMETRY_ABOVE=0 tries that on
    // every run that can have it), TLC takes that module as it is written:
    // no run falls back to its own module for want of it.
    EXPECT_EQ(model->output.find("the run's module with rows alike"), std::string::npos) << where << "\n"
                                                                                          << model->output;
  }
  std::cout << "verify truth: " << chosen.size() << " models, " << alike << " runs with rows alike\n";
}

}  // namespace
}  // namespace trovlet
