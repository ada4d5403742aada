// The outside browsers pages are previewed in: the application's one list,
// its primary and secondary browser, and the preview slots of each entry.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class BrowserList;
class BrowserMenuItem;

// One preview slot of a browser: what it shows now and the temporary copies
// written for it, deleted by the slot's next preview.
class PreviewJob {
 public:
  void AddPendingFile(const CString& path) { pendingFiles.push_back(path); }
  // Deletes the copies of the previous preview not written again for this one.
  void Cleanup();
  void PromotePending();
  // Brings up the browser window showing the last launch.
  void Activate();

  BrowserMenuItem* entry = nullptr;
  CString filePath;
  CString url;
  CString title;
  std::vector<CString> temporaryFiles;
  std::vector<CString> pendingFiles;
  CString lastURL;
  CString lastTitle;
};

inline constexpr int kPreviewJobSlots = 5;
inline constexpr int kBrowserRolePrimary = 1;
inline constexpr int kBrowserRoleSecondary = 2;

class BrowserMenuItem {
 public:
  BrowserMenuItem(BrowserList* owner, const CString& name, const CString& programPath, int role);
  BrowserMenuItem(const BrowserMenuItem&) = delete;
  BrowserMenuItem& operator=(const BrowserMenuItem&) = delete;

  // 0 other, 1 Netscape, 2 Internet Explorer, 3 Mosaic, by the file name.
  static int DetectKind(const CString& programPath);
  const CString& GetProductVersion();
  const CString& GetInternalName();
  bool IsDDECapable() const { return kind == 1 || kind == 2; }
  // The address a file is shown under: through the local web server when it
  // lies in a site, or as a file URL.
  void MakeSiteURL(const CString& filePath, CString& url) const;
  void MakeFileURL(const CString& filePath, CString& url, bool fileScheme) const;
  // Every slot's copies of earlier previews go, but for the ones written
  // for a preview still to come.
  void DeleteTempFiles();

  int kind = 0;
  BrowserList* owner = nullptr;
  int role = 0;
  CString name;
  PreviewJob jobs[kPreviewJobSlots];
  CString programPath;
  CString internalName;
  CString productVersion;
  bool versionRead = false;

 private:
  void ReadVersionInfo();
};

// What the list needs of the application above it; each slot is installed
// at start-up and does nothing until then.
struct BrowserListHooks {
  // The list changed through AddBrowser and is saved with the preferences;
  // the browser menus follow the list when they are next shown.
  void (*listChanged)() = nullptr;
  // The application's temporary-file service deletes a copy.
  void (*deleteTemporaryFile)(const CString& path) = nullptr;
};
BrowserListHooks& GetBrowserListHooks();

class BrowserList {
 public:
  BrowserList();
  BrowserList(const BrowserList&) = delete;
  BrowserList& operator=(const BrowserList&) = delete;

  int Count() const { return count; }
  // The other list's entries, roles, indices and temporary-copy choice.
  void AssignFrom(const BrowserList& other);
  BrowserMenuItem& At(int index) const { return *entries[static_cast<size_t>(index)]; }
  // Appends an entry as the preferences store it; its kind is detected.
  BrowserMenuItem& Append(const CString& name, const CString& programPath, int role);
  void Remove(int index);
  // The only entry of the role becomes index (-1: none has it).
  void SetRole(int index, int role);

  void Clear();
  PreviewJob* GetPreviewJob(int index, int slot);
  int FindByPath(const CString& path) const;
  void SortAndIndex();
  // The program becomes the primary browser, listed once.
  void AddBrowser(const CString& programPath);
  // The system's default browser becomes primary when none is; false when
  // there is no default browser.
  bool EnsurePrimaryBrowser();

  int ShowURL(PreviewJob& job, const CString& url, const CString& title);
  int PreviewInBrowser(PreviewJob& job, const CString& filePath, const CString& title, bool navigate);
  bool PreviewInPrimaryBrowser(const CString& text);
  void Launch(PreviewJob& job);

  int count = 0;
  std::vector<std::unique_ptr<BrowserMenuItem>> entries;
  bool useTemporaryFile = false;
  int primaryIndex = -1;
  int secondaryIndex = -1;
  bool navigateByURL = false;
  // The application's flag that the list differs from the preferences.
  bool changed = false;
};

// The application's list.
BrowserList& GetBrowserList();

// The name of a program without version strings: its file name.
CString BrowserNameFromFile(const CString& path);
// Whether the file name after the last backslash is a known browser's.
bool IsKnownBrowserProgram(const CString& path);
// The version resource's strings; programs here carry none, so both are
// empty and the name comes from the file.
void ReadVersionStrings(const CString& path, CString& internalName, CString& productVersion);
// Up to four numbers of a dotted version text; other characters ignored.
std::vector<int> ParseVersionNumbers(const CString& version);
