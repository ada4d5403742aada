// TagLibraryList: the registry of tag libraries, read from the library files
// of its folder on first use. A document's scope chooses the libraries of its
// server model before the HTML library.
#pragma once

#include <memory>
#include <vector>

#include "engine/markup/tags/tag_library.h"
#include "engine/markup/tags/tag_library_scope.h"
#include "platform/base/collections/afxcoll.h"

class IConfigProblemReport;

class TagLibraryList {
 public:
  static constexpr const char16_t* kHTMLLibraryName = u"TLTagLibrary_html";
  // The texts the reports name: the folder cannot be read (folder); a file
  // is skipped (file path, line of the fault or 0).
  static constexpr const char16_t* kFolderUnreadableKey = u"tagLibraries/folderUnreadable";
  static constexpr const char16_t* kFileSkippedKey = u"tagLibraries/fileSkipped";

  TagLibraryList();
  ~TagLibraryList();
  TagLibraryList(const TagLibraryList&) = delete;
  TagLibraryList& operator=(const TagLibraryList&) = delete;

  // The folder of the library files ("TagLibraries" in the configuration by
  // default); a new folder drops the libraries read so far.
  void SetFolder(const CString& folder);
  const CString& GetFolder() const { return folder_; }
  void SetProblemReport(IConfigProblemReport* report) { report_ = report; }
  // Reads the folder once; malformed files are reported and skipped.
  void EnsureLoaded();

  TagLibrary* GetHTMLLibrary();
  TagLibrary* FindLibrary(const char16_t* name);
  const std::vector<std::unique_ptr<TagLibrary>>& Libraries();

  // The definition of a tag in the scope's libraries, or null; it stays the
  // library's (no reference is added).
  TagInfo* GetTagInfo(const TagLibraryScope& scope, CORVEL_TAG_ID tagId);
  // In any library, the HTML library first.
  TagInfo* GetTagInfo(CORVEL_TAG_ID tagId);

  // An enumerated attribute's value takes the spelling the library lists
  // for it (case ignored when matching), in upper case when attribute names
  // are written so; other values stay as they are.
  void ApplyValueCase(const TagLibraryScope& scope, CORVEL_TAG_ID tagId, int attrId, CString& value);
  // The source format's case options changed: display names follow them.
  void SetCaseRules(bool tagsUpper, bool attrsUpper);
  // The names of the tags whose script model is not empty, in library order.
  void ListTagsDefinedTagLibraries(CStringList& out);
  // The scope's definition of the tag belongs to a library that has a text
  // (a library of server tags).
  bool TagHasLibraryText(const TagLibraryScope& scope, CORVEL_TAG_ID tagId);
  bool IsDefinedByNonHTMLLibrary(CORVEL_TAG_ID tagId);
  // The libraries a scope reads, in the order they are asked.
  std::vector<TagLibrary*> LibrariesFor(const TagLibraryScope& scope);

 private:
  CString folder_;
  IConfigProblemReport* report_ = nullptr;
  bool loaded_ = false;
  bool tagsUpper_ = false;
  bool attrsUpper_ = false;
  std::vector<std::unique_ptr<TagLibrary>> libraries_;
};

// The registry, made on first use.
TagLibraryList& GetTagLibraryRegistry();
