/*
 * Follows the link at the start of the selection to an anchor or a local file. The HREF is
 * unescaped, made absolute against the document's base and site root, and split at its first '#'.
 * An address that is only a fragment moves within this view; otherwise the path must name an
 * existing file, looked for a second time beside the page's own file, before the installed opener
 * gets it. Refusals show a message and give 0.
 */
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kLinkUnusableText = 9223;
constexpr int kLinkOtherSchemeText = 9224;
constexpr int kLinkOtherScheme = 2;

int RefuseFollowedLink(CorvelView* view, int textId, const CString& subject) {
  // Numbered texts take their subject as "%1".
  CString text(LookupNumberedString(textId));
  text.Replace(u"%1", subject);
  MessageBoxW(view->GetSafeHwnd(), text.GetString(), u"Quillory", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

bool IsFollowableFile(const CString& path) {
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  // A folder counts as not followable, just like a path that does not exist.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A draft is a copy with only the files it embeds beside it: a page it
// links to lies beside the page's own file, which its window names.
CString BesidePagesOwnFile(CorvelView* view, const CString& link) {
  FileStateManager* states = ServiceFileStateManagerFromFrame(ServiceViewFrameWindow(view));
  const CString page = states ? ServiceFileStateManagerGetURL(states, true) : CString();
  const CString pagePath = ServiceURIToLocalPath(page);
  if (pagePath.IsEmpty()) return CString();
  CString folder, root, address, path;
  MakeFolderFileURLs(pagePath, folder, root);
  // The link is resolved afresh against the folder of the page's own file, so the caller passes it
  // unresolved and with its fragment still attached.
  if (MakeAbsoluteURL(folder.GetString(), root.GetString(), link.GetString(), address) != 0) return CString();
  if (const int hash = address.Find(u'#'); hash >= 0) address = address.Left(hash);
  URLToPath(address.GetString(), path);
  return IsFollowableFile(path) ? path : CString();
}

}  // namespace

Run* ViewSelectionController::GetSelectedLinkRun(CorvelView*) const {
  if (!IsValid() || !range.start.run) return nullptr;
  Run* start = range.start.run;
  // Only the range start is looked at: a selection that starts in a link and runs past it still
  // yields that link, while one that starts before the link does not.
  Run* link = IsRunTag(start, TAG_A) ? start : start->FindAncestorWithTag(TAG_A);
  return link && link->GetAttribute(ATTR_HREF, nullptr, false) ? link : nullptr;
}

int ViewSelectionController::FollowSelectedLink(CorvelView* view) const {
  Run* link = GetSelectedLinkRun(view);
  const CorvelDoc* doc = view ? view->GetCorvelDocument() : nullptr;
  CString href;
  if (link) link->GetAttributeInto(ATTR_HREF, u"", href, false);
  if (href.IsEmpty() || !doc) return 0;
  CString decoded;
  UnescapeURL(href, decoded, nullptr, -1);
  CString address;
  const int resolved =
      MakeAbsoluteURL(doc->GetBaseURL().GetString(), doc->GetSiteRootURL().GetString(), decoded.GetString(), address);
  CString anchor;
  if (const int hash = address.Find(u'#'); hash >= 0) {
    // A doubled hash is skipped whole: "a.htm##top" has its hash at 5, so the name starts at 7 and
    // gives "top", leaving "a.htm" as the address.
    const int nameStart = address.Mid(hash, 2) == u"##" ? hash + 2 : hash + 1;
    anchor = address.Mid(nameStart);
    address = address.Left(hash);
    // This comes before the test of resolved, so a bare fragment is followed whatever
    // MakeAbsoluteURL returned.
    if (address.IsEmpty()) {
      view->GoToNamedAnchor(anchor);
      return 1;
    }
  }
  CString path;
  URLToPath(address.GetString(), path);
  if (resolved != 0)
    return RefuseFollowedLink(view, resolved == kLinkOtherScheme ? kLinkOtherSchemeText : kLinkUnusableText, href);
  if (!IsFollowableFile(path)) {
    const CString beside = BesidePagesOwnFile(view, decoded);
    if (beside.IsEmpty()) return RefuseFollowedLink(view, kLinkUnusableText, path);
    path = beside;
  }
  auto open = GetObjectCommandServices().openLinkedFile;
  // Without an installed opener the result is 0 and no message appears.
  const int opened = open ? open(path) : 0;
  if (opened && !anchor.IsEmpty()) {
    // The active view is asked for only after the file has opened, because the anchor belongs to
    // the opened page and not to the view holding the link.
    auto active = GetFoundationNeighbourServices().getActiveCorvelView;
    if (CorvelView* target = active ? active() : nullptr) target->GoToNamedAnchor(anchor);
  }
  return opened;
}
