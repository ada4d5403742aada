// UrlAttributeTable: the program-wide table of the attributes that carry a
// link, by tag: a fixed table for the tags the editor knows, and for any
// other tag the tag library's attributes declared with the type
// "relativepath" (dependent files), asked once per tag and cached.
#pragma once

#include <unordered_map>
#include <vector>

struct Run;

class UrlAttributeTable {
 public:
  static UrlAttributeTable& Get();

  // With a run, a template parameter's VALUE counts only when its TYPE is
  // "URL"; without one it counts.
  bool GetAttrKind(int tagId, int attrId, Run* run, bool& isLink, bool& isDependent);
  bool TagHasURLAttributes(int tagId);
  // The TEMPLATE attribute of the tag library's "bqinclude".
  bool IsIncludeTemplateAttr(int tagId, int attrId) const;

 private:
  struct Entry {
    int attrId;
    bool isLink;
    bool isDependent;
  };
  UrlAttributeTable();

  std::unordered_map<int, std::vector<Entry>> fixed_;
  std::unordered_map<int, bool> libraryTags_;
};
