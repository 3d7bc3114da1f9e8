#include "emit/state_report/typescript_states.h"

#include <fmt/format.h>

#include "core/state/analyze.h"
#include "emit/state_report/state_texts.h"

namespace trovlet {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A present value reads as the type of its column's SQL-ish type name.
std::string_view present_type_text(const std::optional<std::string>& type_text) {
  if (!type_text) return "unknown";
  const std::string& type = *type_text;
  if (type == "date" || type == "timestamp" || type == "timestamptz") return "Date";
  if (type == "json" || type == "jsonb") return "Record<string, unknown>";
  if (type == "money" || type == "decimal") return "number";
  return "string";
}

std::string field_type_text(const FieldShape& field) {
  switch (field.kind) {
    case FieldShapeKind::Literal: return ts_string_literal(field.literal);
    case FieldShapeKind::Bool: return "boolean";
    case FieldShapeKind::Null: return "null";
    case FieldShapeKind::Present: return std::string(present_type_text(field.type_text));
  }
  return "unknown";
}

// "{ status: "open"; }" on one line without other fields, else one
// property a line under the alternative, closed by "  }".
void append_object_type(std::string& out, const TypeScriptStateInput& input, const StateShape& shape) {
  const std::string status =
      fmt::format("{}: {};", ts_property_name(input.status_column), ts_string_literal(shape.status_text));
  if (shape.fields.empty()) {
    out += "{ " + status + " }";
    return;
  }
  out += "{\n    " + status;
  for (const auto& [column, field] : shape.fields)
    out += fmt::format("\n    {}: {};", ts_property_name(column), field_type_text(field));
  out += "\n  }";
}

}  // namespace

std::string write_typescript_states(const std::vector<TypeScriptStateInput>& inputs) {
  std::string out(kTypeScriptStatesBanner);
  for (const TypeScriptStateInput& input : inputs) {
    if (input.shapes.empty()) continue;
    out += fmt::format("/** Reachable state variants for {}. */\nexport type {} =\n", input.entity_id,
                       typescript_entity_type_name(input.entity_id));
    for (size_t i = 0; i < input.shapes.size(); ++i) {
      out += i == 0 ? "  " : "  | ";
      append_object_type(out, input, input.shapes[i]);
      out += '\n';
    }
    out += ";\n\n";
  }
  return out;
}

std::string ts_string_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string ts_property_name(std::string_view name) {
  bool identifier = !name.empty() && !is_ascii_digit(name.front());
  for (char c : name) identifier = identifier && (is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '$');
  return identifier ? std::string(name) : ts_string_literal(name);
}

std::string typescript_entity_type_name(std::string_view entity_id) {
  // Entity ids are ASCII identifiers, so upper-casing ASCII letters is the
  // whole case mapping they need.
  std::string name;
  bool word_start = true;
  for (char c : entity_id) {
    if (c == '-' || c == '_') {
      word_start = true;
      continue;
    }
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  if (name.empty()) return "Entity";
  // _2fa would give 2fa, which no TypeScript declaration can be named.
  if (is_ascii_digit(name.front())) name.insert(name.begin(), '_');
  return name;
}

std::string export_typescript_states(const Model& model, const EmitOptions& options, uint64_t pattern_cap) {
  return write_typescript_states(typescript_states_input(model, state_scope_buc_ids(options), pattern_cap));
}

}  // namespace trovlet
