// Tag libraries: per tag, what the editor knows beyond the nesting rules
// (its attributes with their types and values, whether it has an end tag,
// its source format, its script model, whether it belongs in the head and
// its icon), read from the library files of the "TagLibraries" folder.
//
// A library file (".vtm" or ".vtml"), UTF-8 or any encoding the text-file
// reader detects:
//   <taglibrary name="TLTagLibrary_html" servermodel="">
//     <tag name="a" endtag="yes|no|sometimes|xml" nlbeforetag="0" nlaftertag="0"
//          nlbeforecontents="0" nlaftercontents="0" scriptmodel="" head="no"
//          icon="" hidden="no">
//       <attrib name="href" type="relativepath"/>
//       <attrib name="target" type="enumerated" values="_blank,_parent,_self,_top"/>
//     </tag>
//   </taglibrary>
// Tag and attribute names compare without case; the other attributes are
// optional. A server model marks a library of server tags.
#pragma once

#include <map>
#include <vector>

#include "engine/model/names/attr_info.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/tag_format.h"
#include "foundation/memory/ref_counted.h"
#include "platform/base/strings/cstring.h"

class TagLibrary;
struct ConfigElement;

// Flags of TagInfo::flags.
constexpr DWORD kTagInfoNoEndTag = 0x40;  // the end-tag value is not yes, sometimes or xml
constexpr DWORD kTagInfoInHead = 0x80;
constexpr DWORD kTagInfoHidden = 0x100;

class TagInfo : public RefCounted {
 public:
  TagLibrary* library = nullptr;  // not owned
  CORVEL_TAG_ID tagId = INVALID_TAG_ID;
  CString name;
  CString displayName;  // in the tag case of the registry
  CString endTag;       // "yes", "no", "sometimes" or "xml"
  DWORD flags = 0;
  CString scriptModel;
  CString icon;
  // Line breaks of the source format; -1 where the library gives none.
  int newlinesBeforeTag = -1;
  int newlinesAfterTag = -1;
  int newlinesBeforeContents = -1;
  int newlinesAfterContents = -1;

  bool HasEndTag() const { return !(flags & kTagInfoNoEndTag); }
  // The names of the declared attributes; hidden ones only with hidden set.
  // With sort each name goes in case-insensitive order, after names equal to
  // it; otherwise in declaration order.
  void CollectChildNames(std::vector<CString>& out, bool hidden, bool sort) const;
  // The attribute's definition with a reference for the caller, or null.
  bool FindAttribute(AttrInfo*& out, const char16_t* attrName) const;
  const std::vector<SmartPointer<AttrInfo>>& Attributes() const { return attributes_; }
  // Copies the line breaks the library gives over those of format.
  void ApplyFormat(TagFormat& format) const;

  void AddAttribute(AttrInfo* attr) { attributes_.emplace_back(attr); }

 private:
  std::vector<SmartPointer<AttrInfo>> attributes_;
};

class TagLibrary {
 public:
  TagLibrary(CString name, CString serverModel, CString path, int identity);
  TagLibrary(const TagLibrary&) = delete;
  TagLibrary& operator=(const TagLibrary&) = delete;

  const CString& GetName() const { return name_; }
  // The library text: the server model of a library of server tags, empty
  // for the HTML library.
  const CString& GetText() const { return serverModel_; }
  const CString& GetServerModel() const { return serverModel_; }
  const CString& GetPath() const { return path_; }
  int GetIdentity() const { return identity_; }

  TagInfo* Find(CORVEL_TAG_ID tagId) const;
  // In file order.
  const std::vector<SmartPointer<TagInfo>>& Tags() const { return tags_; }
  // A later definition of a tag replaces an earlier one.
  void Add(TagInfo* tag);
  void ApplyCaseRules(bool tagsUpper, bool attrsUpper);

  // Reads a library file; null (with the fault's line) when it cannot be
  // read or is not a valid library.
  static TagLibrary* ReadFile(const CString& path, int identity, int& problemLine);
  static TagLibrary* FromElements(const ConfigElement& root, const CString& path, int identity, int& problemLine);

 private:
  CString name_;
  CString serverModel_;
  CString path_;
  int identity_;
  std::vector<SmartPointer<TagInfo>> tags_;
  std::map<CORVEL_TAG_ID, TagInfo*> byId_;
};

// A lower-cased path that ends in ".vtm" or ".vtml".
bool IsTagLibraryFile(const char16_t* path);
