/*
 * Answers questions about a page that need more than its own text: whether a linked script
 * declares a function, whether a template instance lets its title be edited, and which single
 * element is selected. The first two walk the run tree with one shared visitor that can stop
 * early. Script links pass through URL resolution and a folder check before a file is read. The
 * image commands take the selected element's attributes and hand them to command services that may
 * not be installed.
 */
#include "engine/document/core/cz_corvel_doc.h"

#include <memory>

#include "engine/document/commands/doc_command_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/config/config_file.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/tchar_funcs.h"

IMPLEMENT_DYNCREATE(CZCorvelDoc, CorvelDoc)
IMPLEMENT_DYNCREATE(CorvelDocForLibPreview, CZCorvelDoc)

namespace {

// ASCII only: any other character ends a name.
bool IsNameCharacter(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
         ch == u'$';
}

// ",name1,name2," of the functions the script text declares.
CString DeclaredFunctions(const CString& text) {
  // Every name ends up between two commas, so a search for ",name," matches whole names only.
  // "function a(){} function b(){}" gives ",a,b,", and text without declarations gives a lone
  // comma.
  CString names = u",";
  const std::u16string_view view = text.View();
  size_t at = 0;
  while ((at = view.find(u"function", at)) != std::u16string_view::npos) {
    const bool wordStart = at == 0 || !IsNameCharacter(view[at - 1]);
    // Steps over the eight letters before any test, so the continue below still moves the search
    // forward.
    at += 8;
    // Drops longer words such as "myfunction" and "functions".
    if (!wordStart || at >= view.size() || IsNameCharacter(view[at])) continue;
    while (at < view.size() && (view[at] == u' ' || view[at] == u'\t' || view[at] == u'\r' || view[at] == u'\n')) ++at;
    const size_t start = at;
    while (at < view.size() && IsNameCharacter(view[at])) ++at;
    // An anonymous "function (" leaves start equal to at and adds nothing.
    if (at > start) names += CString(view.substr(start, at - start)) + u",";
  }
  return names;
}

// The local path of a file URL that lies inside the folder URL; empty
// otherwise, also when a "." or ".." segment is left in it.
CString PathInsideFolder(const CString& fileURL, const CString& folderURL) {
  if (folderURL.IsEmpty()) return CString();
  CString folder = folderURL;
  // The closing slash keeps a folder ending in "/site" from matching a file under "/site2/".
  if (folder[folder.GetLength() - 1] != u'/') folder += u"/";
  if (fileURL.GetLength() <= folder.GetLength() || fileURL.Left(folder.GetLength()).CompareNoCase(folder) != 0)
    return CString();
  // The prefix match alone is not enough: "a/../../x.js" begins inside the folder and leads out of
  // it, so each segment of the rest is checked.
  const CString rest = fileURL.Mid(folder.GetLength());
  int position = 0;
  while (position <= rest.GetLength()) {
    int next = rest.Find(u'/', position);
    if (next < 0) next = rest.GetLength();
    const CString part = rest.Mid(position, next - position);
    if (part == u"." || part == u"..") return CString();
    position = next + 1;
  }
  CString path;
  FileURLToPath(fileURL, path);
  return path;
}

// Read whole as UTF-8.
bool ReadScriptFile(const CString& path, bool configuration, CString& text) {
  constexpr int kUtf8 = 65001;
  std::unique_ptr<TLFile> file;
  if (configuration) {
    file = std::make_unique<ConfigFile>();
  } else {
    file = std::make_unique<TLFile>(kUtf8);
  }
  if (!file->Open(path, CFile::modeRead)) return false;
  // ConfigFile is constructed without a code page, so it is set here, before the text is read.
  file->SetCodePage(kUtf8);
  file->ReadText(text, FALSE);
  return true;
}

// Visits tagged runs below top in document order, parents before children, until visit returns
// false. Top itself is not visited, and a null top visits nothing. Untagged runs are skipped but
// their children are still entered. The next step is read from the run just visited, so visit must
// leave it linked in the tree.
template <class Visit>
void ForEachElementIn(Run* top, Visit&& visit) {
  Run* run = top ? top->FirstChildRaw() : nullptr;
  while (run) {
    if (run->IsTagged() && !visit(run)) return;
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    // The climb ended either at top, where the walk is over, or at a run that has a next sibling.
    run = run == top ? nullptr : run->NextRaw();
  }
}

}  // namespace

// Returns 1 at the first linked script that declares the name, else 0. Files are read again on
// each call, and a script that cannot be resolved or read is passed over.
int CZCorvelDoc::IsFunctionInLinkedScripts(const CString& name) {
  if (!linkedScriptLookup_ || name.IsEmpty()) return 0;
  // A page reads only scripts of its own site: a link elsewhere is not
  // followed into the file system.
  const CString allowedRoot = IsConfigurationDocument() ? GetBaseURL() : GetSiteRootURL();
  const CString wanted = CString(u",") + name + u",";
  int found = 0;
  ForEachElementIn(GetRootRun(), [&](Run* run) {
    if (run->tag != TAG_SCRIPT) return true;
    const char16_t* src = AttrList::GetStringValue(&run->attrs, ATTR_SRC, nullptr);
    if (!src || !*src) return true;
    CString url;
    if (MakeAbsoluteURL(GetBaseURL(), GetSiteRootURL(), src, url) != kResolved) return true;
    // A query or fragment is not part of the file name: "a.js?v=2" is read as "a.js".
    const int query = url.FindOneOf(u"?#");
    if (query >= 0) url = url.Left(query);
    const CString path = PathInsideFolder(url, allowedRoot);
    CString text;
    if (path.IsEmpty() || !ReadScriptFile(path, IsConfigurationDocument(), text)) return true;
    if (DeclaredFunctions(text).Find(wanted) >= 0) found = 1;
    return found == 0;
  });
  return found;
}

// Outside a template instance the title is always editable. Inside one, either the head lies
// within an editable region or the head must contain one named "doctitle".
int CZCorvelDoc::HasEditableDocTitle() {
  if (!IsTemplateInstance()) return 1;
  Run* head = GetHeadRun();
  if (!head) return 0;
  for (Run* above = head->parent; above; above = above->parent) {
    if (IsEditableRegionRun(above)) return 1;
  }
  int editable = 0;
  ForEachElementIn(head, [&](Run* run) {
    if (IsEditableRegionRun(run) && run->attrs.HasValue(ATTR_NAME, u"doctitle")) editable = 1;
    return editable == 0;
  });
  return editable;
}

// The selection must start just before and end just after the same tagged run. The run's tag is
// not compared, so callers get whichever element is selected, or null.
Run* CZCorvelDoc::SelectedImage() {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  RunRange selection;
  if (!services.queryActiveViewSelection || !services.queryActiveViewSelection(this, &selection)) return nullptr;
  Run* run = selection.start.run;
  const bool oneElement = run && run == selection.end.run && selection.start.offset == kOffsetBefore &&
                          selection.end.offset == kOffsetAfter && run->IsTagged();
  return oneElement ? run : nullptr;
}

// A zero width or height means "use the element's attribute": 400 and 0 on an element with height
// 300 asks for 400 by 300. If the attribute is missing too, zero is passed on.
bool CZCorvelDoc::ResampleSelectedImage(int width, int height) {
  Run* image = SelectedImage();
  const DocumentCommandServices& services = GetDocumentCommandServices();
  if (!image || !services.resampleImage) return false;
  if (width == 0) width = _wtoi(AttrList::GetStringValue(&image->attrs, ATTR_WIDTH, u"0"));
  if (height == 0) height = _wtoi(AttrList::GetStringValue(&image->attrs, ATTR_HEIGHT, u"0"));
  return services.resampleImage(this, AttrList::GetStringValue(&image->attrs, ATTR_SRC, u""), width, height);
}

// Returns false when no single element is selected or no restore service is installed; a missing
// src is passed as an empty string.
bool CZCorvelDoc::RestoreSelectedImage() {
  Run* image = SelectedImage();
  const DocumentCommandServices& services = GetDocumentCommandServices();
  if (!image || !services.restoreImage) return false;
  return services.restoreImage(this, AttrList::GetStringValue(&image->attrs, ATTR_SRC, u""));
}
