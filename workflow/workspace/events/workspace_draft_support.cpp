/*
 * Answers the questions the page actions ask along the way: where the sites' home pages are, whom
 * to contact, which draft name is free, what a page is to be called, and what to tell the user
 * afterwards. Sites, roles and admin settings are looked up at the time of the call, and a missing
 * one leads to a fallback, an empty text or a refusal. The draft folder helpers turn site manager
 * exceptions into plain answers, so their callers need no handler for them. The naming dialog and
 * the draft message lookup go through the neighbours table and may be unset.
 */
#include <optional>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/dialogs/file_naming_dialog.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kActionSuccessTemplate = 591;
constexpr int kSendPicture = 129;
constexpr int kPublishPicture = 7041;

// The success box is titled with the caption it is remembered by.
class ActionSuccessDialog final : public CorvelOptionalDialog {
 public:
  using CorvelOptionalDialog::CorvelOptionalDialog;
  BOOL OnInitDialog() override {
    // The base answer is passed on unchanged, since it tells the system whether to set the default
    // focus.
    const BOOL answer = CorvelOptionalDialog::OnInitDialog();
    SetTitle(valueName_);
    return answer;
  }
};

// The query goes first, so a slash inside it is not taken for a folder: "/a/p.htm?x=/b" gives
// "/a/". The closing slash is kept, and an address without any slash gives an empty string,
// because ReverseFind returns -1 and Left gets 0.
CString FolderOf(const CString& address) {
  CString query;
  CString fragment;
  const CString bare = CZSiteManager::StripQueryAndFragment(address, query, fragment);
  return bare.Left(bare.ReverseFind(u'/') + 1);
}

// Falls back from the active page's settings to those of the site that the active state machine's
// address belongs to. The result is null when no machine is active, so callers must check it.
CZAdminSettings* ActivePageSettings() {
  if (CZAdminSettings* settings = GetActivePageAdminSettings()) return settings;
  FileStateManager* machine = FileStateManager::GetActive();
  if (machine == nullptr) return nullptr;
  return GetAdminSettingsOfSite(CZSiteManager::GetInstance().GetSiteForURL(machine->GetURL(false, true)));
}

}  // namespace

// Appends two strings for a site, its name and then its home page, so a caller walks the list in
// steps of two. What is already in the vector stays.
void WorkspaceManager::GetSiteHomePages(std::vector<CString>& pages) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    const CZGroupSettings* role = GetSiteGroupSettings(i);
    CString home = role ? role->GetHomePage(true) : CString();
    if (home.IsEmpty()) home = site->GetRootURL();
    // A site with neither a role's home page nor a root address is skipped before its name is
    // added, which keeps the pairs aligned.
    if (home.IsEmpty()) continue;
    pages.push_back(site->m_SiteName);
    pages.push_back(home);
  }
}

// Without an administrator's email the text is the advice to consult the manual, or empty if the
// caller wants no fallback.
CString WorkspaceManager::GetAdministratorContactText(bool withLink, bool withFallback) {
  const CZAdminSettings* settings = ActivePageSettings();
  const CString email = settings ? settings->GetAdministratorEmail() : CString();
  CString text;
  if (email.IsEmpty()) return withFallback ? GetLocalizedString(text, u"workspace/consult manual") : text;
  const CString contact = withLink ? u"<a href=\"mailto:" + email + u"\"><" + email + u"></a>" : email;
  return FormatLocalizedString(text, u"workspace/contact admin", contact);
}

bool WorkspaceManager::DeleteWIPFolder(const CString& address, int location) {
  const CString folder = FolderOf(address);
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  // Message data names the folder: anything but a draft folder of the
  // site stays where it is.
  if (site == nullptr || !IsWIPFolderOfSite(folder, site->GetRootURL())) return false;
  try {
    CZSiteManager::GetInstance().DeleteFolder(folder, location);
    // Reached only when the deletion did not throw; after a failure the cached notes of the folder
    // are kept.
    NotesCacheForgetFolder(folder);
  } catch (const CZSiteManagerException&) {
    return false;
  }
  return true;
}

CString WorkspaceManager::GetWIPFileAddress(const CString& folder, const CString& address) {
  const std::string extension = QVVerIR::URI(pl::ToUtf8(address.View())).GetExtension();
  // The dot is added only to a real extension: "htm" becomes ".htm", while a page without one gets
  // no trailing dot.
  const CString dotted = extension.empty() ? CString() : CString(u".") + CString(pl::FromUtf8(extension));
  CZSiteManager& sites = CZSiteManager::GetInstance();
  // A name the server cannot be asked about is no name to take.
  return FreeRandomAddress(folder, dotted, [&sites](const CString& candidate) {
    // A candidate counts as taken if it exists live or locally, so the name finally chosen is free
    // in both places.
    try {
      return sites.ItemExists(candidate, kLocationLive) || sites.ItemExists(candidate, kLocationLocal);
    } catch (const CZSiteManagerException&) {
      return true;
    }
  });
}

void WorkspaceManager::GetRecentPagesFilePath(CString& path) {
  // Emptied first because the file name is appended below; without an app object the result is the
  // bare file name.
  path.Empty();
  if (CorvelApp* app = GetCorvelApp()) app->GetUserDataFolder(path);
  path += u"czRecentlyPublished.xml";
}

void WorkspaceManager::EscapeXML(const CString& text, CString& out) {
  out = text;
  // The ampersand must be replaced first, or those brought in by the later replacements would be
  // escaped again. With this order "a<b" becomes "a&lt;b" and not "a&amp;lt;b". Apostrophes are
  // left alone, so an attribute holding the text needs double quotes.
  out.Replace(u"&", u"&amp;");
  out.Replace(u"<", u"&lt;");
  out.Replace(u">", u"&gt;");
  out.Replace(u"\"", u"&quot;");
}

// True with finalURL untouched means that the page keeps its name, which is the case outside
// editing and for a page that is not new. True after the dialog means finalURL holds the chosen
// address. False stops the publish.
bool WorkspaceManager::ChoosePublishName(CString& finalURL, const CString& mainText, bool hasNextStep, bool askTitle,
                                         bool sendMode) {
  FileStateManager* machine = FileStateManager::FromFrame(frame_);
  if (state_ != kWorkspaceEdit || machine == nullptr) return true;
  // The window's own page: the one being published, whichever window is
  // in front.
  const CString page = machine->GetURL(false, true);
  if (CFileNamingDialog::IsNotNewPage(page)) return true;
  const CString titleKey = askTitle && !sendMode ? CString(u"file naming/publish as/dialog title bar") : CString();
  const CZAdminSettings* settings = GetAdminSettingsOfSite(CZSiteManager::GetInstance().GetSiteForURL(page));
  // Missing settings refuse without touching finalURL, whereas a cancelled or unset dialog below
  // empties it.
  if (settings == nullptr) return false;
  const auto naming = GetWorkspaceEventNeighbours().runFileNamingDialog;
  CString chosen;
  if (!naming ||
      !naming(page, mainText, hasNextStep, askTitle, titleKey, sendMode, settings->GetDefaultExtension(true), chosen)) {
    finalURL.Empty();
    return false;
  }
  finalURL = chosen;
  return true;
}

bool WorkspaceManager::ShowActionSuccess(bool wasNewPage, bool isSend) {
  DraftMessageFacts draft;
  const auto find = GetWorkspaceEventNeighbours().findDraftMessage;
  CString title = find && find(fileStateManager_->GetURL(false, true), draft) ? draft.title : publishedTitle_;
  // The progress dialog is taken down before the modal box below opens.
  HideProgressDialog();
  if (title.IsEmpty()) GetLocalizedString(title, u"workspace/unknown title");
  title = ShortenedTitle(title);
  CString caption;
  CString message;
  if (isSend) {
    GetLocalizedString(caption, u"workspace/send successful/title");
    FormatLocalizedString(message, u"workspace/send successful/congrats", title);
  } else {
    GetLocalizedString(caption, u"workspace/publish successful/title");
    // The key is put together from the outcome: a first publish reads "workspace/publish
    // successful/new", a later one ends in "existing".
    const CString key = CString(u"workspace/publish successful/") + (wasNewPage ? u"new" : u"existing");
    FormatLocalizedString(message, key.GetString(), title);
    // A site that keeps no earlier versions cannot take this publish back:
    // the user learns it here, and who can change it.
    if (CZSiteManager::GetInstance().GetRollbackCount(fileStateManager_->GetURL(false, true)) <= 0) {
      CString none;
      message += u"\n\n" + GetLocalizedString(none, u"workspace/publish successful/no earlier versions");
    }
  }
  ActionSuccessDialog dialog(caption, message, CString(), CString(), kActionSuccessTemplate, frame_, FALSE, TRUE, -1,
                             isSend ? kSendPicture : kPublishPicture);
  dialog.DoModal();
  return true;
}
