// Which elements of a page the object listings (getObjectTags,
// getObjectRefs) take: the tag names a script gives, each a tag or "INPUT"
// with the types of INPUT it wants ("INPUT/radio"; "INPUT" alone wants
// every type). A layer tag also takes the positioned elements that stand
// for layers, DIV and SPAN their positioned forms.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;

struct ObjectTagFilter {
  std::vector<int> tags;
  // -1: no tag name was given, and every element passes the tag test.
  int count = -1;
  // The wanted INPUT types run together, upper-cased; "*" wants them all.
  CString inputTypes;

  void AddTagName(CString name);
  // Ends the building: the types are compared upper-cased.
  void Finish() { inputTypes.MakeUpper(); }
};

// An INPUT passes when its TYPE (upper-cased) occurs in the wanted types,
// which an empty TYPE always does.
bool TagMatchesObjectFilter(const ObjectTagFilter& filter, const Run* run);
