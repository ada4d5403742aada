/*
 * Holds plain process-wide values behind getters and setters, with no locking, so a caller that
 * changes one must put it back itself.
 */
#include "SiteFTP/transfer/glue/transfer_cells.h"

namespace {

bool cloakingBypass = false;
int saveAnswer = 0;
bool saving = false;
int quietCount = 0;
// Built on first use, so it is ready even for code that runs during static initialisation.
CString& DesktopFilesFolder() {
  static CString folder;
  return folder;
}

}  // namespace

bool IsCloakingBypassed() { return cloakingBypass; }
void SetCloakingBypass(bool bypass) { cloakingBypass = bypass; }
int GetSaveAnswer() { return saveAnswer; }
void SetSaveAnswer(int answer) { saveAnswer = answer; }
bool IsSaving() { return saving; }
void SetSaving(bool on) { saving = on; }
int GetQuietCount() { return quietCount; }
void SetQuietCount(int count) { quietCount = count; }
bool MayShowMessages() { return quietCount < 1; }
CString GetDesktopFilesFolder() { return DesktopFilesFolder(); }
void SetDesktopFilesFolder(const CString& folder) { DesktopFilesFolder() = folder; }

CString ReplaceDesktopFilesMarker(const CString& path) {
  const CString marker(kDesktopFilesMarker);
  if (path.Left(marker.GetLength()) != marker) return path;
  // No separator is added: "%%DTFILES%%\a.htm" with folder "C:\D" becomes "C:\D\a.htm".
  return DesktopFilesFolder() + path.Mid(marker.GetLength());
}
