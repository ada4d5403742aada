/*
 * Turns the symbol names scripts use into resource ids. The list in resource_symbols.def expands
 * into a constant table, and a copy sorted on first use serves the lookups. Sort and search go
 * through the same caseless comparison and must keep doing so, since a search by another order
 * would miss names.
 */
#include "script/api/application/environment/resource_symbols.h"

#include <algorithm>
#include <vector>

namespace {

constexpr ResourceSymbol kSymbols[] = {
#define RESOURCE_SYMBOL(name, id) {u## #name, id},
#include "resources/resource_symbols.def"
#undef RESOURCE_SYMBOL
};

int CompareNoCase(const char16_t* a, const char16_t* b) { return CString(a).CompareNoCase(b); }

}  // namespace

std::span<const ResourceSymbol> ResourceSymbolTable() {
  static const std::vector<ResourceSymbol> sorted = [] {
    std::vector<ResourceSymbol> rows(std::begin(kSymbols), std::end(kSymbols));
    std::sort(rows.begin(), rows.end(),
              [](const ResourceSymbol& a, const ResourceSymbol& b) { return CompareNoCase(a.name, b.name) < 0; });
    return rows;
  }();
  return sorted;
}

int LookupResourceSymbol(const CString& name) {
  const std::span<const ResourceSymbol> table = ResourceSymbolTable();
  size_t low = 0, high = table.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = CompareNoCase(table[middle].name, name.GetString());
    if (order == 0) return table[middle].id;
    // A negative order means the middle name sorts before the wanted one.
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}
