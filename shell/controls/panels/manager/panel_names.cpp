/*
 * Translates panel names to ids and back. Built-in names are looked up in a fixed table; any other
 * name goes to a process-wide list of extension names, where the position in the list is the id.
 * Loading fills that list from the profile and saving writes it back. In between, entries are only
 * appended or flagged, because erasing or reordering one would shift the ids of those after it.
 */
#include "shell/controls/panels/manager/panel_names.h"

#include <vector>

#include "platform/reg/profile.h"
#include "shell/controls/panels/extension/extension_panels.h"

namespace {

struct NamedPanel {
  const char16_t* name;
  int id;
};

// Compared in this order; the first match wins.
constexpr NamedPanel kIdsByName[] = {
    {u"objects", 1},
    {u"properties", 4},
    {u"site", 32},
    {u"site files", 32},
    {u"site map", 32},
    {u"library", 2},
    {u"css styles", 3},
    {u"reference", 14},
    {u"html styles", 11},
    {u"behaviors", 151},
    {u"timelines", 7},
    {u"html", 6},
    {u"layers", 9},
    {u"frames", 8},
    {u"templates", 2},
    {u"server behaviors", 12},
    {u"server scripts", 12},
    {u"data sources", 13},
    {u"history", 10},
    {u"assets", 2},
    {u"server components", 43},
    {u"tag inspector", 151},
    {u"search", 20},
    {u"validation", 19},
    {u"reports", 18},
    {u"btc", 21},
    {u"linkchecker", 23},
    {u"snippets", 17},
    {u"tasks", 83},
};

// Holds one name per id, and so decides which of several names is reported back: "site files"
// gives 32, but 32 gives "site"; "behaviors" gives 151, but 151 gives "tag inspector".
constexpr NamedPanel kNamesById[] = {
    {u"objects", 1},
    {u"assets", 2},
    {u"css styles", 3},
    {u"properties", 4},
    {u"html", 6},
    {u"timelines", 7},
    {u"frames", 8},
    {u"layers", 9},
    {u"history", 10},
    {u"html styles", 11},
    {u"server scripts", 12},
    {u"data sources", 13},
    {u"reference", 14},
    {u"snippets", 17},
    {u"reports", 18},
    {u"validation", 19},
    {u"search", 20},
    {u"btc", 21},
    {u"linkchecker", 23},
    {u"site", 32},
    {u"server components", 43},
    {u"tasks", 83},
    {u"tag inspector", 151},
};

const char16_t kThirdPartyGroup[] = u"FloaterStates\\ThirdParty";

struct ExtensionEntry {
  CString name;
  // A removed entry keeps its slot, so the ids behind it do not move.
  bool removed = false;
};

std::vector<ExtensionEntry>& Registry() {
  static std::vector<ExtensionEntry> entries;
  return entries;
}

}  // namespace

int ExtensionPanelIdOfName(const CString& name) {
  const int dot = name.Find(u'.');
  const CString key = dot < 0 ? name : name.Left(dot);
  auto& entries = Registry();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name.CompareNoCase(key) == 0) return kFirstExtensionPanelId + static_cast<int>(i);
  }
  entries.push_back(ExtensionEntry{key});
  // The size already counts the new entry: the first one added gives 153 + 1 - 1 = 153.
  return kFirstExtensionPanelId + static_cast<int>(entries.size()) - 1;
}

CString ExtensionPanelNameOfId(int panelId) {
  const auto& entries = Registry();
  const int index = panelId - kFirstExtensionPanelId;
  // Ids below 153 give a negative index, and ids past the end have no entry; both give an empty
  // name, as a removed entry does.
  if (index < 0 || index >= static_cast<int>(entries.size()) || entries[index].removed) return CString();
  return entries[index].name;
}

void RemoveExtensionPanel(int panelId) {
  auto& entries = Registry();
  const int index = panelId - kFirstExtensionPanelId;
  if (index >= 0 && index < static_cast<int>(entries.size())) entries[index].removed = true;
}

int ExtensionPanelCount() { return static_cast<int>(Registry().size()); }

void LoadExtensionPanelRegistry() {
  const pl::Profile& profile = pl::AppProfile();
  auto& entries = Registry();
  // Names added and removals made since the last save are dropped here.
  entries.clear();
  const int count = static_cast<int>(profile.GetProfileInt(kThirdPartyGroup, u"NumFloaters", 0));
  for (int i = 1; i <= count; ++i) {
    CString entry;
    entry.Format(u"Floater%d", i);
    const CString name = profile.GetProfileString(kThirdPartyGroup, entry, u"");
    // An empty string marks a removed slot but still takes its place: with Floater1 empty and
    // Floater2 "Word Count", the latter stays 154.
    entries.push_back(ExtensionEntry{name, name.IsEmpty()});
  }
}

void SaveExtensionPanelRegistry() {
  ReleaseExtensionPanelDocuments();
  const pl::Profile& profile = pl::AppProfile();
  const auto& entries = Registry();
  profile.WriteProfileInt(kThirdPartyGroup, u"NumFloaters", static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    CString entry;
    // Profile keys count from 1 and the list from 0, so id 153 is Floater1.
    entry.Format(u"Floater%d", static_cast<int>(i) + 1);
    profile.WriteProfileString(kThirdPartyGroup, entry, entries[i].removed ? CString() : entries[i].name);
  }
}

// An unknown name is not an error: looking it up registers it as an extension panel. Built-in
// names are compared whole, without cutting at a dot, and come first, so an exact built-in name
// never reaches the extension list.
int GetPanelIdFromName(const CString& name) {
  for (const auto& named : kIdsByName) {
    if (name.CompareNoCase(named.name) == 0) return named.id;
  }
  return ExtensionPanelIdOfName(name);
}

CString GetPanelName(int panelId) {
  if (panelId == -1) return u"unknown";
  if (panelId >= kFirstExtensionPanelId) {
    const CString name = ExtensionPanelNameOfId(panelId);
    return name.IsEmpty() ? CString(u"unknown") : name;
  }
  for (const auto& named : kNamesById) {
    if (named.id == panelId) return named.name;
  }
  return CString();
}
