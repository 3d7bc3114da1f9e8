#pragma once
// PlantUML cuts a PNG at PLANTUML_LIMIT_SIZE pixels in either direction,
// 4096 unless that variable says otherwise, and says nothing about it. When
// the user has not set it, the renderer passes a limit the diagram cannot
// reach; the diagram command warns when an image reaches the limit anyway.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovlet {

// PlantUML's limit when none is set.
inline constexpr int kPlantUmlDefaultLimit = 4096;

// A bound on either side of the picture drawn from this PlantUML text: at
// most every line of it in one row or one column, each as wide as eight
// pixels a byte plus a margin. PlantUML allocates the image at the size it
// draws, so a generous bound costs nothing; never below PlantUML's default.
int png_size_limit_for(std::string_view plantuml_text);

// The limit PlantUML works with: the environment's PLANTUML_LIMIT_SIZE when
// it is a positive number, PlantUML's default when it is set to anything
// else, and none when it is unset or empty (the renderer then passes its own).
std::optional<int> user_png_size_limit(const char* setting);

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Width and height from a PNG's header; none for bytes that are no PNG.
std::optional<ImageSize> png_image_size(std::string_view png);

}  // namespace trovlet
