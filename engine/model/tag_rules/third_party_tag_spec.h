// Custom tags and directives of the "ThirdPartyTags" configuration folder:
// the record of one "tagspec" element, the entry made from it, and the
// program-wide table of entries by tag id.
#pragma once

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "platform/base/collections/cmap.h"
#include "platform/base/strings/cstring.h"

struct ConfigElement;
struct Run;

// The content model codes of a specification ("content_model"), which the
// layout also reads as the specification's class.
constexpr int kSpecBlockModel = 0;   // "block_model": stands where blocks do
constexpr int kSpecHeadModel = 1;    // "head_model": belongs in the head
constexpr int kSpecMarkerModel = 2;  // "marker_model": an inline marker, may stand anywhere

// Reads the "tagspec" elements of a file's element tree.
class ThirdPartyTagParser {
 public:
  class ThirdPartyTagSpec {
   public:
    ThirdPartyTagSpec() = default;

    int kind = 0;  // 1 when a start string is given (a directive), 0 for a tag
    CORVEL_TAG_ID tagId = INVALID_TAG_ID;
    CString tagName;
    CString startString;
    CString endString;
    BOOL emptyTag = TRUE;  // "tag_type"
    BOOL renderContents = FALSE;
    int contentModel = kSpecBlockModel;
    int endTagRule = 0;  // "end_tag": 1 when the end tag is required
    CString iconPath;
    int iconWidth = 16;
    int iconHeight = 16;
    BOOL detectInAttribute = FALSE;
    BOOL parseAttributes = FALSE;
    BOOL isVisual = FALSE;
    CORVEL_TAG_ID equivalentTagId = INVALID_TAG_ID;
    CString serverModel;
  };

  // Appends a spec for every "tagspec" element under root. False (nothing
  // appended) when one is not valid; problemLine is then its line.
  static bool ParseSpecs(const ConfigElement& root, std::vector<ThirdPartyTagSpec>& specs, int& problemLine);
  // One element; false when an attribute is missing or has a value the
  // format does not know.
  static bool ParseSpec(const ConfigElement& element, ThirdPartyTagSpec& spec);
};

using ThirdPartyTagSpec = ThirdPartyTagParser::ThirdPartyTagSpec;

class ThirdPartyTagEntry {
 public:
  // Render contents is stored as 0 for an empty tag.
  ThirdPartyTagEntry(int kind, CORVEL_TAG_ID tagId, int contentModel, BOOL renderContents, BOOL detectInAttribute,
                     BOOL parseAttributes, BOOL isVisual, BOOL emptyTag, const CString& folderURL,
                     const CString& folderURL2, const CString& iconPath, int iconWidth, int iconHeight,
                     CORVEL_TAG_ID equivalentTagId, const CString& serverModel);
  // Destroys the older entries of the chain first.
  ~ThirdPartyTagEntry();
  ThirdPartyTagEntry(const ThirdPartyTagEntry&) = delete;
  ThirdPartyTagEntry& operator=(const ThirdPartyTagEntry&) = delete;

  ThirdPartyTagEntry* older = nullptr;  // owned
  ThirdPartyTagEntry* newer = nullptr;  // not owned
  int kind;
  CORVEL_TAG_ID tagId;
  int contentModel;
  BOOL renderContents;
  BOOL detectInAttribute;
  BOOL parseAttributes;
  BOOL emptyTag;
  BOOL isVisual;
  CString folderURL;
  CString folderURL2;
  CString iconPath;
  int iconWidth;
  int iconHeight;
  CORVEL_TAG_ID equivalentTagId;
  CString serverModel;
};

// Tag id to the newest entry of that id; older entries hang from it.
class ThirdPartyTagTable {
 public:
  ThirdPartyTagTable() = default;
  ~ThirdPartyTagTable() { RemoveAll(); }
  ThirdPartyTagTable(const ThirdPartyTagTable&) = delete;
  ThirdPartyTagTable& operator=(const ThirdPartyTagTable&) = delete;

  // Takes the entry; an entry already there for the id becomes its older one.
  void Enter(ThirdPartyTagEntry* entry);
  // The newest entry of the id, or null.
  ThirdPartyTagEntry* Newest(CORVEL_TAG_ID tagId) const;
  // Destroys every chain and removes every key.
  void RemoveAll();
  INT_PTR GetCount() const { return map_.GetCount(); }
  // Whether no table holds an entry: every element laid out maps its tag,
  // and most pages use no custom tags.
  static bool NoneEntered() { return keysInAllTables_ == 0; }

  // Whether a view shows a directive run that carries a custom tag id: the
  // view option bit 0x1000; the run is not consulted.
  static int IsThirdPartyTagShown(const Run* run, int viewFlags);

 private:
  CMap<int, int, ThirdPartyTagEntry*, ThirdPartyTagEntry*> map_;
  static inline INT_PTR keysInAllTables_ = 0;
};

// The program's table, emptied when the application exits.
ThirdPartyTagTable& GetThirdPartyTagTable();
