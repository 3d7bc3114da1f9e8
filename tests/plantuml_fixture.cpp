/*
 * Fills the slot model, lists the commands that turn it into PlantUML text, and runs trovlet and
 * PlantUML as child processes. A test writes the filled model into its own directory, runs trovlet
 * there once for each listed output, then hands the resulting files to a single PlantUML run. The
 * functions share no state, only paths: the listed arguments are relative, so they work only from
 * the directory that holds the model and "puml/".
 */
#include "plantuml_fixture.h"

#include <cstdio>

#include "test_text.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// Every diagram kind has something to draw, the diff included (against a
// model of other labels), and every kind of element has a label slot.
constexpr const char* kSlotModel = R"(actor Customer "{L00}"
  description "{D}"
actor Merchandiser "{L01}"
extsystem PaymentProvider "{L02}"
system Storefront "{L03}"
  description "{D}"
entity Order "{L04}"
  description "{D}"
{
  id: Int @pk
  total: Money
  status: Enum(pending, paid) @default(pending)
}
entity Product "{L15}" {
  id: Int @pk
  name: String
}
usecase PlaceOrder "{L05}"
  description "{D}"
usecase PayOrder "{L06}"
screen CartScreen "{L07}"
api CreateOrder "{L08}"
  method POST
  path "/orders"
event OrderPlaced "{L09}"
event OrderPaid "{L10}"
buc Checkout "{L11}"
requirement Fast "{L12}"
concept Cart "{L13}"
permission Buy "{L14}"
quality Usable "{L16}"
location Store "{L17}"
timing Nightly "{L18}"
medium Web "{L19}"
variation Gift "{L20}"
condition Big "{L21}"
domain_object Basket "{L22}"
aggregate Orders "{L23}"
valueobject Price "{L24}"
business Retail "{L25}"
flow Happy "{L26}"
screen Receipt "{L27}"
api Refund "{L28}"
  method POST
  path "/refunds"

contains(Checkout, PlaceOrder)
contains(Checkout, PayOrder)
performs(Customer, PlaceOrder)
performs(Customer, PayOrder)
performs(Merchandiser, PlaceOrder)
displays(PayOrder, Receipt)
invokes(PayOrder, Refund)
uses(Customer, PaymentProvider)
owns(Storefront, Order)
owns(Storefront, Product)
contains(Storefront, CreateOrder)
invokes(PlaceOrder, CreateOrder)
displays(PlaceOrder, CartScreen)
creates(CreateOrder, Order)
creates(PlaceOrder, Order)
reads(PlaceOrder, Product)
reads(CreateOrder, Product)
raises(PlaceOrder, OrderPlaced)
raises(PayOrder, OrderPaid)
triggers(OrderPlaced, PayOrder)
updates(PayOrder, Order)
relate(Order, Product, N:1)
motivates(Fast, Checkout)
transitions(Order.status, OrderPaid, pending -> paid)
)";

}  // namespace

std::string plantuml_slot_model(const std::function<std::string(size_t)>& label, const std::string& description) {
  std::string text = kSlotModel;
  for (size_t i = 0; i < kPlantUmlLabelSlots; ++i) {
    char slot[16];
    // Two digits with a leading zero match the marks in the model: 7 gives "{L07}".
    std::snprintf(slot, sizeof slot, "{L%02zu}", i);
    // Each pass covers the labels already put in, so a label 3 that holds "{L07}" would have it
    // filled in turn.
    text = replace_all(text, slot, label(i));
  }
  // Descriptions go in last, so a "{L07}" inside one stays as written, but a "{D}" inside a label
  // is replaced.
  return replace_all(text, "{D}", description);
}

std::vector<PlantUmlOutput> plantuml_outputs(const std::string& prefix, const std::string& model,
                                             const std::string& base) {
  std::vector<PlantUmlOutput> outputs;
  for (const std::string kind : {"trov", "boundaryless-graph", "er", "state", "sequence", "event-flow", "business-area",
                                 "technical-area", "diff"})
    outputs.push_back({prefix + kind, {"diagram", "--kind", kind, "-o", "puml/" + prefix + kind, model}});
  // Relies on "diff" being the last kind in the list above; another kind placed after it would get
  // the base instead.
  outputs.back().args.insert(outputs.back().args.end(), {"--diff-base", base});
  // The hostile-text test looks for "notes" in a name to decide whether descriptions must be
  // drawn, so keep that word here and in the next name.
  outputs.push_back({prefix + "trov-notes", {"diagram", "--show-description", "-o", "puml/" + prefix + "trov-notes", model}});
  outputs.push_back({prefix + "boundaryless-notes",
                     {"diagram", "--kind", "boundaryless-graph", "--show-description", "-o",
                      "puml/" + prefix + "boundaryless-notes", model}});
  outputs.push_back(
      {prefix + "plantuml-er", {"export", "--kind", "plantuml-er", "-o", "puml/" + prefix + "plantuml-er.puml", model}});
  return outputs;
}

ProcessOutput run_trovlet(const fs::path& dir, std::vector<std::string> args, std::vector<std::string> env) {
  ProcessRequest request;
  request.program = TROVLET_BIN;
  request.args = std::move(args);
  request.cwd = dir;
  request.env = std::move(env);
  Result<ProcessOutput> run = run_process(request);
  // A failed start becomes status -1 with its message, so a caller's check for status 0 reports
  // it.
  if (!run.ok()) return ProcessOutput{-1, false, {}, run.error().message()};
  return *run;
}

std::optional<ProcessOutput> run_plantuml(const std::vector<std::string>& flags, const std::vector<fs::path>& files,
                                          const fs::path& out_dir, std::vector<std::string> env) {
  std::optional<fs::path> java = find_on_path("java");
  if (!java || !fs::exists(kPlantumlJar)) return std::nullopt;
  ProcessRequest request;
  request.program = *java;
  request.args = {"-Djava.awt.headless=true", "-jar", kPlantumlJar.string()};
  // Java hands whatever follows the jar to PlantUML, so the flags must come after it.
  request.args.insert(request.args.end(), flags.begin(), flags.end());
  // PlantUML resolves a relative -o against each input file's directory, so pass an absolute
  // out_dir.
  request.args.insert(request.args.end(), {"-charset", "UTF-8", "-o", out_dir.string()});
  for (const fs::path& file : files) request.args.push_back(file.string());
  // The parent, because out_dir itself need not exist yet.
  request.cwd = out_dir.parent_path();
  request.env = std::move(env);
  Result<ProcessOutput> run = run_process(request);
  // Unlike the absent result above, which makes tests skip, this one makes their status check
  // fail.
  if (!run.ok()) return ProcessOutput{-1, false, {}, run.error().message()};
  return *run;
}

}  // namespace trovlet
