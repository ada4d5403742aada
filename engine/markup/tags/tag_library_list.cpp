/*
 * Reads the tag libraries of one folder on first use and answers questions about tags from them.
 * Queries go through EnsureLoaded, directly or by way of GetHTMLLibrary or Libraries, before they
 * touch libraries_. A scoped lookup walks the list LibrariesFor builds and takes the first library
 * that defines the tag. The pointers handed out belong to the registry and last only until
 * SetFolder drops the libraries.
 */
#include "engine/markup/tags/tag_library_list.h"

#include "engine/model/names/attr_registry.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/fs/file_find.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"

namespace {

CString DefaultFolder() { return CString(pl::FromNative(pl::GetProgramLocation().configuration)) + u"\\TagLibraries"; }

}  // namespace

TagLibraryList::TagLibraryList() : folder_(DefaultFolder()) {}

TagLibraryList::~TagLibraryList() = default;

void TagLibraryList::SetFolder(const CString& folder) {
  folder_ = folder;
  // Frees the libraries, so TagLibrary pointers obtained earlier must not be used after this. The
  // next query reads the new folder.
  libraries_.clear();
  loaded_ = false;
}

void TagLibraryList::EnsureLoaded() {
  if (loaded_) return;
  // Set before reading, so a folder that cannot be read is reported once and not tried again until
  // SetFolder is called.
  loaded_ = true;
  pl::WinPath full;
  std::u16string folderText;
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATA data;
  // A path that cannot be resolved leaves find invalid and so ends in the same report as a folder
  // that cannot be opened.
  if (pl::GetFullPath(folder_.View(), full) == 0) {
    folderText = full.ToString();
    if (!folderText.empty() && folderText.back() != u'\\') folderText += u'\\';
    find = FindFirstFile((folderText + u"*").c_str(), &data);
  }
  if (find == INVALID_HANDLE_VALUE) {
    if (report_) report_->Report(kFolderUnreadableKey, {folder_});
    return;
  }
  std::vector<CString> files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTagLibraryFile(data.cFileName))
      files.push_back(CString(folderText) + data.cFileName);
  } while (FindNextFile(find, &data));
  FindClose(find);
  for (const CString& path : files) {
    int line = 0;
    // Identities count from 1 over the libraries kept; a skipped file uses up no number.
    TagLibrary* library = TagLibrary::ReadFile(path, static_cast<int>(libraries_.size()) + 1, line);
    if (!library) {
      if (report_) {
        CString lineText;
        lineText.Format(u"%d", line);
        report_->Report(kFileSkippedKey, {path, lineText});
      }
      continue;
    }
    // SetCaseRules reaches only libraries already read, so new ones get the stored rules here.
    library->ApplyCaseRules(tagsUpper_, attrsUpper_);
    libraries_.emplace_back(library);
  }
}

const std::vector<std::unique_ptr<TagLibrary>>& TagLibraryList::Libraries() {
  EnsureLoaded();
  return libraries_;
}

TagLibrary* TagLibraryList::FindLibrary(const char16_t* name) {
  for (const auto& library : Libraries())
    if (library->GetName().CompareNoCase(name) == 0) return library.get();
  return nullptr;
}

TagLibrary* TagLibraryList::GetHTMLLibrary() { return FindLibrary(kHTMLLibraryName); }

std::vector<TagLibrary*> TagLibraryList::LibrariesFor(const TagLibraryScope& scope) {
  std::vector<TagLibrary*> order;
  // This call also loads the folder, which the direct uses of libraries_ below depend on.
  TagLibrary* html = GetHTMLLibrary();
  if (!scope.serverModel.IsEmpty()) {
    for (const auto& library : libraries_)
      if (library->GetServerModel().CompareNoCase(scope.serverModel) == 0) order.push_back(library.get());
  }
  if (html) order.push_back(html);
  // Libraries of a different server model are left out altogether; those without one come last, in
  // the order they were read.
  for (const auto& library : libraries_)
    if (library.get() != html && library->GetServerModel().IsEmpty()) order.push_back(library.get());
  return order;
}

TagInfo* TagLibraryList::GetTagInfo(const TagLibraryScope& scope, CORVEL_TAG_ID tagId) {
  for (TagLibrary* library : LibrariesFor(scope))
    if (TagInfo* tag = library->Find(tagId)) return tag;
  return nullptr;
}

TagInfo* TagLibraryList::GetTagInfo(CORVEL_TAG_ID tagId) {
  if (TagLibrary* html = GetHTMLLibrary())
    if (TagInfo* tag = html->Find(tagId)) return tag;
  for (const auto& library : libraries_)
    if (TagInfo* tag = library->Find(tagId)) return tag;
  return nullptr;
}

void TagLibraryList::ApplyValueCase(const TagLibraryScope& scope, CORVEL_TAG_ID tagId, int attrId, CString& value) {
  TagInfo* tag = GetTagInfo(scope, tagId);
  const char16_t* attrName = AttrIdToName(attrId);
  AttrInfo* attr = nullptr;
  if (!tag || !attrName || !tag->FindAttribute(attr, attrName)) return;
  // The smart pointer keeps its own reference, so the one from FindAttribute can go at once and
  // the early returns need no cleanup.
  SmartPointer<AttrInfo> hold(attr);
  attr->Release();
  if (!attr->IsEnumerated()) return;
  for (const CString& listed : attr->permittedValues) {
    if (listed.CompareNoCase(value) == 0) {
      value = listed;
      // The listed spelling is copied first, so a listed "top" turns "Top" into "top", or into
      // "TOP" under the upper-case rule.
      if (attrsUpper_) value.MakeUpper();
      return;
    }
  }
}

void TagLibraryList::SetCaseRules(bool tagsUpper, bool attrsUpper) {
  tagsUpper_ = tagsUpper;
  attrsUpper_ = attrsUpper;
  // Does not trigger loading; libraries read later pick the rules up in EnsureLoaded.
  for (const auto& library : libraries_) library->ApplyCaseRules(tagsUpper, attrsUpper);
}

void TagLibraryList::ListTagsDefinedTagLibraries(CStringList& out) {
  for (const auto& library : Libraries())
    for (const SmartPointer<TagInfo>& tag : library->Tags())
      if (!tag->scriptModel.IsEmpty()) out.AddTail(tag->name);
}

bool TagLibraryList::TagHasLibraryText(const TagLibraryScope& scope, CORVEL_TAG_ID tagId) {
  const TagInfo* tag = GetTagInfo(scope, tagId);
  return tag && !tag->library->GetText().IsEmpty();
}

bool TagLibraryList::IsDefinedByNonHTMLLibrary(CORVEL_TAG_ID tagId) {
  TagLibrary* html = GetHTMLLibrary();
  // Without an HTML library html is null, and a definition in any library counts.
  for (const auto& library : libraries_)
    if (library.get() != html && library->Find(tagId)) return true;
  return false;
}

TagLibraryList& GetTagLibraryRegistry() {
  static TagLibraryList registry;
  return registry;
}
