#pragma once
// Comparisons of one entity's columns as the module holds them. Where the
// columns are numbers, dates or strings the module holds the columns as
// integers (an order for numbers and dates, only equality for strings) and
// reads every comparison of them from those integers; two Bool columns it
// compares as they are. A comparison effect then constrains the columns it
// compares: the step may give them any values that make the comparison
// come out as the effect says. Only a comparison of columns it holds no
// common value for (an Enum against another column) becomes a proposition
// of its own, which every step that writes one of its columns may change.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

enum class TlaComparisonForm : uint8_t {
  Integers,     // the columns are integer variables
  Booleans,     // two Bool columns
  Enums,        // two Enum columns, compared by equality
  Proposition,  // a variable of its own
};

TlaComparisonForm tla_comparison_form(const EntityRecord& entity, const ComparisonProposition& comparison);
// The same for a column compared with another one, which may be another
// entity's, or (`right` none) with an integer or the clock.
TlaComparisonForm tla_comparison_form(const ColumnDef& left, const ColumnDef* right);

// The columns a comparison reads: its left one, and its right one if any.
std::vector<std::string> tla_compared_columns(const ComparisonProposition& comparison);

// A comparison effect of one step: the comparison comes out as `holds`.
struct TlaConstraint {
  const ComparisonProposition* comparison = nullptr;
  bool holds = false;

  friend bool operator==(const TlaConstraint& a, const TlaConstraint& b) {
    return a.holds == b.holds && *a.comparison == *b.comparison;
  }
};

// The value that stands for any integer of IntRange, among the values a
// variable may start with.
inline constexpr std::string_view kTlaAnyInteger = "IntRange";

// The values a step gives a variable outright: one, several it may leave,
// or (none listed, not `present`) any of its domain. An integer's may hold
// kTlaAnyInteger. `present`: some effect sets it present, any value but
// null.
struct TlaGivenValue {
  std::string variable;
  std::vector<std::string> values;
  bool present = false;
};

// What the comparison effects of one step do to the variables they
// compare: those variables take values from a set that the step's
// comparisons describe. The set is never empty: where no values of the
// domains satisfy them (effects that contradict each other, which the
// range's warning names; the range holds values for every other step at
// every clock value), any values are taken, since the model says the step
// happens.
class TlaConstrainedStep {
 public:
  // `given`: the values the same step gives variables outright. A variable
  // both given a value and compared may end with either: the value, or one
  // the comparisons allow. `present` alone is no value of its own but says
  // what the comparisons' value is: never null. Set present and to a value
  // too, it may end with any but null.
  TlaConstrainedStep(const TlaEntity& entity, const std::vector<TlaConstraint>& constraints,
                     const std::vector<TlaGivenValue>& given);

  bool empty() const { return variables_.empty(); }
  // The variables the step constrains, in the entity's variable order.
  const std::vector<const TlaVariable*>& variables() const { return variables_; }

  // The conjunct of an action: the constrained variables take their new
  // values ("x' = [x EXCEPT ![b] = v]" with a binder).
  std::string update(bool multi_instance, const std::string& binder) const;
  // The condition of Init that keeps a starting state's variables, each
  // already any value of its domain, to what the comparisons allow; the
  // clock starts at 0. With a binder, over the instance it names.
  std::string init_condition(bool multi_instance, const std::string& binder) const;
  // The warnings for the variables the step both gives a value and
  // compares, which may end with either (`action` names the step).
  void warn_either(const std::string& entity_id, std::string_view action, std::vector<std::string>& warnings) const;

 private:
  // The values the comparisons allow, as a formula over one term per
  // constrained variable; `now` is the clock's text.
  std::string allowed(const std::vector<std::string>& terms, std::string_view now) const;
  // "{v \in D: P}", over `v` or `v[1]`, `v[2]`, ...
  std::string allowed_set(std::string_view now) const;
  std::string domain() const;

  struct Compared {
    const ComparisonProposition* comparison;
    bool holds;
    size_t left;                  // index into variables_
    std::optional<size_t> right;  // index into variables_, for a column on the right
  };
  std::vector<const TlaVariable*> variables_;
  std::vector<Compared> compared_;
  // The values the step also gives some constrained variables.
  struct Given {
    size_t variable;  // index into variables_
    std::vector<std::string> values;
    bool present;
  };
  // What a variable given values may end with besides what the comparisons
  // allow, over its term: none for `present` alone, which is no value of
  // its own but narrows theirs; an empty text for any value at all.
  std::optional<std::string> alternative(const Given& given, const std::string& term) const;
  std::vector<Given> given_;
};

// The propositions a step moves without fixing them: those that compare a
// column in `written`, unless their variable is in `changed`.
std::vector<const TlaVariable*> tla_stirred_propositions(const TlaEntity& entity, const std::set<std::string>& written,
                                                         const std::set<std::string>& changed);

// The plain warnings that name where the module lets more happen than the
// model means: a comparison effect over two columns moves both, and a
// proposition may change in any step that writes one of its columns.
void tla_warn_comparison_approximations(const TlaEntity& entity,
                                        const std::vector<const ComparisonEffect*>& effects,
                                        std::vector<std::string>& warnings);

}  // namespace trovlet
