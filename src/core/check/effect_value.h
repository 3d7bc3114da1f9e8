#pragma once
// Effect values: typing a value text for one column, and deciding whether
// one comparison of a single-entity condition is a value atom
// `column == value`.

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/column_def.h"
#include "core/model/element_records.h"
#include "core/model/statement_records.h"

namespace trovlet {

// The value of `text` for `column`, or the error the caller reports at its
// own anchor. Appends nothing.
std::variant<EffectValue, DiagnosticKind> parse_effect_value(const ColumnDef& column, std::string_view text);

enum class EffectCheck : uint8_t {
  NotAValue,  // the caller types the comparison as a comparison instead
  Reported,   // an error was appended; the comparison is done with
  Value,      // `atom` holds the value atom
};

struct EffectValueOutcome {
  EffectCheck outcome = EffectCheck::NotAValue;
  ValueAtom atom;
};

// Whether `comparison` assigns a value to a column of `entity`, and if so
// that value typed; errors are anchored at the comparison.
EffectValueOutcome check_effect_value(const EntityRecord& entity, const Compare& comparison, uint32_t file,
                                      Diagnostics& diagnostics);

}  // namespace trovlet
