/*
 * Holds what the Word and Excel wrappers share: reaching the hosted document, asking whether it
 * changed, sending shortcut keys and naming temporary copies. The document is taken from the view
 * once, at construction, and may be null, so the helpers here check it before use.
 */
#include "media/browser/embedded_app_wrapper.h"

#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/office/automation.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"

// Built on the first call and kept until the program ends, so the counters and copied flags
// outlast the wrappers, which live for one command.
OfficeWrapperState& GetOfficeWrapperState() {
  static OfficeWrapperState state;
  return state;
}

EmbeddedAppWrapper::EmbeddedAppWrapper(TLBrowserViewIEWin* view)
    : view_(view), document_(view ? view->HostedDocument() : nullptr) {}

AutomationObject* EmbeddedAppWrapper::DocumentDriver() const { return document_ ? &document_->Object() : nullptr; }

OfficeDocumentFile* EmbeddedAppWrapper::DocumentFile() const { return document_ ? document_->File() : nullptr; }

int EmbeddedAppWrapper::IsDirty() {
  OfficeDocumentFile* file = DocumentFile();
  if (!file) return 1;
  // Only S_FALSE counts as unchanged; an error code is reported as changed.
  return file->IsDirty() == S_FALSE ? 0 : 1;
}

int EmbeddedAppWrapper::HideToolbars() {
  if (document_) document_->HideToolbars();
  return 0;
}

// The keys go as the keyboard would give them, each on its own.
int EmbeddedAppWrapper::SendShortcut(char16_t letter) {
  // The virtual key codes of letters equal their upper-case characters, so 'c' has to become 'C'
  // before it is posted.
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
  if (letter < u'A' || letter > u'Z') return -1;
  const HWND focus = ::GetFocus();
  if (!focus) return -1;
  // The messages are posted, not sent, so a result of 0 means the keys are queued, not that the
  // document has acted on them.
  if (!::PostMessageW(focus, WM_KEYDOWN, VK_CONTROL, 1)) return -1;
  if (!::PostMessageW(focus, WM_KEYDOWN, letter, 1)) return -1;
  if (!::PostMessageW(focus, WM_KEYUP, VK_CONTROL, 0xC0000001)) return -1;
  return 0;
}

void EmbeddedAppWrapper::DeleteIfThere(const CString& path) {
  if (FileExists(path)) ::DeleteFile(path);
}

// The format puts no separator after the folder, so its name must end with one. Number 3 with
// ".xls" gives temp3.xls.
CString EmbeddedAppWrapper::TempCopyPath(int number, const char16_t* extension) {
  const CString folder = GetOLEDataFolder();
  if (!FolderExists(folder)) ::CreateDirectory(folder, nullptr);
  CString path;
  path.Format(u"%s%s%d%s", folder.GetString(), u"temp", number, extension);
  return path;
}
