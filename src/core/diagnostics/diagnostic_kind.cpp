/*
 * Builds diagnostics from a table of templates and turns them into text. The table is included
 * three times, each time with another meaning for DIAGNOSTIC: a compile-time check of the field
 * counts, the rows of kKinds, and the factory functions in `diag`. A factory stores its arguments
 * as strings in field order, and diagnostic_message later puts them into the template found by
 * tag.
 */
#include "core/diagnostics/diagnostic_kind.h"

#include <string>

#include "support/check.h"

namespace trovlet {

namespace {

// `Any` marks a kind whose severity the table does not fix; diagnostic_fixed_severity then returns
// nullopt.
enum class FixedSeverity : uint8_t { Error, Warning, Any };

struct KindInfo {
  DiagnosticTag tag;
  std::string_view name;
  FixedSeverity severity;
  size_t field_count;
  std::string_view message;
  std::string_view hint;
};

// Counts the names of a stringized field-name list such as "(a, b)".
constexpr size_t count_names(std::string_view list) {
  size_t commas = 0;
  bool any = false;
  for (char c : list) {
    if (c == ',') ++commas;
    else if (c != '(' && c != ')' && c != ' ') any = true;
  }
  // `(a, b)` has one comma and gives 2. `()` has no name in it and gives 0, not 1.
  return any ? commas + 1 : 0;
}

// One placeholder at `pos` of a template: "{}" or "{N}". Anything else,
// such as "{ id: Int @pk }", is literal text.
struct Placeholder {
  bool found = false;
  bool numbered = false;
  size_t number = 0;
  size_t length = 0;
};

constexpr Placeholder placeholder_at(std::string_view text, size_t pos) {
  Placeholder p;
  if (text[pos] != '{') return p;
  size_t i = pos + 1;
  size_t number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') number = number * 10 + static_cast<size_t>(text[i++] - '0');
  // Requiring the closing brace right after the digits is what keeps `{ id` literal. `{12}` passes
  // with number 12 and length 4.
  if (i >= text.size() || text[i] != '}') return p;
  p.found = true;
  p.numbered = i > pos + 1;
  p.number = number;
  p.length = i + 1 - pos;
  return p;
}

// Walks message then hint as one template; calls `on_text` for literal runs
// and `on_field` for each placeholder's field index.
template <class OnText, class OnField>
constexpr void walk_template(std::string_view message, std::string_view hint, OnText on_text, OnField on_field) {
  // Shared by both walks, so a bare `{}` in the hint carries on from the message. After a message
  // with two `{}`, the hint `{1} reads {}` uses fields 1 and 2, since a numbered placeholder also
  // moves the count.
  size_t next = 0;
  auto walk = [&](std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size();) {
      Placeholder p = placeholder_at(text, i);
      if (!p.found) {
        ++i;
        continue;
      }
      on_text(text.substr(run, i - run));
      size_t field = p.numbered ? p.number : next;
      next = field + 1;
      on_field(field);
      i += p.length;
      run = i;
    }
    on_text(text.substr(run));
  };
  walk(message);
  if (!hint.empty()) {
    on_text("\n  hint: ");
    walk(hint);
  }
}

// The number of fields a template refers to: its highest field index plus one.
constexpr size_t template_field_count(std::string_view message, std::string_view hint) {
  // A field may appear more than once: `{} {0}` refers to field 0 twice and gives 1.
  size_t count = 0;
  walk_template(message, hint, [](std::string_view) {}, [&](size_t field) {
    if (field + 1 > count) count = field + 1;
  });
  return count;
}

// Stops the build when a row's names and template differ in count, so a placeholder cannot index
// past the fields its factory fills.
#define DIAGNOSTIC(number, variant, factory, severity, params, names, message, hint)          \
  static_assert(count_names(#names) == template_field_count(message, hint),                  \
                #variant ": the field list and the template disagree");
#include "core/diagnostics/diagnostic_kind.def"

constexpr KindInfo kKinds[] = {
#define DIAGNOSTIC(number, variant, factory, severity, params, names, message, hint) \
  {DiagnosticTag::variant, #variant, FixedSeverity::severity, count_names(#names), message, hint},
#include "core/diagnostics/diagnostic_kind.def"
};

const KindInfo& info(DiagnosticTag tag) {
  for (const KindInfo& k : kKinds)
    if (k.tag == tag) return k;
  check_failed(__FILE__, __LINE__, "known tag", "diagnostic tag outside the table");
}

std::string to_field(std::string_view text) { return std::string(text); }
std::string to_field(uint64_t count) { return std::to_string(count); }
std::string to_field(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  return out;
}

// An empty argument list gives an empty vector, which suits templates without placeholders.
template <class... Fields>
std::vector<std::string> to_fields(const Fields&... fields) {
  return {to_field(fields)...};
}

}  // namespace

std::string_view severity_text(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

std::string_view diagnostic_tag_name(DiagnosticTag tag) { return info(tag).name; }

std::optional<Severity> diagnostic_fixed_severity(DiagnosticTag tag) {
  switch (info(tag).severity) {
    case FixedSeverity::Error: return Severity::Error;
    case FixedSeverity::Warning: return Severity::Warning;
    case FixedSeverity::Any: break;
  }
  return std::nullopt;
}

size_t diagnostic_field_count(DiagnosticTag tag) { return info(tag).field_count; }

std::string diagnostic_message(const DiagnosticKind& kind) {
  const KindInfo& k = info(kind.tag);
  // The fields are indexed without a bounds check below, so a kind built by hand with too few has
  // to be caught here.
  TROVLET_CHECK(kind.fields.size() == k.field_count, "diagnostic with a wrong field list");
  std::string out;
  walk_template(
      k.message, k.hint, [&](std::string_view text) { out += text; },
      [&](size_t field) { out += kind.fields[field]; });
  return out;
}

namespace diag {

// `params` and `names` carry their own parentheses, so they paste directly as the parameter list
// and as the arguments of to_fields.
#define DIAGNOSTIC(number, variant, factory, severity, params, names, message, hint) \
  DiagnosticKind factory params { return DiagnosticKind{DiagnosticTag::variant, to_fields names}; }
#include "core/diagnostics/diagnostic_kind.def"

}  // namespace diag

}  // namespace trovlet
