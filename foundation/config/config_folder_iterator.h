// Lists a configuration folder as this user sees it: the user's copy of the
// folder first, then all users' copy, then the program's own, each name
// once (the most personal copy wins), with deleted names and names hidden by
// the folder's manifest left out.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/base/strings/cstring.h"
#include "platform/fs/file_find.h"

struct FolderManifest;

class ConfigFolderIterator {
 public:
  // The current entry; callers read it directly.
  WIN32_FIND_DATAW m_findData = {};

  ConfigFolderIterator() = default;
  ~ConfigFolderIterator() { Close(); }
  ConfigFolderIterator(const ConfigFolderIterator&) = delete;
  ConfigFolderIterator& operator=(const ConfigFolderIterator&) = delete;

  // A folder path ending in a file pattern ("...\Strings\*"). Type, creator
  // and flags are carried for listings that filter by file type; they select
  // nothing here.
  void SetPattern(const CString& pattern, DWORD type, DWORD creator, DWORD flags);
  bool First();
  bool Next();
  // The full path of the current entry in the copy it was listed from.
  void GetPath(CString& path) const;
  void Close();

  const CString& Pattern() const { return pattern_; }

 private:
  static constexpr int kUserPhase = 0;
  static constexpr int kAllUsersPhase = 1;
  static constexpr int kProgramPhase = 2;

  bool StartPhase(int phase);
  // Takes entries of the open listing (the current one first when
  // includeCurrent) until one is accepted.
  bool TakeAccepted(bool includeCurrent);
  bool Accept(const WIN32_FIND_DATAW& entry);

  CString pattern_;
  CString folder_;
  CString relativePattern_;
  DWORD type_ = 0;
  DWORD creator_ = 0;
  DWORD flags_ = 0;
  int phase_ = kProgramPhase;
  CString phaseFolder_;
  WIN32_FIND_DATAW work_ = {};
  std::unordered_set<std::u16string> listed_;
  HANDLE find_ = INVALID_HANDLE_VALUE;
  const FolderManifest* manifest_ = nullptr;
};
