// Program-wide cells the transfers share with the site file views and
// their listeners: the cloaking bypass of one get, put or undo command, the
// put's save answer and saving flag around event 45, the quiet count that
// keeps message boxes away during automated runs, and the file browser's
// desktop files folder.
#pragma once

#include "platform/base/strings/cstring.h"

// While set, folder walks apply no cloaking tests.
bool IsCloakingBypassed();
void SetCloakingBypass(bool bypass);
// A cloaked row the user chose is transferred itself: the bypass holds
// for one step.
class CloakingBypassScope {
 public:
  explicit CloakingBypassScope(bool cloaked) { SetCloakingBypass(cloaked); }
  ~CloakingBypassScope() { SetCloakingBypass(false); }
  CloakingBypassScope(const CloakingBypassScope&) = delete;
  CloakingBypassScope& operator=(const CloakingBypassScope&) = delete;
};

// What a listener that saved an open document leaves: kSaveCancelled stops
// the put; the site's own put of a document sets kSaveDone first.
constexpr int kSaveDone = 1;
constexpr int kSaveCancelled = 2;
int GetSaveAnswer();
void SetSaveAnswer(int answer);
bool IsSaving();
void SetSaving(bool saving);

// Message boxes are shown only while the count is below 1.
int GetQuietCount();
void SetQuietCount(int count);
bool MayShowMessages();

// What "%%DTFILES%%" stands for in local folders the file browser hands
// over; the file browser sets it (empty until then).
inline constexpr char16_t kDesktopFilesMarker[] = u"%%DTFILES%%";
CString GetDesktopFilesFolder();
void SetDesktopFilesFolder(const CString& folder);
// The marker at the start of the path replaced.
CString ReplaceDesktopFilesMarker(const CString& path);
