#include "shell/program/wiring/document_services_links.h"

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_ops.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr int kLinkUnusableText = 9223;
constexpr int kLinkOtherSchemeText = 9224;
constexpr int kLinkOtherScheme = 2;

Run* SelectedLinkRun(CorvelView& view) {
  const ViewSelectionController* selection = view.GetViewSelection();
  if (!selection || !selection->IsValid() || !selection->range.start.run) return nullptr;
  Run* start = selection->range.start.run;
  Run* link = IsRunTag(start, TAG_A) ? start : start->FindAncestorWithTag(TAG_A);
  return link && link->GetAttribute(ATTR_HREF, nullptr, false) ? link : nullptr;
}

int RefuseLink(CorvelView& view, int textId, const CString& subject) {
  CString text;
  FormatNumberedString(text, textId, subject);
  AppMessageBox(&view, text, MB_OK, 0);
  return 0;
}

}  // namespace

int FollowSelectedLink(CorvelView& view) {
  Run* link = SelectedLinkRun(view);
  const CorvelDoc* doc = view.GetCorvelDocument();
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
    const int nameStart = address.Mid(hash, 2) == u"##" ? hash + 2 : hash + 1;
    anchor = address.Mid(nameStart);
    address = address.Left(hash);
    if (address.IsEmpty()) {
      view.GoToNamedAnchor(anchor);
      return 1;
    }
  }
  CString path;
  URLToPath(address.GetString(), path);
  if (resolved != 0)
    return RefuseLink(view, resolved == kLinkOtherScheme ? kLinkOtherSchemeText : kLinkUnusableText, href);
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return RefuseLink(view, kLinkUnusableText, path);
  // Only the site window opens the linked file, and there is none yet.
  return 0;
}

void WireLinkServices() {
  GetObjectCommandServices().followLink = [](CorvelView& view) { FollowSelectedLink(view); };
}

void UnwireLinkServices() { GetObjectCommandServices().followLink = nullptr; }
