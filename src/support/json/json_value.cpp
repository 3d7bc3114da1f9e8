/*
 * Gives checked access to the variant inside a JsonValue. Accessors and mutators go through one
 * helper that confirms the alternative before handing out a reference, so a value of the wrong
 * kind is not mistaken for an empty one. Object operations search with the string_view itself and
 * build a std::string key only when a member is added.
 */
#include "support/json/json_value.h"

#include "support/check.h"

namespace trovlet {

namespace {

// The alternative T of the value's variant, const when the variant is.
template <class T, class Variant>
auto& checked(Variant& variant, const char* what) {
  // get_if returns null on a mismatch instead of throwing, which lets the check below report the
  // caller's own text.
  auto* value = std::get_if<T>(&variant);
  TROVLET_CHECK(value != nullptr, what);
  return *value;
}

}  // namespace

JsonValue& JsonValue::set(std::string_view key, JsonValue value) {
  JsonObject& members = checked<JsonObject>(v_, "JSON member set on a non-object");
  auto it = members.find(key);
  if (it == members.end()) return members.emplace(std::string(key), std::move(value)).first->second;
  // Assigning inside the existing map node keeps earlier references to this member valid; they now
  // see the new value.
  it->second = std::move(value);
  return it->second;
}

JsonValue& JsonValue::member_or_insert(std::string_view key, JsonValue initial) {
  JsonObject& members = checked<JsonObject>(v_, "JSON member taken from a non-object");
  auto it = members.find(key);
  if (it == members.end()) it = members.emplace(std::string(key), std::move(initial)).first;
  return it->second;
}

const JsonValue* JsonValue::find(std::string_view key) const {
  const JsonObject& members = checked<JsonObject>(v_, "JSON member looked up in a non-object");
  auto it = members.find(key);
  // An absent key is an ordinary answer here, unlike a non-object, which fails the check above.
  return it == members.end() ? nullptr : &it->second;
}

void JsonValue::push(JsonValue value) {
  checked<JsonArray>(v_, "JSON element pushed onto a non-array").push_back(std::move(value));
}

bool JsonValue::as_bool() const { return checked<bool>(v_, "not a JSON boolean"); }
int64_t JsonValue::as_int() const { return checked<int64_t>(v_, "not a JSON signed integer"); }
uint64_t JsonValue::as_uint() const { return checked<uint64_t>(v_, "not a JSON unsigned integer"); }
double JsonValue::as_float() const { return checked<double>(v_, "not a JSON float"); }
const std::string& JsonValue::as_string() const { return checked<std::string>(v_, "not a JSON string"); }
const JsonArray& JsonValue::as_array() const { return checked<JsonArray>(v_, "not a JSON array"); }
const JsonObject& JsonValue::as_object() const { return checked<JsonObject>(v_, "not a JSON object"); }

}  // namespace trovlet
