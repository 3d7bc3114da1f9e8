/*
 * Pins the edges of the limits: both ends of the clamp and the sum between them, settings that
 * parse whole or not at all, and a PNG header one byte short.
 */
#include "cli/png_size_limit.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(PngSizeLimit, BoundGrowsWithTheTextFromPlantUmlsDefault) {
  EXPECT_EQ(png_size_limit_for(""), kPlantUmlDefaultLimit);
  EXPECT_EQ(png_size_limit_for("@startuml\nactor a\n@enduml\n"), kPlantUmlDefaultLimit);
  const std::string line = "usecase \"Use case with a long label\" as U1\n";
  std::string text;
  for (int i = 0; i < 100; ++i) text += line;
  // 100 lines of 43 bytes, and the empty line after the last newline: 34400 + 10100 = 44500,
  // between the two ends of the clamp.
  EXPECT_EQ(png_size_limit_for(text), 8 * static_cast<int>(text.size()) + 100 * 101);
  EXPECT_EQ(png_size_limit_for(std::string(1 << 20, 'x')), 1 << 16);
}

TEST(PngSizeLimit, UserSettingAsPlantUmlReadsIt) {
  struct Case {
    const char* setting;
    std::optional<int> limit;
  } cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt},  {"8192", 8192},  {"100", 100},
      {"big", 4096},           {" 8192", 4096},     {"8192px", 4096}, {"0", 4096},
  };
  for (const Case& c : cases) EXPECT_EQ(user_png_size_limit(c.setting), c.limit) << (c.setting ? c.setting : "unset");
}

TEST(PngSizeLimit, ReadsWidthAndHeightOffThePngHeader) {
  // The explicit length keeps the zero bytes, the first of which would end a plain literal. Width
  // is 0x0266 = 614, height 0x1000 = 4096.
  const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x66\0\0\x10\0", 24);
  std::optional<ImageSize> size = png_image_size(header + "rest");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 614u);
  EXPECT_EQ(size->height, 4096u);
  EXPECT_FALSE(png_image_size(header.substr(0, 23)).has_value());
  EXPECT_FALSE(png_image_size("<svg width=\"10\"></svg>").has_value());
}

}  // namespace
}  // namespace trovlet
