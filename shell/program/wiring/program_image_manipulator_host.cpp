/*
 * Answers the image manipulator's questions about files, sites and pages by translating between
 * three forms of a picture's address: the SRC in the page, the URL the object store uses, and the
 * Windows path on disk. ResolveImagePath goes from SRC to path, and ReloadEverywhere goes back
 * from path to URL to refresh loaded copies. Design notes and site preparation are passed straight
 * on. Page changes go through RecordImageEdit, which edits the selected picture under a single
 * edit descriptor.
 */
#include "shell/program/wiring/program_image_manipulator_host.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "images/edit/manipulator/image_manipulator.h"
#include "images/store/local_copies.h"
#include "images/store/store_host.h"
#include "images/store/url_object_store.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/program/wiring/image_check_out.h"
#include "shell/program/wiring/selected_picture_edit.h"

namespace {

// Code page 65001 is UTF-8, so escapes in a SRC are decoded as UTF-8 bytes.
constexpr int kPictureAddressCodePage = 65001;

bool IsFileURL(const CString& address) { return address.Left(5).CompareNoCase(u"file:") == 0; }

CString AbsoluteAddressFrom(const CString& base, const CString& root, const CString& src) {
  // Keeps the base up to and including its last slash: /docs/a.htm gives /docs/. With no slash
  // ReverseFind gives -1, the folder is empty, and null is passed instead.
  const CString folder = base.Left(base.ReverseFind(u'/') + 1);
  CString absolute;
  // A nonzero result means the address could not be made absolute; src then goes back unchanged,
  // so the caller still has something to look up.
  if (MakeAbsoluteURL(folder.IsEmpty() ? nullptr : folder.GetString(), root.IsEmpty() ? nullptr : root.GetString(), src,
                      absolute) != 0 ||
      absolute.IsEmpty())
    absolute = src;
  return absolute;
}

// An absolute SRC, or one from the site's root, as the page's site reads it.
CString AbsolutePictureAddress(CorvelDoc* page, const CString& src) {
  const PageAddresses addresses = GetURLObjectStoreHost().AddressesOfPage(page);
  // The page's own URL is preferred, and its local address stands in when that is empty.
  return AbsoluteAddressFrom(addresses.pageURL.IsEmpty() ? addresses.pageLocalURL : addresses.pageURL,
                             addresses.siteRootURL, src);
}

}  // namespace

// A relative SRC on a page with a path is joined to the page's folder without asking the site. A
// SRC with a scheme or a leading slash, or one on a page that has no path yet, is made absolute
// first and then mapped to a local file. An empty result means no path was found.
CString ProgramImageManipulatorHost::ResolveImagePath(CorvelDoc* page, const CString& src) {
  if (src.IsEmpty()) return {};
  const bool fromRoot = src.Find(u"://") >= 0 || src[0] == u'/' || IsFileURL(src);
  if (!fromRoot && page && !page->GetPathName().IsEmpty()) {
    // Beside the page's own file.
    const CString& pagePath = page->GetPathName();
    CString relative;
    // The query and fragment are cut off before unescaping, so an escaped question mark or hash
    // inside the file name is not taken for a delimiter. For example, a%20b.gif?v=1 becomes a
    // b.gif.
    UnescapeURL(src.Left(src.FindOneOf(u"?#") < 0 ? src.GetLength() : src.FindOneOf(u"?#")), relative, nullptr,
                kPictureAddressCodePage);
    // The page's path may be in either form; the picture's follows it.
    const char16_t separator = pagePath.Find(u'\\') >= 0 ? u'\\' : u'/';
    // With the page at C:\site\a.htm, images/b.gif becomes images\b.gif and the path
    // C:\site\images\b.gif.
    if (separator == u'\\') relative.Replace(u'/', u'\\');
    const CString path = pagePath.Left(pagePath.ReverseFind(separator) + 1) + relative;
    // The program's paths are in Windows form, as the site list keeps them.
    return separator == u'/' ? CString(pl::FromNative(pl::ToUtf8(path.View())).c_str()) : path;
  }
  // The result is tested for a file address again below, since resolving against a page's local
  // address can itself produce one. Other addresses need the store's host to map them to a local
  // path.
  const CString absolute = IsFileURL(src) ? src : AbsolutePictureAddress(page, src);
  CString path;
  if (IsFileURL(absolute))
    FileURLToPath(absolute, path);
  else if (!GetURLObjectStoreHost().LocalPathOfSiteURL(absolute, path))
    path.Empty();
  return path;
}

// The site manager's folder comes first; failing that, the assets folder of the site holding
// picturePath is used. A result that is not empty ends in a backslash, so a file name can be
// appended directly.
CString ProgramImageManipulatorHost::LocalAssetsFolder(const CString& picturePath) {
  // The site manager writes the folder's address in its own form, escaped.
  CString folder;
  if (!FileURLToLocalPath(GetSiteLocalAssetsFolderURL(CString()), folder)) folder.Empty();
  if (folder.IsEmpty()) {
    const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(picturePath);
    folder = site ? SiteAssetsTempFolderOf(*site) : CString();
    // The fallback folder may not exist yet, so it is created here; one that cannot be created
    // counts as no folder.
    if (!folder.IsEmpty() && !CreateFolderChain(folder)) folder.Empty();
  }
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  return folder;
}

bool ProgramImageManipulatorHost::GetDesignNote(const CString& fileURL, const CString& key, CString& value) {
  return GetFileDesignNote(fileURL, key, value);
}

void ProgramImageManipulatorHost::SetDesignNote(const CString& fileURL, const CString& key, const CString& value) {
  SetFileDesignNote(fileURL, key, value);
}

void ProgramImageManipulatorHost::RemoveDesignNote(const CString& fileURL, const CString& key) {
  RemoveFileDesignNote(fileURL, key);
}

void ProgramImageManipulatorHost::PrepareForWrite(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  // A failed query returns a value with all bits set, which would pass the read-only test, so it
  // is ruled out first. Only the read-only bit is cleared, and the other attributes are written
  // back as they were.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

// The store may know one file under its plain file address, its site form or both, so each is
// tried.
void ProgramImageManipulatorHost::ReloadEverywhere(const CString& path) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return;
  CString url;
  PathToFileURL(path, url);
  CString siteForm;
  const bool hasSiteForm = GetURLObjectStoreHost().NormalizeSiteURL(url, siteForm);
  for (const CString& address : {url, hasSiteForm ? siteForm : url}) {
    // Checked first so that an address nobody has loaded is skipped instead of being resolved just
    // to be reloaded.
    if (!store->IsLoaded(CString(), CString(), address)) continue;
    if (StoredURLObject* object = store->ResolveAndGet(CString(), CString(), address)) {
      object->Reload(1);
      // Gives back the reference that ResolveAndGet handed out.
      object->Release();
    }
  }
}

void ProgramImageManipulatorHost::HoldTransfers(bool) {}

void ProgramImageManipulatorHost::CheckForChangedFiles() {
  if (CorvelURLObjectStore* store = GetURLObjectStore()) store->CheckForChangedFiles();
}

// Succeeds only if the lookup reports success and also yields a path. The lock is given up before
// returning, so the caller holds a path but no lock.
bool ProgramImageManipulatorHost::FetchLocalCopy(const CString& address, CString& path) {
  UrlCacheFileLock lock;
  const bool fetched = GetLocalFileForURL(address, &path, &lock) != 0 && !path.IsEmpty();
  lock.Unlock();
  return fetched;
}

// The second argument is a key into the string tables, not the text to show.
void ProgramImageManipulatorHost::ShowOptionalWarning(const CString& registryName, const CString& textKey) {
  CorvelOptionalDialog dialog(registryName, CString(LookupLocalizedString(textKey)), CString(), CString(), 604,
                              AfxGetMainWnd(), FALSE, TRUE);
  dialog.DoModal();
}

// Empty both when no picture is selected and when the picture has no SRC; ResolveImagePath answers
// an empty SRC with an empty path.
CString ProgramImageManipulatorHost::SelectedImageSrc(CorvelDoc* page) {
  Run* picture = SelectedPicture(page);
  const char16_t* src = picture ? picture->GetAttribute(ATTR_SRC, nullptr, false) : nullptr;
  return src ? CString(src) : CString();
}

bool ProgramImageManipulatorHost::RefusesOfflineEdit() { return RefusesOfflineImageEdit(); }

bool ProgramImageManipulatorHost::PrepareSiteImage(CorvelDoc* page, const CString& src, bool prompt, bool updateSrc,
                                                   CString& out, bool& changed) {
  return PrepareSitePicture(page, src, prompt, updateSrc, out, changed);
}

// The undo and redo scripts are attached before the edit starts, and the new SRC and size are set
// inside one EditSelectedPicture call, so they belong to one step.
void ProgramImageManipulatorHost::RecordImageEdit(CorvelDoc* page, int opcode, const CString& undoScript,
                                                  const CString& redoScript, const CString& src, bool sizeChanged) {
  EditDescriptor descriptor(opcode);
  descriptor.SetAfterUndoScript(undoScript);
  descriptor.SetAfterRedoScript(redoScript);
  const bool edited = EditSelectedPicture(page, descriptor, [&](Run& picture) {
    picture.attrs.SetStringValue(ATTR_SRC, src);
    int width = 0, height = 0;
    // Width and height are written only when the size changed and can be read from the new
    // picture; otherwise the page's attributes stay. A picture of 120 by 80 gets the texts 120 and
    // 80.
    if (sizeChanged && GetImageManipulator().GetImageSize(page, src, width, height)) {
      CString text;
      text.Format(u"%d", width);
      picture.attrs.SetStringValue(ATTR_WIDTH, text);
      text.Format(u"%d", height);
      picture.attrs.SetStringValue(ATTR_HEIGHT, text);
    }
  });
  // Without an edit there is no new layout to flush.
  if (!edited) return;
  if (auto* view = dynamic_cast<CorvelView*>(FindFirstDocOfKind(page, false))) view->FlushPendingLayout();
}
