#include "emit/state_report/typescript_states.h"

#include <span>

#include "core/state/analyze.h"
#include "emit/state_report/state_texts.h"
#include "support/ascii_case.h"
#include "support/unique_names.h"

namespace trovlet {

namespace {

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

// The type of every input with patterns, in order; a name an earlier type
// holds already ("order_line" and "OrderLine", "_" and "Entity") gets the
// first free suffix "_2", "_3", ... after it.
std::vector<std::string> distinct_type_names(const std::vector<TypeScriptStateInput>& inputs) {
  std::vector<std::string> names(inputs.size());
  UniqueNames taken;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i].result->patterns.empty()) continue;
    names[i] = taken.claim(typescript_entity_type_name(inputs[i].result->entity_id));
  }
  return names;
}

// One alternative per pattern: "{ status: "open"; }" on one line without
// other properties, else one property a line, closed by "  }". Each
// property's text is made once per value code, not once per pattern.
void write_type(TextSink& sink, const TypeScriptStateInput& input, const std::string& type_name) {
  const StatePatternResult& result = *input.result;
  const PatternStore& store = result.store;
  sink.format("/** Reachable state variants for {}. */\nexport type {} =\n", result.entity_id, type_name);

  const std::string status = ts_property_name(input.status_column) + ": ";
  std::vector<std::string> status_texts;  // by code of the status axis
  if (input.status_axis) {
    for (const AbstractValue& value : store.codes[*input.status_axis].values)
      status_texts.push_back(status + ts_string_literal(abstract_value_plain_text(value)) + ";");
  } else {
    status_texts.push_back(status + ts_string_literal("_") + ";");
  }
  std::vector<std::vector<std::string>> fields(input.field_axes.size());  // [field][code]
  for (size_t f = 0; f < input.field_axes.size(); ++f) {
    const uint32_t axis = input.field_axes[f];
    const std::string name = "\n    " + ts_property_name(result.axes[axis].column) + ": ";
    for (const AbstractValue& value : store.codes[axis].values)
      fields[f].push_back(name + field_type_text(field_shape(value, input.present_types[axis])) + ";");
  }

  std::string out;
  for (size_t p = 0; p < result.patterns.size() && !sink.failed(); ++p) {
    const std::span<const uint64_t> words = pattern_words(store, p);
    out.assign(p == 0 ? "  " : "  | ");
    const uint32_t status_code = input.status_axis ? axis_code(store.codes[*input.status_axis], words) : 0;
    if (fields.empty()) {
      out += "{ ";
      out += status_texts[status_code];
      out += " }\n";
    } else {
      out += "{\n    ";
      out += status_texts[status_code];
      for (size_t f = 0; f < fields.size(); ++f) out += fields[f][axis_code(store.codes[input.field_axes[f]], words)];
      out += "\n  }\n";
    }
    sink.write(out);
  }
  sink.write(";\n");
}

}  // namespace

void write_typescript_states(TextSink& sink, const std::vector<TypeScriptStateInput>& inputs,
                             const std::optional<std::string>& only) {
  sink.write(kTypeScriptStatesBanner);
  const std::vector<std::string> names = distinct_type_names(inputs);
  bool written = false;
  for (size_t i = 0; i < inputs.size() && !sink.failed(); ++i) {
    if (inputs[i].result->patterns.empty() || (only && inputs[i].result->entity_id != *only)) continue;
    // One entity's types end at their last ";" line, without the empty line
    // that parts one entity's types from the next in the whole file.
    if (only && written) sink.put('\n');
    write_type(sink, inputs[i], names[i]);
    if (!only) sink.put('\n');
    written = true;
  }
}

std::string write_typescript_states(const std::vector<TypeScriptStateInput>& inputs) {
  StringSink sink;
  write_typescript_states(sink, inputs);
  return sink.take();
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

void export_typescript_states(TextSink& sink, const Model& model, const EmitOptions& options, uint64_t pattern_cap) {
  const std::vector<StatePatternResult> results =
      analyze_state_patterns(model, state_scope_buc_ids(options), pattern_cap);
  write_typescript_states(sink, typescript_state_shapes(model, results));
}

std::string export_typescript_states(const Model& model, const EmitOptions& options, uint64_t pattern_cap) {
  StringSink sink;
  export_typescript_states(sink, model, options, pattern_cap);
  return sink.take();
}

}  // namespace trovlet
