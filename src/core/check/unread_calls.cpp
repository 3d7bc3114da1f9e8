/*
 * Compares each chained call of a rule statement with the names its form reads, and pushes a
 * warning for each one that is not among them. A table keyed by RuleForm supplies both the names
 * and the hint's wording, so the two have to be changed together. It works from the syntax and the
 * form alone, so it can also run on a rule that could not be resolved.
 */
#include "core/check/unread_calls.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace trovlet {

namespace {

// What a form reads, and the hint's words for it. No form reads more than
// five calls.
struct FormReads {
  // Forms with fewer calls leave the remaining slots as empty views.
  std::array<std::string_view, 5> calls;
  std::string_view reads;
};

// The forms of `forbidden` and of `invariant` read different calls although the statement name is
// the same, so the choice is made by form and not by name.
FormReads form_reads(RuleForm form) {
  switch (form) {
    case RuleForm::EntityForbidden:
      return {{},
              "no chained call: write each condition after the entity, such as "
              "`forbidden(Order, status == paid, total > 0)`"};
    case RuleForm::CrossForbidden:
      return {{"along"},
              "only `.along(...)`: write each condition after the entities, such as "
              "`forbidden(Order, Customer, Order.status == paid, Customer.active == false)`"};
    case RuleForm::Required:
      return {{}, "no chained call: write each condition after the entity, such as `required(Order, total > 0)`"};
    case RuleForm::Exclusive:
      return {{},
              "no chained call: write each condition after the entity, such as "
              "`exclusive(Order, status == open, archived == true)`"};
    case RuleForm::EntityInvariant:
      return {{"when", "then"},
              "only `.when(...)` and `.then(...)`, such as "
              "`invariant(Order).when(status == paid).then(paid_at == present)`"};
    case RuleForm::CrossInvariant:
      return {{"when", "then", "has", "none", "along"},
              "only `.when(...)`, `.then(...)`, `.has(...)`, `.none(...)` and `.along(...)`"};
    case RuleForm::After:
      return {{"assert"}, "only `.assert(...)`, such as `after(PlaceOrder).assert(Order.status == placed)`"};
    case RuleForm::When:
      return {{"has", "none"},
              "only `.has(...)` and `.none(...)`, each with the conditions on the related row inside it, such "
              "as `.has(OrderLine, cancelled == false)`"};
  }
  // Reached only by a value without a case above. Its empty list would make each call warn, with
  // no words for what is read.
  return {};
}

bool is_forbidden(RuleForm form) { return form == RuleForm::EntityForbidden || form == RuleForm::CrossForbidden; }

}  // namespace

void warn_unread_calls(const Statement& statement, RuleForm form, uint32_t file, Diagnostics& diagnostics) {
  const FormReads reads = form_reads(form);
  for (const ChainedCall& call : statement.calls) {
    // An unused slot is empty, and a call always has a name.
    if (std::find(reads.calls.begin(), reads.calls.end(), call.name) != reads.calls.end()) continue;
    // The forms that do read `has` and `none` have already skipped them, so a quantifier here is
    // misplaced. In a forbidden rule it gets its own message.
    const bool quantifier = call.name == "has" || call.name == "none";
    DiagnosticKind kind = !quantifier          ? diag::chained_call_not_read(call.name, statement.name, reads.reads)
                          : is_forbidden(form) ? diag::forbidden_quantifier_not_read(call.name)
                                               : diag::quantifier_not_read(call.name);
    push_warning(file, diagnostics, call.span.start, call.span.end, std::move(kind));
  }
}

}  // namespace trovlet
