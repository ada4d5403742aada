// Which script events each element offers, per event profile: one markup
// file per profile in the behaviors' events folder, each element of a file
// listing as its attributes the events that profile supports for that tag.
// Every list holds one set per loaded profile, in ascending profile-name
// order, so callers can show the profiles side by side.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <vector>

#include "engine/model/names/attr_list.h"
#include "platform/base/strings/cstring.h"

// One profile's events for one tag: event attribute id -> interned value.
struct EventSet {
  explicit EventSet(int profileIndex);
  ~EventSet();
  EventSet(const EventSet&) = delete;
  EventSet& operator=(const EventSet&) = delete;

  int profile;  // index into the manager's profile names
  AttrList events;
  std::unique_ptr<EventSet> next;
};

// True when some set of the list gives the event a non-empty value.
bool EventSetsDeclareEvent(const EventSet* list, int eventAttrId);

// The behaviors folder of the configuration folder, ending in a backslash.
CString GetBehaviorsFolderPath();
CString GetBehaviorEventsFolderPath();

class BehaviorEventManager {
 public:
  // Tag ids with a slot of their own; others are keyed by id.
  static constexpr int kTableTagCount = 260;

  using ExtensionTest = bool (*)(const CString& extension);

  BehaviorEventManager() = default;
  BehaviorEventManager(const BehaviorEventManager&) = delete;
  BehaviorEventManager& operator=(const BehaviorEventManager&) = delete;

  // Reads the profiles of the folder (through the configuration overlay),
  // greatest file name first; a file that cannot be opened ends loading with
  // the profiles read so far kept whole.
  void Load(const CString& eventsFolder, ExtensionTest isDocumentExtension);
  // Reads one profile's markup (the file's name without extension as its
  // name); what the loader does per file.
  void AddProfile(const CString& profileName, const CString& markup);

  int ProfileCount() const { return static_cast<int>(profileNames_.size()); }
  const CString& ProfileName(int index) const { return profileNames_[static_cast<size_t>(index)]; }

  EventSet* EventSetsForTag(int tagId);
  // The type name compared ignoring case; made (one empty set per profile)
  // on first use.
  EventSet* EventSetsForInputType(const CString& typeName);
  EventSet* EventSetsForOtherTag(int tagId);
  // INPUT answers its type's list ("text" without one); the layer pseudo
  // tags answer the DIV and SPAN lists.
  EventSet* EventSetsForElement(int tagId, const char16_t* inputType);

 private:
  struct KeyedEventList {
    int tagId;
    CString typeName;
    std::unique_ptr<EventSet> head;
  };

  KeyedEventList& NewKeyedList(int tagId, const CString& typeName);
  static void PrependSet(std::unique_ptr<EventSet>& head, int profile);

  std::array<std::unique_ptr<EventSet>, kTableTagCount> tagLists_;
  std::list<KeyedEventList> inputTypeLists_;
  std::list<KeyedEventList> otherTagLists_;
  std::vector<CString> profileNames_;
};
