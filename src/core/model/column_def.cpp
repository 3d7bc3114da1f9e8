/*
 * Finds the position of an Enum column's variant by its text, exactly or ignoring ASCII case.
 * Short lists are scanned; longer ones go through an index that index_variants builds beforehand.
 * Without a usable index a lookup falls back to the scan, so the index affects cost, not the
 * answer.
 */
#include "core/model/column_def.h"

#include "support/ascii_case.h"

namespace trovlet {

namespace {

// Up to this many variants a lookup compares texts in order: most Enums
// have a handful, and a scan of them costs less than hashing the text.
constexpr size_t kVariantScanLimit = 16;

// The index when it is there and covers the variants as they are.
const ColumnDef::VariantPositions* index_of(const ColumnDef& column) {
  // Only the counts are compared: an index made for 100 variants is passed over once the column
  // has 101, but variants replaced in place need index_variants run again.
  const ColumnDef::VariantPositions* index = column.variant_positions.get();
  return index && index->count == column.column_type.variants.size() ? index : nullptr;
}

template <class Equal>
std::optional<size_t> scan(const std::vector<std::string>& variants, std::string_view text, Equal equal) {
  for (size_t i = 0; i < variants.size(); ++i)
    if (equal(variants[i], text)) return i;
  return std::nullopt;
}

}  // namespace

void index_variants(ColumnDef& column) {
  const std::vector<std::string>& variants = column.column_type.variants;
  if (column.column_type.kind != ColumnTypeKind::Enum || variants.size() <= kVariantScanLimit) return;
  auto index = std::make_shared<ColumnDef::VariantPositions>();
  index->count = variants.size();
  auto text_of = [&](uint32_t p) -> std::string_view { return variants[p]; };
  // Ascending order brings a variant in before its later repeats, since lookups must give the
  // first position.
  for (size_t i = 0; i < variants.size(); ++i) {
    index->exact.insert(static_cast<uint32_t>(i), variants[i], text_of);
    index->ignoring_case.insert(static_cast<uint32_t>(i), variants[i], text_of);
  }
  column.variant_positions = std::move(index);
}

std::optional<size_t> variant_position(const ColumnDef& column, std::string_view text) {
  const std::vector<std::string>& variants = column.column_type.variants;
  // Variants left on a column that is no longer an Enum must not match.
  if (column.column_type.kind != ColumnTypeKind::Enum) return std::nullopt;
  if (const ColumnDef::VariantPositions* index = index_of(column))
    return index->exact.find(text, [&](uint32_t p) -> std::string_view { return variants[p]; });
  return scan(variants, text, [](std::string_view a, std::string_view b) { return a == b; });
}

std::optional<size_t> variant_position_ignoring_case(const ColumnDef& column, std::string_view text) {
  const std::vector<std::string>& variants = column.column_type.variants;
  if (column.column_type.kind != ColumnTypeKind::Enum) return std::nullopt;
  // The callback reads this column's own variants, so copies can share one index.
  if (const ColumnDef::VariantPositions* index = index_of(column))
    return index->ignoring_case.find(text, [&](uint32_t p) -> std::string_view { return variants[p]; });
  return scan(variants, text, equal_ignoring_ascii_case);
}

}  // namespace trovlet
