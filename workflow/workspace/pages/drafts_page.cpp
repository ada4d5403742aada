// The drafts page: the user's drafts, the drafts received for review by
// site, and the drafts the user sent or published, written as template
// items into the drafts page of the user's content folder.
#include "workflow/workspace/pages/drafts_page.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/time/datetime.h"
#include "platform/fs/file_url.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/template_items.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

CString Text(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// The localized text is itself the format string, so it must hold one string placeholder for the
// argument. The argument goes in unescaped; callers escape it first.
CString Formatted(const char16_t* key, const CString& argument) {
  CString text;
  text.Format(Text(key), argument.GetString());
  return text;
}

// Only the file name is escaped here. The alternative text goes in as markup, which lets callers
// pass an entity such as &nbsp; but obliges them to escape plain text themselves.
CString Icon(const CString& file, const CString& altText) {
  return u"<img src=\"images/" + EscapeMarkup(file) + u"\" alt=\"" + altText + u"\">";
}

// Both arguments are escaped here, so callers pass them raw; text escaped beforehand would show
// its entities to the user.
CString Link(const CString& address, const CString& title) {
  return u"<a href=\"" + EscapeMarkup(address) + u"\" target=\"_top\">" + EscapeMarkup(title) + u"</a>";
}

// The user's short date and the time without seconds.
CString ShortTime(long seconds) { return CTime(static_cast<std::time_t>(seconds)).Format(u"%x %H:%M"); }

void WriteOwnDrafts(TemplateItemsWriter& items, const std::vector<OwnDraft>& drafts) {
  items.BeginRepeat(u"EditingRegion");
  for (const OwnDraft& draft : drafts) {
    items.BeginEntry();
    CString icon(u"icon_draftImEditingSTATUS_PLATFORM.gif");
    // The two placeholders are filled in turn: a new draft gives icon_draftImEditingNew_win.gif,
    // any other gives icon_draftImEditing_win.gif.
    icon.Replace(u"STATUS", draft.isNew ? u"New" : u"");
    icon.Replace(u"PLATFORM", u"win");
    items.Item(u"EditingIcon", Icon(icon, u"&nbsp;"));
    items.Item(u"EditingLink", Link(draft.address, draft.title));
    items.Item(u"EditPageURL", EscapeMarkup(draft.address));
    items.EndEntry();
  }
  // With no drafts the region still gets one entry, whose link item carries the "no drafts" text
  // in place of a link.
  if (drafts.empty()) {
    items.BeginEntry();
    items.Item(u"EditingLink", Text(u"DraftConsole/Editing/NoDrafts"));
    items.Item(u"EditPageURL", Text(u"DraftConsole/Editing/NoDraftsURL"));
    items.EndEntry();
  }
  items.EndRepeat();
}

// Writes one outer entry for each run of drafts with the same site index, with a nested repeat for
// the drafts in it. The list must therefore keep a site's drafts together: indexes 2, 2, 5 give
// two site entries, while 2, 5, 2 would give three, with site 2 named twice.
void WriteDraftsToReview(TemplateItemsWriter& items, const std::vector<DraftToReview>& drafts) {
  items.BeginRepeat(u"SiteRegion");
  // The index is not advanced here but by the inner loop, which takes at least one draft each time
  // because the first one always matches its own site index. Without that the outer loop would not
  // end.
  for (size_t i = 0; i < drafts.size();) {
    const int siteIndex = drafts[i].siteIndex;
    items.BeginEntry();
    const CSiteInfo* site = CSites::Get().GetAt(siteIndex);
    items.Item(
        u"ConnectionName",
        site ? Text(u"my pages/drafts/connection prefix") + u": " + EscapeMarkup(site->m_SiteName) : CString(u"&nbsp"));
    // This repeat is nested in the open site entry, so it has to be ended before that entry is.
    items.BeginRepeat(u"ReviewRegion");
    for (; i < drafts.size() && drafts[i].siteIndex == siteIndex; ++i) {
      items.BeginEntry();
      items.Item(u"ReviewIcon", Icon(u"icon_draftToReview_win.gif", u"&nbsp;"));
      items.Item(u"ReviewLink", Link(drafts[i].draftAddress, drafts[i].title));
      items.Item(u"ReviewFrom", EscapeMarkup(drafts[i].sender));
      items.Item(u"ReviewReceived", ShortTime(drafts[i].received));
      items.EndEntry();
    }
    items.EndRepeat();
    items.EndEntry();
  }
  items.EndRepeat();
}

// False for a tracked draft the user's sends do not name.
bool WriteSentDraft(TemplateItemsWriter& items, const SentDraft& sent) {
  // The four texts are gathered first and written only after the switch, so a draft that is turned
  // down leaves no half-written entry behind.
  CString icon, alt, link, status;
  switch (sent.kind) {
    case SentDraft::kPublished:
      link = Link(sent.address, sent.title);
      status = Formatted(u"DraftConsole/Tracked/Published", EscapeMarkup(sent.person));
      icon = u"icon_sentDraftPublished_win.gif";
      alt = Text(u"DraftConsole/Icon AltText/Published");
      break;
    case SentDraft::kCancelled:
      // A cancelled draft shows its title as plain escaped text, without a link.
      link = EscapeMarkup(sent.title);
      status = Text(u"DraftConsole/Tracked/Cancelled");
      icon = u"icon_sentDraftDeleted_win.gif";
      alt = Text(u"DraftConsole/Icon AltText/Deleted");
      break;
    case SentDraft::kTracked:
      if (!sent.tracked) return false;
      // State zero is shown as sent and any other state as being edited by the holder. One
      // recipient is named, several get a general text, and with none the status stays empty.
      if (sent.state == 0) {
        if (sent.recipients.size() == 1)
          status = Formatted(u"DraftConsole/Tracked/Sent", EscapeMarkup(sent.recipients.front()));
        else if (sent.recipients.size() > 1)
          status = Text(u"DraftConsole/Tracked/Sent Multiple");
        icon = u"icon_sentDraft_win.gif";
        alt = Text(u"DraftConsole/Icon AltText/Sent");
      } else {
        status = Formatted(u"DraftConsole/Tracked/Edited", EscapeMarkup(sent.holder));
        icon = u"icon_sentDraftEditing_win.gif";
        alt = Text(u"DraftConsole/Icon AltText/Being Edited");
      }
      link = Link(sent.draftAddress, sent.title);
      break;
  }
  items.BeginEntry();
  items.Item(u"SentIcon", Icon(icon, EscapeMarkup(alt)));
  items.Item(u"SentLink", link);
  items.Item(u"SentStatus", status);
  items.Item(u"SentLastUpdate", ShortTime(sent.time));
  items.EndEntry();
  return true;
}

void WriteSentDrafts(TemplateItemsWriter& items, const std::vector<SentDraft>& sent) {
  items.BeginRepeat(u"SentRegion");
  bool written = false;
  // The call stands before the || on purpose: the other way round, the first entry written would
  // short-circuit the rest and the page would list one draft only.
  for (const SentDraft& draft : sent) written = WriteSentDraft(items, draft) || written;
  // Tests what was written, not whether the list is empty, because a list of nothing but untracked
  // drafts also produces no entries and still needs the filler row.
  if (!written) {
    items.BeginEntry();
    items.Item(u"SentIcon", u"&nbsp;");
    items.Item(u"SentLink", Text(u"DraftConsole/Editing/NoDrafts"));
    items.Item(u"SentStatus", u"&nbsp;");
    items.Item(u"SentLastUpdate", u"&nbsp;");
    items.EndEntry();
  }
  items.EndRepeat();
}

}  // namespace

CString DraftsPageItems(const std::vector<OwnDraft>& own, const std::vector<DraftToReview>& toReview,
                        const std::vector<SentDraft>& sent) {
  TemplateItemsWriter items;
  // Of each pair of parameters just one is written, with the value true, so the template learns
  // the answer from which name is present.
  items.Parameter(own.empty() ? u"HasNoDrafts" : u"HasDrafts", true);
  items.Parameter(toReview.empty() ? u"HasNoDraftsToReview" : u"HasDraftsToReview", true);
  items.Parameter(sent.empty() ? u"HasNoSentDrafts" : u"HasSentDrafts", true);
  WriteOwnDrafts(items, own);
  WriteDraftsToReview(items, toReview);
  WriteSentDrafts(items, sent);
  return items.Finish();
}

void WorkspaceManager::BuildDraftsPage() {
  const CString userFolder = GetDraftConsoleContentFolder(false);
  // The user's folder is prepared before anything else, since the template is read from it below
  // and the finished page is written to it.
  PrepareContentFolder(GetDraftConsoleContentFolder(true), userFolder, false);
  const WorkspaceNeighbours& neighbours = GetWorkspaceNeighbours();
  std::vector<OwnDraft> own;
  std::vector<DraftToReview> toReview;
  std::vector<SentDraft> sent;
  // A list whose provider is not set stays empty, and the page then shows that part as having no
  // drafts.
  if (neighbours.ownDrafts) neighbours.ownDrafts(own);
  if (neighbours.draftsToReview) neighbours.draftsToReview(toReview);
  if (neighbours.sentDrafts) neighbours.sentDrafts(sent);
  const CString page(pl::FileURLToPath(GetDraftsPageURL(false).View()));
  GeneratePageFromTemplate(userFolder + u"drafts.tlt", page, DraftsPageItems(own, toReview, sent));
}

void WorkspaceManager::ShowDraftsPage() {
  RefreshDraftsAndInbox(false);
  BuildDraftsPage();
  // The page file has been rebuilt by now. If the window is elsewhere it navigates there; if it
  // already shows the page, a refresh is scheduled instead.
  if (currentURL_ != GetDraftsPageURL(false))
    GoToURL(GetDraftsPageURL(false), kWorkspaceBrowse, 1, 1);
  else
    ScheduleRefresh(true, true, false, false);
}
