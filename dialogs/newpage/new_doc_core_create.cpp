// Making the chosen page: the title check, the file chosen for a page
// outside every site, the site checked again, the address chosen in the
// site, the draft made and titled; every failure is told and gives false.
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/newpage/new_doc_core.h"
#include "dialogs/newpage/new_page_rules.h"
#include "dialogs/newpage/new_page_texts.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/validation/site_validation.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/file_urls.h"

namespace {

// CreateSelected starts its result at this value, so the branch through NewFile, which reports no
// result, is judged by the address it hands back alone.
constexpr int kTemplateMade = 3;
constexpr int kNestedTemplateFailed = 12;
constexpr int kFallbackFileNameText = 7251;

CString ErrorBoxText(const char16_t* key) {
  CString text;
  return FormatLocalizedString(text, key, ContactAdministratorText());
}

CString ExtensionOfAddress(const CString& address) {
  CString query;
  CString fragment;
  const CString bare = CZSiteManager::StripQueryAndFragment(address, query, fragment);
  const CString name = bare.Mid(bare.ReverseFind(u'/') + 1);
  return GetExtensionIfShort(name, true);
}

}  // namespace

// Works from the selected row, so a tree with nothing chosen gives false at once. The choice is
// tested again by CanCreate before the title is looked at, and the row is remembered only after
// the page is made.
bool NewCZDocCore::CreatePage(const CString& title, bool& settingsChanged) {
  settingsChanged = false;
  const int row = SelectedRow();
  NewPageItem* item = ItemAt(row);
  if (!item) return false;
  const int siteIndex = GetItemSiteIndex(row);
  int reason = 0;
  if (!CanCreate(*item, siteIndex, reason, true)) return false;
  CString fixedTitle;
  // An entry with no template name takes the typed title without GetFixedTitle being asked. When a
  // template does fix its title, that title replaces whatever was typed and the empty-title check
  // is skipped.
  const bool titleEditable = item->templateName.IsEmpty() || !GetFixedTitle(item->path, fixedTitle);
  // The dialog fills its box with this same prompt text, so finding it unchanged counts as no
  // title.
  if (titleEditable && (title.IsEmpty() || title == NewPageText(u"new doc dialog/enter doc title str"))) {
    AppMessageBox(host_, NewPageText(u"new doc dialog/enter title warning str"), MB_ICONEXCLAMATION, 0);
    return false;
  }
  // Exceptions from making the page end here as a message and false. A settingsChanged set before
  // the throw keeps its value for the host.
  try {
    if (!CreateSelected(*item, siteIndex, titleEditable ? title : fixedTitle, titleEditable, settingsChanged))
      return false;
  } catch (const FSMException& failure) {
    // Only the part after the last backslash is shown, so "C:\site\a.htm" is told as "a.htm"; a
    // text with no backslash is shown whole.
    if (failure.code == kFSMLockRefused) {
      AppMessageBox(host_,
                    NewPageText(u"new doc dialog/file locked") + failure.url.Mid(failure.url.ReverseFind(u'\\') + 1),
                    MB_ICONSTOP, 0);
    } else if (failure.code == kFSMNoEditPerms) {
      ShowFolderPermissionWarning();
    } else {
      AppMessageBox(host_, NewPageText(u"new doc dialog/unhandled FSM error") + failure.url, MB_ICONSTOP, 0);
    }
    return false;
  } catch (const CZSiteManagerException& failure) {
    AppMessageBox(host_, failure.message, MB_ICONSTOP, 0);
    return false;
  } catch (...) {
    AppMessageBox(host_, NewPageText(u"new doc dialog/unknown error"), MB_ICONSTOP, 0);
    return false;
  }
  if (!GetJSCurrentDocument() && scriptDocument_) SetJSCurrentDocument(scriptDocument_);
  SaveSelection();
  return true;
}

// Outside every site the page is a plain file where the user puts it: no
// draft, no page state.
bool NewCZDocCore::CreateOutsideFile(const NewPageItem& item, const CString& title, bool titleEditable) {
  CString path;
  if (!ChooseOutsideFile(item, title, path)) return false;
  // A blank page is copied from the file the services name; the other kinds are copied from the
  // entry's own path.
  const CString source = item.kind == kNewPageBlank ? GetNewPageServices().BlankPagePath() : item.path;
  // FALSE lets the copy replace a file already at the path. CopyFileW carries the source's
  // attributes along, so they are reset to normal: a read-only template would otherwise give a
  // page whose title can't be written.
  if (source.IsEmpty() || !CopyFileW(source, path, FALSE) || !SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) {
    AppMessageBox(host_, ErrorBoxText(u"new doc dialog/template creation error"), MB_ICONSTOP, 0);
    return false;
  }
  LocalPathToFileAddress(path, created_);
  if (titleEditable) SetDraftPageTitle(created_, title);
  return true;
}

// Gives the path through the last parameter, and false when the user cancels. The title is made
// into a file name first; if nothing usable is left of it, a numbered text is proposed instead.
bool NewCZDocCore::ChooseOutsideFile(const NewPageItem& item, const CString& title, CString& path) {
  AppMessageBox(host_, NewPageText(u"VozodEvurez/choose location"), MB_ICONINFORMATION, 0);
  CString proposed = title;
  MakeSafeFileName(proposed);
  if (proposed.IsEmpty()) proposed = LookupNumberedString(kFallbackFileNameText);
  CString documents;
  FileURLToLocalPath(GetMyDocumentsFolderURL(), documents, FALSE);
  CFileDialog chooser(FALSE, nullptr, proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, host_);
  // The structure keeps a bare pointer into documents, which must therefore stay alive and
  // unchanged until DoModal returns.
  chooser.m_ofn.lpstrInitialDir = documents.IsEmpty() ? nullptr : documents.GetString();
  if (chooser.DoModal() != IDOK) return false;
  path = chooser.GetPathName();
  // Only the name is searched for a dot, so a folder such as "C:\v1.2" doesn't count. For a blank
  // page "notes" becomes "notes.htm", while "notes.txt" stays as typed.
  if (path.Mid(path.ReverseFind(u'\\') + 1).Find(u'.') < 0)
    path += item.kind == kNewPageBlank ? CString(u".htm") : u"." + GetPathExtension(item.fileURL, true);
  // The path is accepted only if the site list gives an entry for it; null stops the making before
  // a file is copied.
  return CSites::Get().AddSiteForURL(path) != nullptr;
}

// The server check comes before the root address and the group settings are read, since both tests
// below must see the site as it stands after it. Temporary sites, sites not enabled and work
// offline skip the check.
bool NewCZDocCore::ChooseSiteAddress(const NewPageItem& item, int siteIndex, CSiteInfo& site, const CString& title,
                                     CString& address, bool& settingsChanged) {
  // Every site, the first one too, is checked against its server again: the
  // role may have changed since the tree was built.
  if (!site.m_IsTemporary && IsWorkingOnline() && site.GetConnectionState() == kSiteEnabled)
    ValidateSite(siteIndex, false, true, false);
  if (site.GetRootURL().IsEmpty()) return false;
  // Setting settingsChanged makes the dialog close, where a plain false would leave it open for
  // another try.
  if (!item.templateName.IsEmpty() && !IsTemplateAllowed(GetSiteGroupSettings(siteIndex), item.templateName)) {
    AppMessageBox(host_, NewPageText(u"new doc dialog/settings changed bad template"), MB_ICONWARNING, 0);
    settingsChanged = true;
    return false;
  }
  CString extension;
  // An entry with no source page takes the site's default extension, or none without admin
  // settings. Otherwise the source decides: "form.aspx?id=3" is judged by "form.aspx".
  if (item.sourceURL.IsEmpty()) {
    const CZAdminSettings* settings = GetSiteAdminSettings(siteIndex);
    extension = settings ? settings->GetDefaultExtension(true) : CString();
  } else {
    extension = ExtensionOfAddress(item.sourceURL);
  }
  CreateFileName(address, basePage_, title, 0, site.GetRootURL(), extension, false, false, nullptr, nullptr, true,
                 nullptr);
  return !address.IsEmpty();
}

bool NewCZDocCore::CreateSelected(const NewPageItem& item, int siteIndex, const CString& title, bool titleEditable,
                                  bool& settingsChanged) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  // Rows outside every site carry -1; an index with no site behind it takes the same way, to a
  // plain file.
  if (siteIndex < 0 || !site) return CreateOutsideFile(item, title, titleEditable);
  CString address;
  if (!ChooseSiteAddress(item, siteIndex, *site, title, address, settingsChanged)) return false;

  CString made;
  int result = kTemplateMade;
  // An entry with a file address is made from its local path. The others are made from a source
  // page, a template or both, and report how it went through result.
  if (!item.fileURL.IsEmpty()) {
    NewFile(made, address, CString(), CString(), 0, item.path, true, true, nullptr);
  } else {
    // The source can be looked up on the live site only when online; offline this test is passed
    // over. Zero and negative answers from ItemExists both refuse the page.
    if (IsWorkingOnline() && !item.sourceURL.IsEmpty()) {
      CZSiteManager& pages = CZSiteManager::GetInstance();
      if (pages.ItemExists(item.sourceURL, kLocationLive) <= 0 || !CZSiteManager::IsEditablePage(item.sourceURL)) {
        LocalizedMessageBox(item.kind == kNewPageSiteTemplate || item.kind == kNewPageListedCopy
                                ? u"new doc dialog/invalid template"
                                : u"new doc dialog/cannot create dup badpage",
                            MB_ICONSTOP);
        return false;
      }
    }
    CString templateAddress;
    if (!item.templateName.IsEmpty()) LocalPathToFileAddress(item.path, templateAddress);
    NewFileFromSource(made, address, templateAddress, item.sourceURL, 0, true, &result);
  }
  // Both tests are needed: NewFile shows failure only by an empty address, while NewFileFromSource
  // also sets result, whose value 12 picks the nested template message.
  if (made.IsEmpty() || result != kTemplateMade) {
    AppMessageBox(host_,
                  ErrorBoxText(result == kNestedTemplateFailed ? u"new doc dialog/nested template creation error"
                                                               : u"new doc dialog/template creation error"),
                  MB_ICONSTOP, 0);
    return false;
  }
  // The host gets the page's address in the site, but the title is written to the local copy, so
  // that copy's path is turned into a file address first.
  created_ = made;
  CString draft;
  LocalPathToFileAddress(CZSiteManager::GetInstance().GetLocalPath(made, kLocationLocal), draft);
  if (titleEditable) SetDraftPageTitle(draft, title);
  return true;
}
