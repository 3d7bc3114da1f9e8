/*
 * Turns a JsonValue tree into text by appending to a caller's string. The pretty and compact
 * printers each recurse over arrays and objects and share one scalar writer, whose false result
 * tells them that the value still has to be laid out. Members are written in the iteration order
 * of the object's map, so equal trees give equal text. Floats are taken apart into digits and a
 * decimal exponent and put together again here, while keys and string values go through the same
 * escaping routine.
 */
#include "support/json/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace trovlet {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

template <class Integer>
void append_integer(std::string& out, Integer value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 24 bytes hold every 64-bit integer
  out.append(buffer, end);
}

// Lays out a positive finite float. std::to_chars in scientific form gives
// the shortest round-trip digits ("1.5e-06"); we take the digits and the
// exponent from it and place the decimal point ourselves.
void append_positive_float(std::string& out, double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 32 bytes hold the longest shortest form of a double
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t e_pos = text.find('e');
  // The digits without their point, and an exponent counted from just after the first digit:
  // 123456.789 gives the digits 123456789 and the exponent 5.
  std::string digits;
  for (char c : text.substr(0, e_pos))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // atoi accepts the sign and the leading zero of "-06", but it needs a terminated string, so the
  // view into the buffer is copied first.
  int exponent = std::atoi(std::string(text.substr(e_pos + 1)).c_str());
  const int n = static_cast<int>(digits.size());

  if (exponent >= -5 && exponent <= 15) {
    // For 0.0001 the exponent is -4 and the digits are "1": three zeros follow the point, then the
    // digit.
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else if (n > exponent + 1) {
      // The point falls inside the digits: 2.5 has exponent 0 and two digits, so one goes before
      // the point and one after it.
      out.append(digits, 0, static_cast<size_t>(exponent + 1));
      out += '.';
      out.append(digits, static_cast<size_t>(exponent + 1));
    } else {
      out += digits;
      // Here n is at most exponent + 1, so the count cannot go below zero. 100.0 has one digit and
      // exponent 2, and gets two zeros.
      out.append(static_cast<size_t>(exponent + 1 - n), '0');
      out += ".0";
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  append_integer(out, std::abs(exponent));
}

void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // signbit also sees the minus of -0.0, which a comparison with zero would miss. The sign has to
  // go out before fabs drops it.
  if (std::signbit(value)) out += '-';
  value = std::fabs(value);
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  append_positive_float(out, value);
}

void append_indent(std::string& out, size_t depth) { out.append(2 * depth, ' '); }

// Writes a scalar; false for arrays and objects, which the callers lay out.
bool append_scalar(std::string& out, const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null: out += "null"; return true;
    case JsonKind::Bool: out += value.as_bool() ? "true" : "false"; return true;
    case JsonKind::Int: append_integer(out, value.as_int()); return true;
    case JsonKind::Uint: append_integer(out, value.as_uint()); return true;
    case JsonKind::Float: append_float(out, value.as_float()); return true;
    case JsonKind::String: append_json_string(out, value.as_string()); return true;
    case JsonKind::Array:
    case JsonKind::Object: return false;
  }
  return false;
}

// The first line is not indented, since the caller has already placed it, perhaps after a key;
// `depth` affects only the lines below it.
void append_pretty(std::string& out, const JsonValue& value, size_t depth) {
  if (append_scalar(out, value)) return;
  if (value.kind() == JsonKind::Array) {
    const JsonArray& items = value.as_array();
    if (items.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
      // The comma goes in front of every element but the first, so none is left before the closing
      // bracket.
      out += i == 0 ? "\n" : ",\n";
      append_indent(out, depth + 1);
      append_pretty(out, items[i], depth + 1);
    }
    out += '\n';
    append_indent(out, depth);
    out += ']';
    return;
  }
  const JsonObject& members = value.as_object();
  if (members.empty()) {
    out += "{}";
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, member] : members) {
    out += first ? "\n" : ",\n";
    first = false;
    append_indent(out, depth + 1);
    append_json_string(out, key);
    out += ": ";
    append_pretty(out, member, depth + 1);
  }
  out += '\n';
  append_indent(out, depth);
  out += '}';
}

void append_compact(std::string& out, const JsonValue& value) {
  if (append_scalar(out, value)) return;
  if (value.kind() == JsonKind::Array) {
    out += '[';
    bool first = true;
    for (const JsonValue& item : value.as_array()) {
      if (!first) out += ',';
      first = false;
      append_compact(out, item);
    }
    out += ']';
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, member] : value.as_object()) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, key);
    out += ':';
    append_compact(out, member);
  }
  out += '}';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, the bytes of UTF-8 sequences are negative and would pass the test for
    // control characters below; as unsigned they are 0x80 or more.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      // Each continue moves the for loop on to the next character, skipping the code after the
      // switch that would write this one a second time.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (byte < 0x20) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string json_float_text(double value) {
  std::string out;
  append_float(out, value);
  return out;
}

void append_json_pretty(std::string& out, const JsonValue& value, size_t depth) { append_pretty(out, value, depth); }

std::string json_pretty_text(const JsonValue& value) {
  std::string out;
  append_pretty(out, value, 0);
  return out;
}

std::string json_document_text(const JsonValue& value) {
  std::string out = json_pretty_text(value);
  out += '\n';
  return out;
}

std::string json_compact_text(const JsonValue& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace trovlet
