// The samples of the New Document dialog: files kept in the sub-folders of
// the configuration folder "BuiltIn", each described by its design notes
// (or, unannotated, by its name), and the folders they are listed under.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

namespace sample_keys {
inline constexpr char16_t kType[] = u"qv_new_doc_type";
inline constexpr char16_t kName[] = u"qv_new_doc_name";
inline constexpr char16_t kCategory[] = u"qv_new_doc_category";
inline constexpr char16_t kDescription[] = u"qv_new_doc_desc";
inline constexpr char16_t kPreview[] = u"qv_new_doc_preview";
inline constexpr char16_t kCommand[] = u"qv_new_doc_external_command";
}  // namespace sample_keys

// Kinds of sample, combined as flags to select them.
enum SampleKindFlag : int {
  kSampleBlankDoc = 1,
  kSampleStationery = 2,
  kSampleCommand = 4,
  kSampleFrameset = 8,
  kSampleCss = 16,
};
// The kinds the dialog and the start page offer.
inline constexpr int kOfferedSampleKinds = kSampleStationery | kSampleCommand | kSampleFrameset | kSampleCss;

// One sample file and its new-document values.
class NDDExternalElement {
 public:
  explicit NDDExternalElement(const CString& path) : path_(path) {}

  const CString& Path() const { return path_; }
  // Empty when the key is absent; present tells which.
  CString GetValue(const char16_t* key, bool* present = nullptr) const;
  bool HasValue(const char16_t* key) const { return values_.count(key) != 0; }
  void SetValue(const char16_t* key, const CString& value) { values_[key] = value; }

  // Opens the sample as a new untitled page whose dependent references
  // still reach the sample's neighbours; false when no page was made.
  bool CreateDocumentFromFile() const;

 private:
  CString path_;
  std::map<std::u16string, CString> values_;
};

// One sample folder: its samples (read on demand), its path ending in "\"
// and the name it is shown under.
class NDDExternalElementList {
 public:
  NDDExternalElementList(const CString& folder, const CString& displayName)
      : folder_(folder), displayName_(displayName) {}

  const CString& Folder() const { return folder_; }
  const CString& DisplayName() const { return displayName_; }
  const std::vector<std::unique_ptr<NDDExternalElement>>& Elements() const { return elements_; }

  // Forgets the samples read so far and reads the folder again.
  void LoadSamples();
  // Every sample of the folder and its sub-folders, each sub-folder's
  // samples under that sub-folder's own category.
  void ScanFolder(const CString& folder, const CString& category);
  void AddSampleFile(const CString& url, const CString& path, const CString& category);
  // The samples of the chosen kinds, in list order.
  void FilterByKind(int kinds, std::vector<const NDDExternalElement*>& out) const;

 private:
  CString folder_;
  CString displayName_;
  std::vector<std::unique_ptr<NDDExternalElement>> elements_;
};

using ExternalElementSources = std::vector<std::unique_ptr<NDDExternalElementList>>;
// The sample folders of this run, loaded once.
ExternalElementSources& ExternalElementSourceList();
void LoadSampleFolders();
// Forgets the sample folders so that the next load reads them afresh.
void ClearSampleFolders();

// The first line of the folder's "_folderinfo.txt", trimmed; the folder's
// own name when there is no such file or it holds no text.
void ReadFolderDisplayName(const CString& folder, CString& name);

// Orders samples by category, then name, neither case-sensitive; the
// samples compared must both have a category.
bool CompareSamples(const NDDExternalElement* a, const NDDExternalElement* b);
// The offered samples with a category, in a stable (category, name) order.
std::vector<const NDDExternalElement*> OfferedSamples(const NDDExternalElementList& folder, int kinds);
