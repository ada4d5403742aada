/*
 * Opens the file behind the selected object in an outside editor. LaunchAndEdit turns the link
 * into a local file and picks the editor by extension, then has graphics checked out and the image
 * map noted down, and only then starts the editor, since both steps prepare what it will read or
 * write. The editors are reached through one shared set of launcher functions, any of which may be
 * unset and is tested before its call. A result of 1 means the request was dealt with, even if
 * only by a message; 0 means that nothing was launched.
 */
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/file_walker.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kSaveNewFileFirstText = 2534;
constexpr int kMissingEditedFileText = 9223;
constexpr int kEditorStartFailedText = 3047;
constexpr int kCompanionEditorMarkText = 9205;
constexpr int kCompanionSuffixText = 9206;
constexpr char16_t kNoValidEditorKey[] = u"launch and edit/no valid editor";
constexpr char16_t kInvalidPathKey[] = u"launch and edit/invalid path";
constexpr char16_t kImageSourceNote[] = u"kq_source";
constexpr char16_t kNewImageMapNote[] = u"tl_new_image_map";
constexpr char16_t kSiblingImageExtensions[] = u".jpg.gif.jpeg";
constexpr char16_t kSpacerImageName[] = u"spacer.gif";
// The older movie format that the animation editor also opens.
constexpr std::u16string_view kMovieExtensions[] = {u".swf", u".swt", u".spl"};

int ShowLaunchEditMessage(HWND owner, const CString& text, UINT type) {
  return MessageBoxW(owner, text.GetString(), u"Quillory", type);
}

void ShowLaunchEditNumbered(HWND owner, int id, const CString& subject) {
  // Numbered texts take their subject as "%1".
  CString text(LookupNumberedString(id));
  text.Replace(u"%1", subject);
  ShowLaunchEditMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
}

// A folder of that name counts as missing, since only a file can be edited.
bool LaunchEditFileExists(const CString& path) {
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString FileNoteOf(const CString& path, const char16_t* key) {
  CString url;
  PathToFileURL(path.GetString(), url);
  CString value;
  GetFileDesignNote(url, CString(key), value);
  return value;
}

// The last slash of either kind ends the folder, and it is kept: "C:\site\img\a.jpg" gives
// "C:\site\img\", to which a name or a wildcard can be added directly. A bare name gives an empty
// folder.
CString FolderOfEditedFile(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? CString() : path.Left(slash + 1);
}

// With no slash the index is -1, so the copy starts at 0 and the whole name comes back.
CString NameOfEditedFile(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1);
}

// The local file of the bitmap editor's source document named by a note.
CString ImageSourcePath(const CSiteInfo& site, CString note) {
  // The note has two forms: a file URL stands for itself, and anything else is taken as relative
  // to the local root of the site.
  CString path;
  if (note.Left(5).CompareNoCase(u"file:") == 0) {
    URLToPath(note.GetString(), path);
  } else {
    site.URLToLocalPath(site.GetRootURL(), path);
    path += note;
  }
  if (path.Left(1) == u":") path = path.Mid(1);
  return path;
}

// Slices exported from one source document go to the check-out together
// with their spacer image, since the editor rewrites them all.
void AddSiblingSlices(const CString& file, const CString& note, std::vector<CString>& files) {
  FileWalker walker(false, kSiblingImageExtensions, 129);
  // Only the folder of the edited file is listed, so slices kept elsewhere are not found.
  const CString folder = FolderOfEditedFile(file);
  for (int found = walker.Walk(folder + u"*", 0, 0, 0); found; found = walker.WalkNext()) {
    const CString sibling = walker.GetPath();
    // The spacer is taken by its name alone, whatever its note says; other images must carry
    // exactly the same source note.
    if (NameOfEditedFile(sibling).CompareNoCase(kSpacerImageName) == 0 ||
        FileNoteOf(sibling, kImageSourceNote) == note) {
      AddIfSiteFile(sibling, files);
    }
  }
}

// Does nothing for a file outside the known sites or for a site that does not use check-in and
// check-out.
void CheckOutBeforeEditing(const CString& file, const CString& editor) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(file);
  if (!site || !site->m_RemoteAccess.m_EnableCheckInOut) return;
  const OutsideEditorLaunchers& launchers = GetOutsideEditorLaunchers();
  std::vector<CString> files;
  // The file itself is listed for any editor; its source document and sibling slices are added
  // only for the bitmap editor.
  AddIfSiteFile(file, files);
  if (launchers.isImageEditor && launchers.isImageEditor(editor)) {
    const CString note = FileNoteOf(file, kImageSourceNote);
    // An empty note must not get to the sibling search: images without a note would equal it, and
    // unrelated files would be checked out.
    if (!note.IsEmpty()) {
      AddIfSiteFile(ImageSourcePath(*site, note), files);
      AddSiblingSlices(file, note, files);
    }
  }
  if (launchers.checkOutSiteFiles) launchers.checkOutSiteFiles(files);
}

// The bitmap editor merges the page's image map from a design note.
void HandOverImageMap(CorvelView& view, Run* image, const CString& file) {
  CString mapName;
  image->GetAttributeInto(ATTR_USEMAP, u"", mapName, false);
  // The attribute refers to the map as "#nav", while the view looks it up as "nav".
  if (mapName.Left(1) == u"#") mapName = mapName.Mid(1);
  if (mapName.IsEmpty()) return;
  ViewImageMap* imageMap = view.FindImageMap(mapName);
  CorvelDoc* doc = view.GetCorvelDocument();
  if (!imageMap || !imageMap->MapRun() || !doc) return;
  // Uses the document's own formatting, encoder and document type, so the markup comes out as the
  // page itself would be written.
  HTMLGenerator generator(&doc->GetSourceFormatProfile(), &WritingTagRules(), &doc->GetWritingEncoder(),
                          &doc->GetDocTypeInfo());
  RunRange areas;
  areas.start.Set(imageMap->MapRun(), 1);
  // The largest int as the end offset stands for the end of the map, however much it holds.
  areas.end.Set(imageMap->MapRun(), 0x7fffffff);
  areas.type = 2;
  CString markup;
  if (!generator.GenerateToString(markup, areas)) return;
  CString url;
  PathToFileURL(file.GetString(), url);
  // The note belongs to the image file, not to the page, and has to be in place before the editor
  // starts.
  SetFileDesignNote(url, CString(kNewImageMapNote), markup);
}

// An editor whose path carries the marker edits the image's companion
// source file when there is one beside it.
CString CompanionOrFile(const CString& editor, const CString& address, const CString& file) {
  // Without a marker text no editor counts as a companion editor, and the file is edited as it is.
  const CString mark = LookupNumberedString(kCompanionEditorMarkText);
  if (mark.IsEmpty() || editor.Find(mark) < 0) return file;
  // Works on the address and not on the local path: "img/logo.png" becomes "img/logo" plus the
  // suffix, and is then turned into a path.
  const int dot = address.ReverseFind(u'.');
  CString companion = (dot < 0 ? address : address.Left(dot)) + LookupNumberedString(kCompanionSuffixText);
  CString local;
  URLToPath(companion.GetString(), local);
  return LaunchEditFileExists(local) ? local : file;
}

// Tries the bitmap editor first, then the animation editor, and treats whatever is left as a plain
// program. Failures are shown to the user here, so callers need not report them again.
int LaunchChosenEditor(CorvelView& view, const CString& editor, const CString& address, const CString& file,
                       bool newFile, Run* run) {
  const OutsideEditorLaunchers& launchers = GetOutsideEditorLaunchers();
  CorvelDoc* doc = view.GetCorvelDocument();
  if (launchers.isImageEditor && launchers.isImageEditor(editor)) {
    // An unset round trip is reported like an editor that failed to start.
    if (!launchers.imageEditorRoundTrip || !launchers.imageEditorRoundTrip(doc, file, editor, newFile, run))
      ShowLaunchEditNumbered(view.GetSafeHwnd(), kEditorStartFailedText, editor);
    return 1;
  }
  if (launchers.isAnimationEditor && launchers.isAnimationEditor(editor)) {
    bool handled = false;
    const bool started = launchers.animationEditorRoundTrip &&
                         launchers.animationEditorRoundTrip(doc, file, editor, handled, newFile, run);
    // A failed start is reported only if the round trip has not marked the case as handled;
    // otherwise the user could be told twice.
    if (!started && !handled) ShowLaunchEditNumbered(view.GetSafeHwnd(), kEditorStartFailedText, editor);
    return 1;
  }
  const CString edited = CompanionOrFile(editor, address, file);
  // With no launcher installed the result is the same as for an invalid editor, so the user still
  // gets a message.
  const int result = launchers.launchExternalEditor ? launchers.launchExternalEditor(editor, edited) : kEditorNotValid;
  CString text;
  switch (result) {
    case kEditorLaunched: return 1;
    case kEditorNotStarted:
    case kEditorFailed: ShowLaunchEditNumbered(view.GetSafeHwnd(), kEditorStartFailedText, editor); return 1;
    case kEditorNotValid:
      ShowLaunchEditMessage(view.GetSafeHwnd(), GetLocalizedString(text, kNoValidEditorKey), MB_OK);
      return 1;
    case kEditorPathRefused: ShowLaunchEditMessage(nullptr, GetLocalizedString(text, kInvalidPathKey), MB_OK); return 1;
    // The one way to 0: a result code that none of the cases knows.
    default: return 0;
  }
}

}  // namespace

// Expects the leading dot and ignores case: ".SWF" matches, "swf" does not.
bool IsMovieExtension(const CString& extension) {
  for (std::u16string_view movie : kMovieExtensions) {
    if (extension.GetLength() == static_cast<int>(movie.size()) && extension.CompareNoCase(CString(movie)) == 0)
      return true;
  }
  return false;
}

// One instance for the whole program, made on first use and handed out by reference so that its
// functions can be filled in from outside.
OutsideEditorLaunchers& GetOutsideEditorLaunchers() {
  static OutsideEditorLaunchers launchers;
  return launchers;
}

void AddIfSiteFile(const CString& path, std::vector<CString>& files) {
  // The edited slice is met again among its siblings: one check-out each.
  if (std::find(files.begin(), files.end(), path) != files.end()) return;
  // Keeps only files that exist and belong to a known site, so a source document that has been
  // moved away is dropped without a message.
  if (LaunchEditFileExists(path) && CSites::Get().FindSiteByLocalPath(path)) files.push_back(path);
}

// An empty path asks for a new file in the bitmap editor instead of an existing one. Needs a
// selected object and a document, and returns 0 without them.
int ViewSelectionController::LaunchAndEdit(CorvelView* view, const CString& path) const {
  ViewItem* item = GetSelectedObjectItem();
  CorvelDoc* doc = view ? view->GetCorvelDocument() : nullptr;
  if (!item || !doc) return 0;
  Run* run = item->GetSourceRun();
  // A new image has no link of its own, so the page's location is needed, and the page must have
  // been saved once.
  if (path.IsEmpty() && doc->GetPathName().IsEmpty()) {
    if (ShowLaunchEditMessage(GetActiveWindow(), CString(LookupNumberedString(kSaveNewFileFirstText)),
                              MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
      return 0;
    doc->DoFileSave();
    // The save can be cancelled too, which leaves the path empty; the launch is then given up.
    if (doc->GetPathName().IsEmpty()) return 0;
  }
  CString link;
  UnescapeURL(path, link, nullptr, -1);
  // Query and fragment are not part of the file name: "photo.gif?v=2#top" becomes "photo.gif".
  if (const int cut = link.FindOneOf(u"?#"); cut >= 0) link = link.Left(cut);
  CString address;
  // A nonzero result is an error only when a path was given; for a new file the launch goes on.
  if (MakeAbsoluteURL(doc->GetBaseURL().GetString(), doc->GetSiteRootURL().GetString(), link.GetString(), address) !=
          0 &&
      !path.IsEmpty()) {
    ShowLaunchEditNumbered(view->GetSafeHwnd(), kMissingEditedFileText, path);
    return 1;
  }
  CString file;
  URLToPath(address.GetString(), file);
  // A new file does not exist yet, so only a given path has to be found on disk.
  if (!path.IsEmpty() && !LaunchEditFileExists(file)) {
    ShowLaunchEditNumbered(view->GetSafeHwnd(), kMissingEditedFileText, path);
    return 1;
  }
  const OutsideEditorLaunchers& launchers = GetOutsideEditorLaunchers();
  const int dot = file.ReverseFind(u'.');
  const CString extension = dot < 0 ? CString() : file.Mid(dot);
  CString editor;
  // Movies go to the animation editor or nowhere; there is no fallback to an associated program.
  if (IsMovieExtension(extension)) {
    if (launchers.animationEditorPath) editor = launchers.animationEditorPath();
    if (!launchers.isAnimationEditor || !launchers.isAnimationEditor(editor)) return 0;
  } else {
    if (launchers.editorForExtension) launchers.editorForExtension(extension, editor);
    if (path.IsEmpty()) {
      // For a new file the bitmap editor replaces the choice made by extension, and without a
      // usable one nothing is launched.
      editor = launchers.imageEditorPath ? launchers.imageEditorPath() : CString();
      if (!launchers.isImageEditor || !launchers.isImageEditor(editor)) return 0;
    }
    // Last resort when no editor is set for the extension: the program associated with the file.
    if (editor.IsEmpty() && launchers.associatedEditor) launchers.associatedEditor(file, editor);
  }
  // Has to come before the launch, so that the files are checked out by the time the editor writes
  // to them.
  if (item->IsType(kItemGraphic)) CheckOutBeforeEditing(file, editor);
  if (run) HandOverImageMap(*view, run, file);
  return LaunchChosenEditor(*view, editor, address, file, path.IsEmpty(), run);
}
