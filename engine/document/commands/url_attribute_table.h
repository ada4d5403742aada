// UrlAttributeTable: the program-wide table of the attributes that carry a
// link, by tag: a fixed table for the tags the editor knows, and for any
// other tag the tag library's attributes declared with the type
// "relativepath" (dependent files), asked once per tag and kept.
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

  bool LooksUpURLAttributes(int tagId);

  std::unordered_map<int, std::vector<Entry>> fixed_;
  // By built-in tag, asked for every element a link scan meets: 1 has, 0 has
  // none, -1 not yet asked. Other tags' answers are kept by id.
  std::vector<signed char> builtInTags_;
  std::unordered_map<int, bool> libraryTags_;
};
