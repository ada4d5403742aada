/*
 * Collects the templates and library items saved while a tracker is open and then offers to update
 * the pages that use them. The outermost open registers a tracker for save notifications; each one
 * is filtered and, if it counts, remembered. The matching close looks up the dependent files, asks
 * the user, starts the site update and deletes the tracker. Dependency lookups and the styles
 * panel are reached through a shared table of function slots, which may be empty, and a global
 * depth counter pairs opens with closes.
 */
#include "templates/update/query_update_tracker.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/messages/app_message_box.h"
#include "templates/files/template_files.h"
#include "templates/update/repelem_update_dialog.h"
#include "templates/update/update_context.h"
#include "templates/update/update_site_dialog.h"

namespace {

constexpr int kTrackerLibraryFolderText = 10466;
constexpr int kTrackerTemplatesFolderText = 10470;
constexpr int kTrackerLibraryKindText = 10452;
constexpr int kTrackerTemplateKindText = 10469;
constexpr UINT kTrackerIncompleteQuestion = 10401;
constexpr int kTrackerIncompleteLine = 10460;
constexpr UINT kTrackerRestartQuestion = 10407;

int g_saveTrackerDepth = 0;

// A draft's pages on the server must not follow it before it is published
// there: Update Pages brings them in line with the published one.
bool IsUnpublishedDraft(const CSiteInfo& site, const CString& path) {
  // If the path has no server address or the note cannot be read, the file counts as no draft and
  // is tracked as usual.
  CString address, state;
  return site.LocalPathToURL(path, address) && GetFileDesignNote(address, CString(note_keys::kCurrentState), state) &&
         state == u"draft";
}

bool ListHolds(const std::vector<CString>& list, const CString& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// Every file that uses each entry of out (from `from` on), appended while
// the list grows; entries that pass `follow` are expanded.
template <class Follow>
void AppendUsers(std::vector<CString>& out, size_t from, bool buildMissing, bool skipExcluded, bool& incomplete,
                 Follow follow) {
  // Walks by index because push_back may move the vector's storage. Skipping files already listed
  // also ends the loop when templates use each other. Example: starting with template A, used by
  // template B and page P, the list becomes A, B, P; B is expanded next, while P stays listed but
  // is not followed.
  for (size_t index = from; index < out.size(); ++index) {
    if (!follow(out[index])) continue;
    std::vector<CString> users;
    if (!FindFilesUsing(out[index], users, buildMissing, skipExcluded)) {
      incomplete = true;
      continue;
    }
    for (const CString& user : users)
      if (!ListHolds(out, user)) out.push_back(user);
  }
}

}  // namespace

TemplateUpdateServices& GetTemplateUpdateServices() {
  static TemplateUpdateServices services;
  return services;
}

bool FindFilesUsing(const CString& path, std::vector<CString>& out, bool buildMissing, bool skipExcluded) {
  const auto find = GetTemplateUpdateServices().findFilesUsing;
  if (!find) {
    // An empty slot is noted and answered like a failed lookup, so callers treat the dependency
    // information as incomplete.
    NoteEmptySlot("TemplateUpdateServices.findFilesUsing");
    return false;
  }
  return find(path, out, buildMissing, skipExcluded);
}

bool CollectDependentFiles(const std::vector<CString>& saved, std::vector<CString>& out, bool& incomplete) {
  incomplete = false;
  // The saved files themselves are not put in the list; only their direct users are, and the
  // second pass follows the templates among those. A failed lookup sets the flag and the loop goes
  // on, so the list may be partial, or empty with a true result.
  for (const CString& file : saved) {
    std::vector<CString> users;
    if (!FindFilesUsing(file, users, false, true)) {
      incomplete = true;
      continue;
    }
    for (const CString& user : users)
      if (!ListHolds(out, user)) out.push_back(user);
  }
  AppendUsers(out, 0, false, true, incomplete, [](const CString& file) { return IsTemplateFile(file); });
  return incomplete || !out.empty();
}

void ExpandWithTemplateUsers(const std::vector<CString>& files, std::vector<CString>& out) {
  for (const CString& file : files)
    if (!ListHolds(out, file)) out.push_back(file);
  // Required by AppendUsers but not passed on: callers of this function do not learn that a lookup
  // failed.
  bool incomplete = false;
  AppendUsers(out, 0, false, false, incomplete, [](const CString& file) { return IsTemplateFile(file); });
}

re_QueryUpdateTracker::re_QueryUpdateTracker() {
  if (CorvelApp* app = GetCorvelApp()) app->AddDocumentSavedCallback(this, nullptr);
}

re_QueryUpdateTracker::~re_QueryUpdateTracker() {
  // The app was handed a pointer to this object, so it must be withdrawn before the object goes
  // away.
  if (CorvelApp* app = GetCorvelApp()) app->RemoveDocumentSavedCallback(this);
}

void re_QueryUpdateTracker::Notify(const AppNotification& notification, void*) {
  OnDocumentSaved(notification.path, notification.first != 0, notification.second != 0, notification.document);
}

void PointStylesPanelAtSite(CorvelDoc* doc, const CString& siteRootURL) {
  static bool running = false;
  if (running) return;
  const auto point = GetTemplateUpdateServices().pointStylesPanelAtSite;
  if (!point) {
    NoteEmptySlot("TemplateUpdateServices.pointStylesPanelAtSite");
    return;
  }
  CorvelView* active = GetActiveCorvelView();
  // Saving a document that is not in the active view leaves the panel alone.
  if (!doc || !active || active->GetCorvelDocument() != doc) return;
  running = true;
  point(siteRootURL);
  running = false;
}

void re_QueryUpdateTracker::OnDocumentSaved(const CString& path, bool wasModified, bool existed, CorvelDoc* doc) {
  CString folderURL, siteRootURL;
  MakeFolderFileURLs(path, folderURL, siteRootURL);
  // Comes before the filters below, so saving an ordinary page moves the panel too.
  PointStylesPanelAtSite(doc, siteRootURL);
  const bool libraryItem = IsLibraryItemPath(path);
  if (!libraryItem && !IsTemplateFile(path)) return;
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  if (!site) return;
  CString watched = site->m_LocalDirectory;
  if (watched.Right(1) != u"\\") watched += u"\\";
  watched += LookupNumberedString(libraryItem ? kTrackerLibraryFolderText : kTrackerTemplatesFolderText);
  watched += u"\\";
  if (path.GetLength() <= watched.GetLength() || path.Left(watched.GetLength()).CompareNoCase(watched) != 0) return;
  // The draft test stands last, so the design note is read only for a modified file that existed
  // before.
  if (!wasModified || !existed || IsUnpublishedDraft(*site, path)) return;
  // Counts each save that passes, while the list holds a path once: saving one template twice
  // gives a count of 2 and one entry. Both kinds together give 8 | 0x20 = 0x28.
  ++savedCount_;
  kindsSeen_ |= libraryItem ? kLibraryItemSaved : kTemplateSaved;
  if (!siteRootURL.IsEmpty() && !ListHolds(savedFiles_, path)) savedFiles_.push_back(path);
}

bool re_QueryUpdateTracker::RunUpdates() {
  if (savedFiles_.empty()) return false;
  std::vector<CString> dependents;
  bool incomplete = false;
  bool agreed = false;
  if (!CollectDependentFiles(savedFiles_, dependents, incomplete)) {
    // The lookup was complete and found no users, so open documents are updated without a question
    // and the result stays false.
    UpdateDocContext context;
    SetUpdateKinds(true, true);
    UpdateOpenDocuments(context, nullptr);
  } else {
    const bool librarySaved = (kindsSeen_ & kLibraryItemSaved) != 0;
    const bool templateSaved = (kindsSeen_ & kTemplateSaved) != 0;
    // When both kinds were saved, the library item wording wins.
    const CString kind(LookupNumberedString(librarySaved ? kTrackerLibraryKindText : kTrackerTemplateKindText));
    if (dependents.empty()) {
      CString question;
      FormatNumberedString(question, kTrackerIncompleteQuestion, kind);
      agreed = AppMessageBox(nullptr, question, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
    } else {
      // This line of text is for the dialog only; the update below is given the saved files, not
      // this list.
      if (incomplete) dependents.push_back(CString(LookupNumberedString(kTrackerIncompleteLine)));
      RepelemUpdateDialog dialog(dependents, librarySaved, templateSaved);
      agreed = dialog.DoModal() == IDOK;
    }
    if (agreed) {
      // Taken before the dialog is opened with the files, so it tells an update already under way
      // from one started here.
      CUpdateSiteDialog* running = IsUpdateRunning() ? CUpdateSiteDialog::Current() : nullptr;
      OpenUpdateDialogWithFiles(savedFiles_, kindsSeen_);
      const bool restart =
          !running || AppMessageBoxId(running, kTrackerRestartQuestion, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
      // Current is asked again because the dialog may have gone while the question was up.
      // Declining the restart still returns true.
      if (restart && CUpdateSiteDialog::Current()) CUpdateSiteDialog::Current()->UpdateFiles(savedFiles_);
    }
  }
  savedCount_ = 0;
  kindsSeen_ = 0;
  return agreed;
}

void* OpenSaveUpdateTracker() {
  // A nested open gets null but has raised the depth, so it too must be closed, with that null.
  if (g_saveTrackerDepth++ > 0) return nullptr;
  return new re_QueryUpdateTracker;
}

void CloseSaveUpdateTracker(void* tracker) {
  // Lowered before RunUpdates, so a save path opened while the outermost tracker asks or updates
  // gets a tracker of its own.
  --g_saveTrackerDepth;
  auto* own = static_cast<re_QueryUpdateTracker*>(tracker);
  if (!own) return;
  own->RunUpdates();
  delete own;
}
