#pragma once
// JsonValue: the value tree of the JSON documents we write. Objects keep
// their members in the byte order of the keys, whatever order they were set
// in, so a document prints the same on every run.

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace trovlet {

enum class JsonKind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

class JsonValue;
using JsonArray = std::vector<JsonValue>;
// std::less<> on std::string compares the bytes as unsigned values, a prefix
// first: the key order every document relies on.
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

class JsonValue {
 public:
  JsonValue() = default;  // null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : v_(value) {}
  template <std::signed_integral T>
  JsonValue(T value) : v_(static_cast<int64_t>(value)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  JsonValue(T value) : v_(static_cast<uint64_t>(value)) {}
  JsonValue(double value) : v_(value) {}
  JsonValue(std::string value) : v_(std::move(value)) {}
  JsonValue(std::string_view value) : v_(std::string(value)) {}
  JsonValue(const char* value) : v_(std::string(value)) {}
  JsonValue(JsonArray items) : v_(std::move(items)) {}
  JsonValue(JsonObject members) : v_(std::move(members)) {}

  static JsonValue array() { return JsonValue(JsonArray{}); }
  static JsonValue object() { return JsonValue(JsonObject{}); }

  JsonKind kind() const { return static_cast<JsonKind>(v_.index()); }

  // Object only: sets the member, replacing the value of a key already
  // present (the key keeps its place). Returns the stored value.
  JsonValue& set(std::string_view key, JsonValue value);
  // Object only: the member under `key`, first added as `initial` when absent.
  JsonValue& member_or_insert(std::string_view key, JsonValue initial);
  // Object only: the member, or null when absent.
  const JsonValue* find(std::string_view key) const;

  // Array only: appends an element.
  void push(JsonValue value);

  // The payload of each kind; asking for another kind than the value's ends
  // the process.
  bool as_bool() const;
  int64_t as_int() const;
  uint64_t as_uint() const;
  double as_float() const;
  const std::string& as_string() const;
  const JsonArray& as_array() const;
  const JsonObject& as_object() const;

 private:
  // Alternatives in JsonKind order.
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, JsonArray, JsonObject> v_;
};

}  // namespace trovlet
