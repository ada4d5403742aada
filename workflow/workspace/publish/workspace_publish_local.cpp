/*
 * Takes a file from the local disk, makes it a new draft in a site the user chooses, and publishes
 * or sends it at once. PublishFromLocal first rules out missing sites, refused extensions,
 * disabled connections and blocked sizes, so that nothing is created before those checks pass. The
 * new draft is marked with a design note, opened in the workspace and handed to the normal publish
 * or send event. If that event reports failure, CleanUpLocalDraft uses the mark to recognise the
 * draft and delete it.
 */
#include <array>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/site_file_endings.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/group_settings.h"
#include "server/connect/site_picker_dialog.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// CanPublishPage compares against the same text as a literal, so the two must change together.
constexpr char16_t kLocalDraftMark[] = u"isPublishSendFromLocal";
// The file chooser's kind for any file of the local disk.
constexpr int kLocalFileChooserKind = 22;
constexpr int kLongestLocalExtension = 10;
// Files of these kinds are never taken in from the local disk.
// Templates too: they are not published.
std::array<CString, 3> ExcludedLocalExtensions() {
  // The entries are held without a dot, which is why the template extension loses its first
  // character: ".dwt" becomes "dwt".
  return {CString(u"com"), CString(u"exe"), TemplateFileExtension().Mid(1)};
}

struct PublishableSites {
  bool anyWorkflow = false;
  bool anyPublishAllowed = false;
};

PublishableSites LookOverSites() {
  PublishableSites found;
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    // Temporary sites count for neither flag, so having nothing but temporary sites ends in one of
    // the messages about unsuitable sites.
    if (site == nullptr || site->m_IsTemporary) continue;
    if (HasLoadedSiteSettings(site)) found.anyWorkflow = true;
    const CZGroupSettings* role = GetUserRole(site);
    // A site without a role for the user sets no limits here and counts as allowing publishing.
    if (role == nullptr || role->group_can_publish) found.anyPublishAllowed = true;
  }
  return found;
}

// ".htm .html ... .exe .dwt": the page extensions and the excluded ones.
CString RefusedExtensionList() {
  CString list;
  if (const CorvelApp* app = GetCorvelApp()) {
    const CStringArray& editable = app->GetEditableExtensions();
    for (INT_PTR i = 0; i < editable.GetSize(); ++i) list += u"." + editable.GetAt(i) + u" ";
  }
  for (const CString& excluded : ExcludedLocalExtensions()) list += u"." + excluded + u" ";
  // Each entry is added with a space after it; this drops the last one.
  list.TrimRight();
  return list;
}

// The site's address, entered into the user's folder for new pages: the
// last of the role's folders.
CString NewLocalDraftFolder(CSiteInfo* site) {
  CString folder = site->GetRootURL();
  const CZGroupSettings* role = GetUserRole(site);
  // Without a role or without folders in it, the site's root is returned as it is.
  if (role == nullptr || role->GetEditableFolders(true).empty()) return folder;
  CString last = role->GetEditableFolders(true).back();
  // Slashes are trimmed and then put back, so root "R" with folder "/news/" gives "R/news/", and
  // so does root "R/". A folder that is just "/" trims to nothing and means the root.
  last.Trim(u"/");
  if (last.IsEmpty()) return folder;
  if (folder.Right(1) != u"/") folder += u"/";
  return folder + last + u"/";
}

// Any free address will do: the draft is new.
class AnyFreeAddress final : public URLPredicate {};

}  // namespace

bool WorkspaceManager::IsExcludedExtension(const CString& extension) {
  // Accepts the extension with or without its dot, so ".exe" and "exe" are both excluded. An empty
  // extension is not.
  const CString bare = extension.Left(1) == u"." ? extension.Mid(1) : extension;
  if (bare.IsEmpty()) return false;
  for (const CString& excluded : ExcludedLocalExtensions()) {
    if (bare == excluded) return true;
  }
  return false;
}

// Mode 0 publishes and mode 1 sends. Returns 0 when no draft was made, and 1 once the draft was
// handed to the event, even if the event failed and the draft was deleted again.
int WorkspaceManager::PublishFromLocal(int mode) {
  if (CSites::Get().GetCount() == 0) {
    LocalizedMessageBox(u"workspace/publish from local no sites error", MB_ICONINFORMATION);
    return 0;
  }
  const PublishableSites sites = LookOverSites();
  if (mode == 1 && !sites.anyWorkflow) {
    LocalizedMessageBox(u"workspace/no admind sites for sfr", MB_ICONINFORMATION);
    return 0;
  }
  if (mode == 0 && !sites.anyPublishAllowed) {
    LocalizedMessageBox(u"workspace/no sites with publish", MB_ICONINFORMATION);
    return 0;
  }
  CString fileURL;
  if (BrowseForFileURL(Frame(), kLocalFileChooserKind, CString(u"/"), CString(), CString(), fileURL, 0,
                       kBrowseUseLastFolder, 0, nullptr, FALSE, TRUE, FALSE, 0, TRUE) != 1 ||
      fileURL.IsEmpty())
    return 0;
  // Longer extensions are cut to ten characters before the comparison.
  const CString extension = GetExtensionIfShort(fileURL, false).Left(kLongestLocalExtension);
  const CorvelApp* app = GetCorvelApp();
  // Pages and the excluded kinds are refused, and the message lists the same extensions that are
  // tested here.
  if ((app && app->IsEditableExtension(extension)) || IsExcludedExtension(extension)) {
    LocalizedMessageBoxFormat(u"workspace/cannot publish from local html file", MB_ICONINFORMATION,
                              RefusedExtensionList());
    return 0;
  }
  SitePickerDialog picker(mode, Frame());
  // Nothing is made unless a site was chosen.
  if (picker.DoModal() != IDOK || picker.chosenSite == nullptr) return 0;
  CSiteInfo* site = picker.chosenSite;
  // Keeps retrying until the site is enabled or the user answers anything but Yes; No is the
  // default button.
  while (site->GetConnectionState() != kSiteEnabled) {
    if (LocalizedMessageBoxFormat(u"workspace/publish from local disabled site",
                                  MB_YESNO | MB_DEFBUTTON2 | MB_SETFOREGROUND, site->m_SiteName) != IDYES)
      return 0;
    RetryConnection(site->GetRootURL());
  }
  CString localPath;
  FileURLToPath(fileURL.GetString(), localPath);
  int maxSize = 0;
  if (!IsFileSizeAllowed(site, localPath, maxSize)) {
    // A positive limit means that the file is too big; otherwise the message says that the site
    // blocks the file.
    if (maxSize > 0)
      AfxMessageBox(RoleDependentFileTooBigText(localPath), MB_ICONINFORMATION, 0);
    else
      LocalizedMessageBoxFormat(u"workspace/publish from local/file blocked", MB_ICONINFORMATION, site->m_SiteName);
    return 0;
  }

  const CString folder = NewLocalDraftFolder(site);
  CString name = fileURL.Mid(fileURL.ReverseFind(u'/') + 1);
  // The extension must be read before the next line strips it from the name: "logo.gif" gives the
  // name "logo" and its extension separately.
  const CString nameExtension = GetExtensionIfShort(name, true);
  RemoveExtension(name);
  DependentFileRule rule;
  const bool hasRule = GetNewPageServices().RuleForExtension(*site, nameExtension, rule);
  AnyFreeAddress free;
  CString draft;
  try {
    CString address;
    CreateFileName(address, folder, name, 0, folder, nameExtension, false, true, &free, hasRule ? &rule : nullptr, true,
                   nullptr);
    // The local file is the new draft's starting content.
    NewFile(draft, address, CString(), CString(), 0, localPath, false, false, nullptr);
  } catch (const FSMException& failure) {
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_ICONERROR, 0);
    return 0;
  } catch (const CZSiteManagerException& failure) {
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_ICONERROR, 0);
    return 0;
  }
  // NewFile can also end without an exception and without a draft, and then there is nothing to
  // mark or open.
  if (draft.IsEmpty()) return 0;
  // The mark must be set before the event runs, since CanPublishPage reads it and
  // CleanUpLocalDraft deletes nothing without it.
  SetFileDesignNote(draft, note_keys::kIsPublishOrSendFromLocal, CString(kLocalDraftMark));
  ActivateEditorView();
  // Raises the pending update only from zero, so a value already waiting is kept.
  if (uiUpdateNeeded_ == 0) uiUpdateNeeded_ = 2;
  if (fileStateManager_->GetURL(true, true) != draft) fileStateManager_->SetURL(draft);
  // The workspace has to be in the edit state, because CanPublishPage refuses in any other.
  RequestState(kWorkspaceEdit, true);
  QueueForIdle();
  UpdateUI(false, true);
  // However the event ends without publishing or sending, the draft goes.
  if (!ProcessEvent(mode == 0 ? ws_event::kPublish : ws_event::kSend)) CleanUpLocalDraft();
  return 1;
}

void WorkspaceManager::CleanUpLocalDraft() {
  CString mark;
  // Checks the page that is current now, which need not be the draft that was made. An unmarked
  // page is left alone, so the user's other work isn't deleted.
  if (!GetFileDesignNote(CurrentURL(), note_keys::kIsPublishOrSendFromLocal, mark) || mark != kLocalDraftMark) return;
  ProcessEvent(ws_event::kDeleteUnasked);
  UpdateUI(false, true);
}
