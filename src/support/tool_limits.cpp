/*
 * Turns environment settings into bounds for external tools, or into an error that quotes the
 * refused text. Both parsers give a default for an unset or empty setting, leave the digits to one
 * strict helper and then check the lower bound themselves. The PlantUML reader checks time before
 * heap, so when both are bad only the time is reported.
 */
#include "support/tool_limits.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "support/utf8.h"

namespace trovlet {

namespace {

constexpr std::int64_t kLongestSeconds = 7 * 24 * 3600;
constexpr std::int64_t kSmallestHeapMib = 16;
constexpr std::int64_t kLargestHeapMib = 1024 * 1024;

// The whole number that is all of `digits`, when it is at most `most`.
std::optional<std::int64_t> whole_number(std::string_view digits, std::int64_t most) {
  // `from_chars` would accept a minus sign, so signs are refused first; the empty check must
  // precede `front()`.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses trailing characters: `10s` stops at `s`. A number too large for 64 bits
  // sets the error instead.
  if (error != std::errc() || end != digits.data() + digits.size() || value > most) return std::nullopt;
  return value;
}

}  // namespace

Result<std::chrono::seconds> parse_time_limit(std::string_view variable, const char* setting,
                                              std::chrono::seconds fallback) {
  if (setting == nullptr || *setting == '\0') return fallback;
  std::optional<std::int64_t> seconds = whole_number(setting, kLongestSeconds);
  if (!seconds || *seconds < 1)
    return Error(fmt::format("{} must be a whole number of seconds from 1 to {}, not `{}`", variable,
                             kLongestSeconds, utf8_lossy(setting)));
  return std::chrono::seconds(*seconds);
}

Result<int> parse_heap_limit(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kDefaultPlantUmlHeapMib;
  std::string_view text(setting);
  std::int64_t unit = 1;
  if (text.back() == 'g' || text.back() == 'G') unit = 1024;
  // A lone `g` or `m` leaves no digits, which `whole_number` refuses.
  if (unit > 1 || text.back() == 'm' || text.back() == 'M') text.remove_suffix(1);
  std::optional<std::int64_t> amount = whole_number(text, kLargestHeapMib);
  // `2g` gives 2 * 1024 = 2048. The amount alone is already capped at 1048576, so the product
  // cannot overflow 64 bits.
  if (!amount || *amount * unit < kSmallestHeapMib || *amount * unit > kLargestHeapMib)
    return Error(fmt::format(
        "TROVLET_PLANTUML_HEAP must be a heap size from 16m to 1024g, such as 512m or 2g (a bare number is "
        "mebibytes), not `{}`",
        utf8_lossy(setting)));
  return static_cast<int>(*amount * unit);
}

Result<PlantUmlLimits> plantuml_limits_from_environment() {
  Result<std::chrono::seconds> time =
      parse_time_limit("TROVLET_PLANTUML_TIMEOUT", std::getenv("TROVLET_PLANTUML_TIMEOUT"), kDefaultPlantUmlTimeout);
  if (!time) return std::move(time).error();
  Result<int> heap = parse_heap_limit(std::getenv("TROVLET_PLANTUML_HEAP"));
  if (!heap) return std::move(heap).error();
  return PlantUmlLimits{*time, *heap};
}

Result<std::chrono::seconds> tlc_time_limit_from_environment() {
  return parse_time_limit("TROVLET_TLC_TIMEOUT", std::getenv("TROVLET_TLC_TIMEOUT"), kDefaultTlcTimeout);
}

}  // namespace trovlet
