/*
 * Stores texts and parsed items by language and picks one version at lookup. SetString and Put
 * file what they get under the current parse language, so SetParseLanguage has to come before
 * them. FindString and Find hand ChooseVersion the languages at hand, and it returns the first
 * version that holds something. Diagnostics gather in the bundle until ReportDiagnostics prints
 * them, after which AddLateDiagnostics prints its lines at once. Those two share one mutex, and
 * the file cache of FileContent has its own.
 */
#include "platform/res/resource_bundle.h"

#include <cstdio>

#include "platform/fs/name_mapping.h"
#include "platform/text/locale.h"

namespace pl {

bool ResourceId::operator<(const ResourceId& other) const {
  // Numbers sort before names. Names that CompareNamesNoCase ranks equal are one key in the item
  // map.
  if (name.empty() != other.name.empty()) return name.empty();
  if (name.empty()) return number < other.number;
  return CompareNamesNoCase(name, other.name) < 0;
}

namespace {

constexpr LANGID kNeutral = 0;
constexpr LANGID kEnglishUnitedStates = 0x0409;

// The system loader's order of preference over the languages a resource
// exists in.
template <typename Versions, typename Lookup>
auto ChooseVersion(const Versions& versions, LANGID wanted, Lookup lookup) -> decltype(lookup(versions.begin())) {
  auto exact = versions.find(wanted);
  if (exact != versions.end()) {
    // A string table can exist in the wanted language and still lack the id, so a null from lookup
    // moves on to the next choice instead of ending the search.
    if (auto found = lookup(exact)) return found;
  }
  for (auto it = versions.begin(); it != versions.end(); ++it) {
    // With 0x0807 wanted, 0x0407 matches because both have the primary language 0x07. The map is
    // sorted, so the lowest LANGID of several matches is tried first.
    if (it->first != kNeutral && PRIMARYLANGID(it->first) == PRIMARYLANGID(wanted)) {
      if (auto found = lookup(it)) return found;
    }
  }
  for (LANGID fallback : {kNeutral, kEnglishUnitedStates}) {
    auto it = versions.find(fallback);
    if (it != versions.end()) {
      if (auto found = lookup(it)) return found;
    }
  }
  for (auto it = versions.begin(); it != versions.end(); ++it) {
    if (auto found = lookup(it)) return found;
  }
  return nullptr;
}

}  // namespace

const std::u16string* ResourceBundle::FindString(UINT id) const {
  // With a single table the last loop of ChooseVersion reaches it whatever was wanted, so the
  // system need not be asked.
  return FindString(id, strings_.size() > 1 ? GetUserDefaultUILanguage() : kNeutral);
}

const std::u16string* ResourceBundle::FindString(UINT id, LANGID language) const {
  return ChooseVersion(strings_, language, [id](auto table) -> const std::u16string* {
    auto it = table->second.find(id);
    return it == table->second.end() ? nullptr : &it->second;
  });
}

bool ResourceBundle::SetString(UINT id, std::u16string text) {
  auto [it, added] = strings_[parseLanguage_].insert_or_assign(id, std::move(text));
  return added;
}

size_t ResourceBundle::StringCount() const {
  size_t count = 0;
  for (const auto& [language, table] : strings_) count += table.size();
  return count;
}

void ResourceBundle::Put(const std::u16string& type, const ResourceId& id, std::shared_ptr<const ResourceItem> item) {
  items_[type][id][parseLanguage_] = std::move(item);
}

const ResourceItem* ResourceBundle::Find(const std::u16string& type, const ResourceId& id) const {
  auto kind = items_.find(type);
  if (kind == items_.end()) return nullptr;
  auto it = kind->second.find(id);
  if (it == kind->second.end()) return nullptr;
  const ItemVersions& versions = it->second;
  const LANGID wanted = versions.size() > 1 ? GetUserDefaultUILanguage() : kNeutral;
  return ChooseVersion(versions, wanted, [](auto version) { return version->second.get(); });
}

namespace {

void Report(const std::string& line) { std::fprintf(stderr, "Quillory resources: %s\n", line.c_str()); }

}  // namespace

void ResourceBundle::ReportDiagnostics() {
  std::lock_guard lock(lateMutex_);
  for (const std::string& line : diagnostics_) Report(line);
  reporting_ = true;
}

const std::vector<BYTE>& ResourceBundle::FileContent(const std::string& path) const {
  std::lock_guard lock(filesMutex_);
  auto [it, added] = files_.try_emplace(path);
  // A file that could not be read stays cached as empty and is not tried again. Map nodes do not
  // move, so returned references outlast later insertions.
  if (!added) return it->second;
  std::vector<BYTE>& bytes = it->second;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    BYTE chunk[16384];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, f)) bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(f)) bytes.clear();
    std::fclose(f);
  }
  return bytes;
}

void ResourceBundle::AddLateDiagnostics(const std::vector<std::string>& lines) {
  std::lock_guard lock(lateMutex_);
  for (const std::string& line : lines) {
    if (reporting_) Report(line);
    diagnostics_.push_back(line);
  }
}

}  // namespace pl
