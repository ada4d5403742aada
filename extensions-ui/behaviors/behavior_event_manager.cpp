/*
 * Keeps linked lists of event sets, by tag and by INPUT type, with one set per loaded profile.
 * Load collects the file names in descending order and passes each file's markup to AddProfile,
 * which puts a fresh set at the head of every existing list and then runs the parser that fills
 * those heads. Lists therefore read in ascending name order, while profile indexes count up from
 * the greatest name. Lookups can change the manager, because a list for a new type or keyed id is
 * made when first asked for.
 */
#include "extensions-ui/behaviors/behavior_event_manager.h"

#include <algorithm>

#include "engine/model/names/tag_ids.h"
#include "extensions-ui/behaviors/behavior_event_parser_context.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_folder_iterator.h"
#include "platform/base/strings/numbered_text.h"

namespace {

// Numbered texts naming the behaviors folder and its events folder.
constexpr UINT kBehaviorsFolderText = 3009;
constexpr UINT kEventsFolderText = 3012;

// Kept: a dot after the first character, at least three characters after
// it, and an extension the program opens as a document.
bool IsEventProfileFileName(const CString& name, BehaviorEventManager::ExtensionTest isDocumentExtension) {
  const int dot = name.ReverseFind(u'.');
  // For "a.htm" the dot is at 1 and 5 - 1 - 1 = 3 characters follow, which passes. "short.hm"
  // leaves 2, and ".htm" has its dot at 0, so both fail.
  if (dot < 1 || name.GetLength() - dot - 1 < 3) return false;
  return isDocumentExtension(name.Mid(dot + 1));
}

// Greatest first; equal names stay side by side.
void InsertDescending(std::vector<CString>& names, const CString& name) {
  // Stops at the first kept name smaller than the new one: "b" added to "c", "a" goes before "a".
  // An equal name is not smaller, so the new one lands behind it.
  auto at = std::find_if(names.begin(), names.end(), [&](const CString& kept) { return kept.Compare(name) < 0; });
  names.insert(at, name);
}

bool ReadEventProfileFile(const CString& path, CString& markup) {
  ConfigFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    file.ReadText(markup, FALSE);
  } catch (CFileException* error) {
    // The exception arrives by pointer and has to be freed here. The function still returns true
    // with empty markup, so the profile is added without events; only a failed open returns false.
    error->Delete();
    markup.Empty();
  }
  file.Close();
  return true;
}

}  // namespace

EventSet::EventSet(int profileIndex) : profile(profileIndex) { events.Init(); }

EventSet::~EventSet() {
  events.Free();
  // Long chains would otherwise unwind recursively.
  std::unique_ptr<EventSet> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

bool EventSetsDeclareEvent(const EventSet* list, int eventAttrId) {
  for (const EventSet* set = list; set; set = set->next.get()) {
    const char16_t* value = AttrList::GetStringValue(&set->events, eventAttrId, nullptr);
    // An empty value counts like a missing one, but the walk goes on, so a later profile's set can
    // still declare the event.
    if (value && *value) return true;
  }
  return false;
}

CString GetBehaviorsFolderPath() {
  return GetAppConfigurationFolder() + LoadNumberedText(kBehaviorsFolderText) + u'\\';
}

CString GetBehaviorEventsFolderPath() { return GetBehaviorsFolderPath() + LoadNumberedText(kEventsFolderText) + u'\\'; }

void BehaviorEventManager::Load(const CString& eventsFolder, ExtensionTest isDocumentExtension) {
  std::vector<CString> names;
  ConfigFolderIterator entries;
  entries.SetPattern(eventsFolder + u"*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    const WIN32_FIND_DATAW& found = entries.m_findData;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    const CString name(found.cFileName);
    if (IsEventProfileFileName(name, isDocumentExtension)) InsertDescending(names, name);
  }
  for (const CString& name : names) {
    CString markup;
    // The check comes before AddProfile touches any list, so a failed open leaves no half-added
    // profile behind.
    if (!ReadEventProfileFile(eventsFolder + name, markup)) return;
    AddProfile(name.Left(name.ReverseFind(u'.')), markup);
  }
}

void BehaviorEventManager::AddProfile(const CString& profileName, const CString& markup) {
  // Taken before the name is pushed, so it equals the index the name is about to get: 0 for the
  // first profile.
  const int profile = ProfileCount();
  profileNames_.push_back(profileName);
  for (std::unique_ptr<EventSet>& head : tagLists_) PrependSet(head, profile);
  for (KeyedEventList& keyed : inputTypeLists_) PrependSet(keyed.head, profile);
  for (KeyedEventList& keyed : otherTagLists_) PrependSet(keyed.head, profile);
  // The name must already be counted here. NewKeyedList makes one set per counted profile, so a
  // list first made during this read has the current profile's set at its head, where the parser
  // writes.
  BehaviorEventParserContext reader(*this);
  reader.Read(markup);
}

void BehaviorEventManager::PrependSet(std::unique_ptr<EventSet>& head, int profile) {
  auto set = std::make_unique<EventSet>(profile);
  set->next = std::move(head);
  head = std::move(set);
}

BehaviorEventManager::KeyedEventList& BehaviorEventManager::NewKeyedList(int tagId, const CString& typeName) {
  std::list<KeyedEventList>& lists = tagId == TAG_INPUT ? inputTypeLists_ : otherTagLists_;
  lists.push_front(KeyedEventList{tagId, typeName, nullptr});
  KeyedEventList& keyed = lists.front();
  // Prepending in rising order leaves the highest index in front, as AddProfile does for older
  // lists: with two profiles the list reads 1, 0. With no profiles the head stays null, and the
  // lookup returns null.
  for (int profile = 0; profile < ProfileCount(); ++profile) PrependSet(keyed.head, profile);
  return keyed;
}

EventSet* BehaviorEventManager::EventSetsForTag(int tagId) {
  // Ids count from 1, so id 1 uses slot 0 and id 260 uses slot 259. Ids outside that range, zero
  // and negative ones included, go to the keyed lists.
  if (tagId >= 1 && tagId <= kTableTagCount) return tagLists_[static_cast<size_t>(tagId - 1)].get();
  return EventSetsForOtherTag(tagId);
}

EventSet* BehaviorEventManager::EventSetsForInputType(const CString& typeName) {
  for (KeyedEventList& keyed : inputTypeLists_)
    if (keyed.typeName.CompareNoCase(typeName) == 0) return keyed.head.get();
  return NewKeyedList(TAG_INPUT, typeName).head.get();
}

EventSet* BehaviorEventManager::EventSetsForOtherTag(int tagId) {
  for (KeyedEventList& keyed : otherTagLists_)
    if (keyed.tagId == tagId) return keyed.head.get();
  return NewKeyedList(tagId, CString()).head.get();
}

EventSet* BehaviorEventManager::EventSetsForElement(int tagId, const char16_t* inputType) {
  switch (tagId) {
    case TAG_INPUT: return EventSetsForInputType(inputType ? CString(inputType) : CString(u"text"));
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV: return EventSetsForTag(TAG_DIV);
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return EventSetsForTag(TAG_SPAN);
    default:
      if (tagId >= 1 && tagId <= 256) return EventSetsForTag(tagId);
      return EventSetsForOtherTag(tagId);
  }
}
