#include "shell/program/wiring/image_check_out.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/relative_uri.h"
#include "foundation/urls/url_links.h"
#include "images/edit/manipulator/original_copies.h"
#include "images/store/local_copies.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "script/api/editing/editing_natives.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/program/wiring/selected_picture_edit.h"
#include "workflow/dialogs/fsm_op.h"
#include "workflow/workspace/events/fsm_ops.h"

namespace {

constexpr char16_t kParentDraftNote[] = u"czExtEditImageParentDraft";
// The document's own edit of an attribute, as its history labels it.
constexpr int kAttributeEditOpcode = 3;

// The page the active window's page-state machine shows (a draft's page,
// not the draft's file); a window without one shows the page at its own
// address.
CString ActivePageAddress(CorvelDoc* page) {
  CorvelView* view = GetActiveCorvelView();
  CWnd* frame = view ? view->GetParentFrame() : nullptr;
  FileStateManager* states = frame ? FileStateManager::FromFrame(frame) : nullptr;
  const CString shown = states ? states->GetURL(false, false) : CString();
  return shown.IsEmpty() && page ? page->GetDocumentURL() : shown;
}

// The user agreed to check the picture out, and the page-state machine did.
bool CheckOut(const CString& page, const CString& image) {
  if (!CZSiteManager::GetInstance().GetSiteForURL(page)) return false;
  const char16_t* question =
      IsDirectEditSiteURL(page) ? u"imageToolbar/checkoutWarning/direct edit" : u"imageToolbar/checkoutWarning";
  if (LocalizedMessageBox(question, MB_YESNO) != IDYES) return false;
  EditOpArgs anyFile;
  ProcessEventURLOp edit(kEventEdit, image, &anyFile);
  if (RunFSMOp(edit, kFSMOpBoxOK) != kFSMOpSucceeded) return false;
  if (const auto goToStartPage = GetDocumentSaveServices().workspaceGoToStartPage) goToStartPage(0, 1);
  SetFileDesignNote(image, CString(kParentDraftNote), page);
  return true;
}

// The picture's local file, fetched from its address into the site's local
// folder when it is not there yet. A site's "file" address (a folder edited
// in place) is written in the site's form, which the site manager reads.
bool HasLocalFile(const CString& image, const CString& path) {
  if (LocalFileExists(path)) return true;
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  if (slash <= 0 || !CreateFolderChain(path.Left(slash + 1))) return false;
  CString source;
  if (FileURLToLocalPath(image, source)) return LocalFileExists(source) && CopyFileW(source, path, TRUE);
  UrlCacheFileLock lock;
  CString copy;
  const bool fetched = GetLocalFileForURL(image, &copy, &lock) != 0 && !copy.IsEmpty() && CopyFileW(copy, path, TRUE);
  lock.Unlock();
  return fetched && LocalFileExists(path);
}

// The reference with its file name replaced by that of path.
CString ReferenceWithFileName(const CString& reference, const CString& path) {
  const int slash = reference.ReverseFind(u'/');
  return reference.Left(slash + 1) + path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
}

bool IsWrittenAsIs(const CString& path) {
  const CString extension = PathExtension(path);
  return extension.CompareNoCase(u".jpg") == 0 || extension.CompareNoCase(u".jpeg") == 0 ||
         extension.CompareNoCase(u".gif") == 0;
}

// The site's local file of the picture, as the page refers to it.
bool TakeLocalFile(CorvelDoc* document, const CString& page, const CString& image, bool updateSrc, CString& out,
                   bool& changed) {
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(image);
  CString path;
  if (!site || !site->URLToLocalPath(image, path) || path.IsEmpty() || !document) return false;
  if (!HasLocalFile(image, path)) return false;
  CString address;
  if (!site->LocalPathToURL(path, address)) return false;
  CString reference = MakeRelativeURI(address, page);
  // Pictures are written as JPEG or GIF: another kind is edited as a JPEG
  // beside it, never over a different file of that name.
  if (!IsWrittenAsIs(path)) {
    const CString copy = FreeJpegSibling(path);
    if (!copy.IsEmpty() && CopyFileW(path, copy, FALSE)) {
      reference = ReferenceWithFileName(reference, copy);
      changed = true;
    }
  }
  out = reference;
  if (updateSrc)
    EditSelectedPicture(document, EditDescriptor(kAttributeEditOpcode),
                        [&](Run& picture) { picture.attrs.SetStringValue(ATTR_SRC, reference); });
  return true;
}

}  // namespace

bool RefusesOfflineImageEdit() {
  if (IsWorkingOnline()) return false;
  LocalizedMessageBox(u"workspace/error/edit image offline", MB_ICONEXCLAMATION);
  return true;
}

bool PrepareSitePicture(CorvelDoc* document, const CString& src, bool prompt, bool updateSrc, CString& out,
                        bool& changed) {
  changed = false;
  out = src;
  const CString page = ActivePageAddress(document);
  // A relative SRC is read from the page's folder.
  const CString folder = page.Left(page.ReverseFind(u'/') + 1);
  CString image;
  if (MakeAbsoluteURL(folder.IsEmpty() ? nullptr : folder.GetString(), nullptr, src.GetString(), image) != 0 ||
      image.IsEmpty())
    image = src;
  switch (GetFileState(image, false)) {
    case kStateNew: return true;
    case kStateNotInSite:
      LocalizedMessageBox(u"workspace/error/edit image not in site", MB_ICONEXCLAMATION);
      return false;
    case kStateDraft:
      if (prompt) return true;
      break;
    default: break;
  }
  return prompt ? CheckOut(page, image) : TakeLocalFile(document, page, image, updateSrc, out, changed);
}
