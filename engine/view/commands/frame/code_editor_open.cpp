// Opening another page of the site, chosen in the file chooser, either in
// the user's outside code editor (only when one is configured and takes
// the hand-off) or in the program itself.
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/browse_for_file_url.h"

namespace {

constexpr int kPageFileKind = 4;
constexpr int kChooserCancelled = 2;
// "The code editor shows this page now; leave it there?"
constexpr int kAlsoOpenHereText = 2177;

}  // namespace

void CorvelFrame::OnOpenInCodeEditor() {
  if (IsModalStateActive()) return;
  CorvelDoc* document = DocumentViewDocument();
  if (!document) return;
  CString link;
  if (BrowseForFileURL(this, kPageFileKind, document->GetDocumentURL(), document->GetSiteRootURL(), CString(), link, 0,
                       kBrowseUseLastFolder, 0, nullptr, FALSE, FALSE, FALSE, 0, FALSE) == kChooserCancelled)
    return;
  CString absolute;
  if (MakeAbsoluteURL(document->GetDocumentURL(), document->GetSiteRootURL(), link, absolute) == kAbsoluteOtherScheme)
    return;
  CString unescaped;
  UnescapeURL(absolute, unescaped, nullptr, 0);
  CString path;
  URLToPath(unescaped.GetString(), path);
  FrameCommandServices& services = GetFrameCommandServices();
  services.BeginDeferredScriptUpdates();
  // The code editor took the page: the user may leave it there alone.
  if (services.HandPageToCodeEditor(path) &&
      AfxMessageBox(LookupNumberedString(kAlsoOpenHereText), MB_YESNO | MB_ICONEXCLAMATION, 0) == IDYES) {
    services.EndDeferredScriptUpdates();
    return;
  }
  services.OpenDocumentFile(path);
  services.EndDeferredScriptUpdates();
}
