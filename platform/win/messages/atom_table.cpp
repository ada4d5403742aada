/*
 * Hands out numbers for names from one process-wide table and maps them back. AddUserAtom returns
 * the existing atom or appends the name, FindUserAtom searches without adding, and UserAtomName
 * indexes by atom. Each holds the table's mutex while it looks and changes, so two threads adding
 * one name get one atom.
 */
#include "platform/win/messages/atom_table.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/fs/name_mapping.h"

namespace pl {
namespace {

constexpr ATOM kFirst = 0xC000;
constexpr size_t kCapacity = 0x10000 - kFirst;

struct NoCase {
  bool operator()(const std::u16string& a, const std::u16string& b) const { return CompareNamesNoCase(a, b) < 0; }
};

struct Table {
  std::mutex mutex;
  std::map<std::u16string, ATOM, NoCase> byName;
  std::vector<std::u16string> names;  // index = atom - kFirst
};

Table& Atoms() {
  // Allocated once and not freed, so calls made during static destruction still find it.
  static Table* table = new Table;
  return *table;
}

}  // namespace

ATOM AddUserAtom(std::u16string_view name) {
  if (name.empty() || name.size() > 255) return 0;
  Table& table = Atoms();
  std::lock_guard lock(table.mutex);
  auto it = table.byName.find(std::u16string(name));
  if (it != table.byName.end()) return it->second;
  if (table.names.size() >= kCapacity) return 0;
  // The next index gives the atom: with 3 names stored, 0xC000 + 3 = 0xC003.
  const ATOM atom = static_cast<ATOM>(kFirst + table.names.size());
  table.names.emplace_back(name);
  table.byName.emplace(std::u16string(name), atom);
  return atom;
}

ATOM FindUserAtom(std::u16string_view name) {
  Table& table = Atoms();
  std::lock_guard lock(table.mutex);
  auto it = table.byName.find(std::u16string(name));
  return it == table.byName.end() ? 0 : it->second;
}

std::u16string UserAtomName(ATOM atom) {
  Table& table = Atoms();
  std::lock_guard lock(table.mutex);
  if (atom < kFirst || static_cast<size_t>(atom - kFirst) >= table.names.size()) return {};
  return table.names[atom - kFirst];
}

}  // namespace pl
