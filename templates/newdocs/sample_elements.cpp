/*
 * Finds the sample files on disk and selects those to offer. LoadSampleFolders builds one list per
 * folder under the configuration root without reading its samples; LoadSamples then scans a folder
 * recursively, and AddSampleFile turns each file into an element from its notes or, without a type
 * note, from its path. OfferedSamples filters and sorts the result. The lists own the elements and
 * the selections hold plain pointers, so reloading or clearing a list invalidates earlier
 * selections.
 */
#include "templates/newdocs/sample_elements.h"

#include <algorithm>

#include "SiteFTP/transfer/notes_cache.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/file_find.h"

namespace {

constexpr const char16_t* kSampleFolderInfo = u"_folderinfo.txt";
constexpr const char16_t* kSampleNotesFolder = u"_notes";

// The notes copied into an annotated element; a note under another key is ignored.
constexpr const char16_t* kSampleKeyOrder[] = {sample_keys::kType,        sample_keys::kName,    sample_keys::kCategory,
                                               sample_keys::kDescription, sample_keys::kPreview, sample_keys::kCommand};

struct SampleKindName {
  int flag;
  const char16_t* name;
};
constexpr SampleKindName kSampleKindNames[] = {{kSampleBlankDoc, u"blankdoc"},
                                               {kSampleStationery, u"stationery"},
                                               {kSampleCommand, u"command"},
                                               {kSampleFrameset, u"frameset"},
                                               {kSampleCss, u"css"}};

// Following "." or ".." would make the recursive scan revisit the same folders without end; the
// notes folder holds no samples.
bool IsSkippedSampleFolder(const char16_t* name) {
  const CString text(name);
  return text == u"." || text == u".." || text == kSampleNotesFolder;
}

// The exact lower-case text anywhere after the first character.
bool ContainsAfterFirst(const CString& path, const char16_t* text) { return path.Find(text, 1) > 0; }

bool IsUnannotatedPicture(const CString& path) {
  for (const char16_t* extension : {u".gif", u".jpg", u".jpeg", u".jpe", u".png"}) {
    if (ContainsAfterFirst(path, extension)) return true;
  }
  return false;
}

CString WithFinalSeparator(const CString& folder) {
  return folder.IsEmpty() || folder.Right(1) == u"\\" ? folder : folder + u"\\";
}

}  // namespace

CString NDDExternalElement::GetValue(const char16_t* key, bool* present) const {
  // The map is keyed by string, so the lookup compares the key's text, not its address.
  const auto found = values_.find(key);
  if (present) *present = found != values_.end();
  return found != values_.end() ? found->second : CString();
}

void NDDExternalElementList::LoadSamples() {
  elements_.clear();
  if (folder_.IsEmpty()) return;
  CString category;
  // The final "\" is cut off because the fallback name is whatever follows the last "\":
  // "BuiltIn\Pages\" would give an empty name, "BuiltIn\Pages" gives "Pages".
  ReadFolderDisplayName(folder_.Left(folder_.GetLength() - 1), category);
  ScanFolder(folder_, category);
}

void NDDExternalElementList::ScanFolder(const CString& folder, const CString& category) {
  ConfigFolderIterator entries;
  entries.SetPattern(folder + u"*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    const char16_t* name = entries.m_findData.cFileName;
    if ((entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (IsSkippedSampleFolder(name)) continue;
      const CString subfolder = folder + name;
      CString subcategory;
      ReadFolderDisplayName(subfolder, subcategory);
      // The subfolder's own display name replaces the parent's category instead of extending it,
      // so samples in "Pages\Forms" are listed under "Forms" alone.
      ScanFolder(subfolder + u"\\", subcategory);
      continue;
    }
    // This file only names the folder and is not a sample.
    if (CString(name) == kSampleFolderInfo) continue;
    CString path;
    entries.GetPath(path);
    CString url;
    PathToFileURL(path.GetString(), url);
    AddSampleFile(url, path, category);
  }
}

void NDDExternalElementList::AddSampleFile(const CString&, const CString& path, const CString& category) {
  QVNotesCache caching(NotesCacheContents);
  CString type;
  NotesCacheGetNote(path, sample_keys::kType, type);
  auto element = std::make_unique<NDDExternalElement>(path);
  // A type note marks the file as annotated. Its non-empty notes are then the only source of
  // values, so an annotated file without a name note gets no name. Without a type, other notes are
  // not consulted.
  if (!type.IsEmpty()) {
    if (type.CompareNoCase(u"exclude") == 0) return;
    for (const char16_t* key : kSampleKeyOrder) {
      CString value;
      if (NotesCacheGetNote(path, key, value) && !value.IsEmpty()) element->SetValue(key, value);
    }
  } else {
    if (IsUnannotatedPicture(path)) return;
    // Any unannotated file that is neither a picture nor a style sheet counts as stationery, under
    // its file name with the extension.
    element->SetValue(sample_keys::kType, ContainsAfterFirst(path, u".css") ? u"css" : u"stationery");
    element->SetValue(sample_keys::kName, path.Mid(path.ReverseFind(u'\\') + 1));
  }
  // Set last, so the folder's category replaces one copied from the notes.
  element->SetValue(sample_keys::kCategory, category);
  elements_.push_back(std::move(element));
}

void NDDExternalElementList::FilterByKind(int kinds, std::vector<const NDDExternalElement*>& out) const {
  out.clear();
  for (const auto& element : elements_) {
    bool present = false;
    const CString type = element->GetValue(sample_keys::kType, &present);
    if (!present) continue;
    // The type must equal the name of a kind whose flag is set. With kinds 18 (2 + 16),
    // "stationery" and "css" pass while "frameset" (8) does not. A type outside the table never
    // passes.
    const bool chosen =
        std::any_of(std::begin(kSampleKindNames), std::end(kSampleKindNames),
                    [&](const SampleKindName& kind) { return (kinds & kind.flag) && type == kind.name; });
    if (chosen) out.push_back(element.get());
  }
}

ExternalElementSources& ExternalElementSourceList() {
  // Allocated once and never deleted, so the list is not destroyed during program exit and stays
  // usable until then.
  static auto* sources = new ExternalElementSources;
  return *sources;
}

void LoadSampleFolders() {
  ExternalElementSources& sources = ExternalElementSourceList();
  // A filled list is kept as it is. If no folder was found the list is still empty, and the next
  // call searches again.
  if (!sources.empty()) return;
  const CString root = GetConfigurationSubfolder(u"BuiltIn");
  ConfigFolderIterator entries;
  entries.SetPattern(root + u"*", 0, 0, 0);
  for (bool more = entries.First(); more; more = entries.Next()) {
    if ((entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    if (IsSkippedSampleFolder(entries.m_findData.cFileName)) continue;
    const CString folder = root + entries.m_findData.cFileName;
    CString name;
    ReadFolderDisplayName(folder, name);
    sources.push_back(std::make_unique<NDDExternalElementList>(folder + u"\\", name));
  }
}

void ClearSampleFolders() { ExternalElementSourceList().clear(); }

// The information file is found with or without a final "\" on the folder, but the fallback to the
// folder's own name needs the path without one.
void ReadFolderDisplayName(const CString& folder, CString& name) {
  name.Empty();
  const CString info = WithFinalSeparator(folder) + kSampleFolderInfo;
  if (ConfigurationFileExists(info)) {
    CStringList lines;
    if (ReadConfigurationTextLines(info, lines) && !lines.IsEmpty()) name = lines.GetHead();
    name.Trim();
  }
  // An information file without text names nothing: the folder's own name
  // stands in for it.
  if (name.IsEmpty()) name = folder.Mid(folder.ReverseFind(u'\\') + 1);
}

bool CompareSamples(const NDDExternalElement* a, const NDDExternalElement* b) {
  const int byCategory =
      a->GetValue(sample_keys::kCategory).CompareNoCase(b->GetValue(sample_keys::kCategory).GetString());
  if (byCategory != 0) return byCategory < 0;
  // Equal samples compare as false both ways, which the sort requires of its ordering.
  return a->GetValue(sample_keys::kName).CompareNoCase(b->GetValue(sample_keys::kName).GetString()) < 0;
}

std::vector<const NDDExternalElement*> OfferedSamples(const NDDExternalElementList& folder, int kinds) {
  std::vector<const NDDExternalElement*> samples;
  folder.FilterByKind(kinds, samples);
  // Samples without a category are dropped before sorting, because the comparison expects both
  // sides to have one. The stable sort then keeps scan order for equal category and name.
  std::erase_if(samples, [](const NDDExternalElement* sample) { return !sample->HasValue(sample_keys::kCategory); });
  std::stable_sort(samples.begin(), samples.end(), CompareSamples);
  return samples;
}
