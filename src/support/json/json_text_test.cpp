/*
 * Compares the printed text of JsonValue trees with exact expected strings. Scalars are run
 * through both the pretty and the compact printer, nested trees check the line breaks and
 * indentation, and the last test covers member order together with the rules for replacing and
 * inserting members. Each test builds its own values and shares no state with the others.
 */
#include "support/json/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace trovlet {
namespace {

TEST(JsonText, ScalarsNumbersAndEscapes) {
  // The type of each literal selects the kind through the implicit constructors: 0 becomes a
  // signed integer and prints as "0", while 0.0 becomes a float and prints as "0.0".
  struct Case {
    JsonValue value;
    std::string text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 0.00001 and 1e-6, like 1e15 and 1e16, stand on either side of a border between fixed and
  // exponent form: the decimal exponents -5 and 15 are the last ones written in fixed form.
  const Case cases[] = {
      {JsonValue(), "null"},
      {true, "true"},
      {false, "false"},
      // Integers never carry a point or an exponent.
      {0, "0"},
      {-42, "-42"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
      // Floats: zero, integral values, the fixed range and the exponent form.
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.5, "2.5"},
      {100.0, "100.0"},
      {10.0, "10.0"},
      {0.5, "0.5"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-6, "1.5e-6"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1.5e20, "1.5e+20"},
      {123456.789, "123456.789"},
      {-3.25, "-3.25"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {inf, "null"},
      {-inf, "null"},
      {std::nan(""), "null"},
      // Strings: the named escapes, \u00xx for other controls, the rest as is.
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\t\n\x1b", R"("\t\n\u001b")"},
      {"\b\f\r", R"("\b\f\r")"},
      {std::string("\0\x1f", 2), R"("\u0000\u001f")"},
      {"a/b \x7f", "\"a/b \x7f\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
  };
  // A scalar has no layout, so both printers must give the same text.
  for (const Case& c : cases) {
    EXPECT_EQ(json_pretty_text(c.value), c.text) << c.text;
    EXPECT_EQ(json_compact_text(c.value), c.text) << c.text;
  }
}

TEST(JsonText, DocumentLayout) {
  JsonValue info = JsonValue::object();
  info.set("version", "0.1.0");
  info.set("title", "Trovlet API");
  JsonValue root = JsonValue::object();
  // "paths" is set before "info", yet "info" is expected first because the map orders the keys.
  root.set("paths", JsonValue::object());
  root.set("info", std::move(info));
  EXPECT_EQ(json_document_text(root),
            "{\n"
            "  \"info\": {\n"
            "    \"title\": \"Trovlet API\",\n"
            "    \"version\": \"0.1.0\"\n"
            "  },\n"
            "  \"paths\": {}\n"
            "}\n");

  EXPECT_EQ(json_document_text(JsonValue::object()), "{}\n");
  EXPECT_EQ(json_document_text(JsonValue::array()), "[]\n");

  // An array of one object holding an empty array, at depth 2.
  JsonValue requirement = JsonValue::object();
  requirement.set("bearer", JsonValue::array());
  JsonValue security = JsonValue::array();
  security.push(std::move(requirement));
  JsonValue operation = JsonValue::object();
  operation.set("security", std::move(security));
  JsonValue path = JsonValue::object();
  path.set("get", std::move(operation));
  EXPECT_EQ(json_pretty_text(path),
            "{\n"
            "  \"get\": {\n"
            "    \"security\": [\n"
            "      {\n"
            "        \"bearer\": []\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_EQ(json_compact_text(path), R"({"get":{"security":[{"bearer":[]}]}})");
}

TEST(JsonText, KeysInByteOrderAndReplacedInPlace) {
  JsonValue object = JsonValue::object();
  // The keys are set out of order. The two that part at their fourth byte, 0x65 against 0xC3, show
  // that bytes compare as unsigned: as a signed char 0xC3 would be negative and sort first. "x"
  // must also come before the longer keys it begins.
  for (const char* key : {"summary", "operationId", "description", "default", "204", "200", "$ref", "Zeta",
                          "x-trovlet-triggers-usecases", "x-trovlet-triggers-bucs", "x", "caf\xC3\xA9", "cafe"})
    object.set(key, 1);
  object.set("204", 2);
  EXPECT_EQ(json_compact_text(object),
            "{\"$ref\":1,\"200\":1,\"204\":2,\"Zeta\":1,\"cafe\":1,\"caf\xC3\xA9\":1,\"default\":1,"
            "\"description\":1,\"operationId\":1,\"summary\":1,\"x\":1,\"x-trovlet-triggers-bucs\":1,"
            "\"x-trovlet-triggers-usecases\":1}");

  JsonValue& slot = object.member_or_insert("nullable", false);
  EXPECT_FALSE(slot.as_bool());
  object.member_or_insert("nullable", true);  // present: left as it is
  EXPECT_FALSE(object.find("nullable")->as_bool());
  object.set("nullable", true);
  EXPECT_TRUE(object.find("nullable")->as_bool());
  // Thirteen keys from the loop and "nullable"; setting "204" and "nullable" again added no
  // member.
  EXPECT_EQ(object.as_object().size(), 14u);
  EXPECT_EQ(object.find("absent"), nullptr);
}

}  // namespace
}  // namespace trovlet
