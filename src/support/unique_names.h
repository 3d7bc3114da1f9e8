#pragma once
// Names that must differ within one output (a schema name, a header cell, a
// generated identifier): the first to ask for a name gets it, every later
// one the first free "{name}_2", "{name}_3", ...

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace trovlet {

class UniqueNames {
 public:
  // Takes the name without handing it out; false when it was taken already.
  bool take(std::string_view name);
  bool taken(std::string_view name) const;
  // `base` when it is free, else the first free "{base}_2", "{base}_3", ...;
  // the result is taken from then on.
  std::string claim(std::string_view base);

 private:
  std::set<std::string, std::less<>> taken_;
  // Per base claimed before, the suffix to try next: every name below it is
  // taken (names are never given back), so no claim probes a name twice and
  // N claims of one base cost N probes, not N^2 / 2.
  std::map<std::string, size_t, std::less<>> next_suffix_;
};

}  // namespace trovlet
