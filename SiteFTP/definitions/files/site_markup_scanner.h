// Walks the tags of a site definition or column file with the markup
// tokenizer: every element entered and left, every empty tag and every
// stretch of text, with attribute values decoded. The walk tolerates what
// older writers produced (unclosed elements, stray text); nothing in a file
// is run or fetched.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"

class SiteMarkupTag {
 public:
  const CString& Name() const { return name_; }
  bool NameIs(const char16_t* name) const { return name_.CompareNoCase(name) == 0; }
  // The decoded value of the attribute (name compared without case, or
  // exactly with exactCase), or null when the tag has none.
  const CString* Attribute(const char16_t* name, bool exactCase = false) const;

 private:
  friend class SiteMarkupContext;
  CString name_;
  std::vector<std::pair<CString, CString>> attributes_;
};

class SiteMarkupScanner {
 public:
  virtual ~SiteMarkupScanner() = default;
  // Visits the whole text; stops early when a visit answers false.
  void Scan(std::u16string_view text);

 protected:
  friend class SiteMarkupContext;
  virtual bool VisitEmptyTag(const SiteMarkupTag& tag) = 0;
  // Called on entering (leaving false, with the attributes) and on leaving.
  virtual bool VisitElement(const SiteMarkupTag& tag, bool leaving) = 0;
  virtual bool VisitText(std::u16string_view) { return true; }
};
