/*
 * Works out pixel limits and sizes for PlantUML's PNGs: a bound estimated from the diagram text,
 * the limit a user's setting amounts to, and the dimensions an image's header reports. The
 * functions share no state; each works from its argument alone.
 */
#include "cli/png_size_limit.h"

#include <algorithm>
#include <charconv>

namespace trovlet {

namespace {

constexpr std::int64_t kPixelsPerByte = 8;
constexpr std::int64_t kPixelsPerLine = 100;
// Past this a PNG of any height would not fit Java's image buffers anyway.
constexpr std::int64_t kLargestLimit = 1 << 16;

}  // namespace

int png_size_limit_for(std::string_view plantuml_text) {
  // The text after the last newline is a line too, so empty text counts as one: its bound of 100
  // is then raised to 4096.
  const auto lines = static_cast<std::int64_t>(std::count(plantuml_text.begin(), plantuml_text.end(), '\n')) + 1;
  const std::int64_t bound =
      kPixelsPerByte * static_cast<std::int64_t>(plantuml_text.size()) + kPixelsPerLine * lines;
  return static_cast<int>(std::clamp<std::int64_t>(bound, kPlantUmlDefaultLimit, kLargestLimit));
}

std::optional<int> user_png_size_limit(const char* setting) {
  if (setting == nullptr || *setting == '\0') return std::nullopt;
  const std::string_view text(setting);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no leading space and reports overflow as an error; the end check turns down
  // trailing text such as "px".
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return kPlantUmlDefaultLimit;
  return value;
}

std::optional<ImageSize> png_image_size(std::string_view png) {
  // The signature, then the IHDR chunk: length, type, width, height.
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") return std::nullopt;
  auto big_endian = [&](size_t at) {
    std::uint32_t value = 0;
    // Without the cast, a byte from 0x80 up could sign-extend over the bytes already shifted in.
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return ImageSize{big_endian(16), big_endian(20)};
}

}  // namespace trovlet
