/*
 * Works out a page's state from its design notes and its site, and lists the pages in a given
 * state. GetFileState normalizes the address and passes it to DecideFileState, where the first
 * rule that fits wins. The list queries take the site manager's drafts, read each one's state note
 * and then filter the result. QueryPagesInState keeps its lists in a process-wide cache until
 * ClearPageListCache empties it, and hands out copies; the draft queries build theirs afresh.
 */
#include "SiteManager/states/file_states.h"

#include <array>
#include <string_view>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "platform/net/verir/uri.h"

using namespace location_call;

namespace {

constexpr std::u16string_view kImageExtensions[] = {u"jpg", u"png", u"jpe", u"jpeg", u"gif"};

// A null slot means not built yet; an empty array means built with nothing found.
std::array<std::unique_ptr<CStringArray>, kFileStateCount>& PageLists() {
  static std::array<std::unique_ptr<CStringArray>, kFileStateCount> lists;
  return lists;
}

// The page's note, or false when absent or unreadable.
bool ReadNote(const CString& address, const char16_t* key, CString& value) {
  return GetFileDesignNote(address, CString(key), value);
}

// Within the caller's notes scope, so the flag set by the read is still
// known.
bool NoteUnreadable(const CString& address) {
  const CString path = LocalPathOf(address);
  return !path.IsEmpty() && NotesCacheIsUnreadable(path);
}

// keepUnreadable: a draft whose note cannot be read is taken as well.
template <typename Wanted>
void CollectDrafts(const CZFolderList& drafts, CStringArray& out, bool keepUnreadable, Wanted wanted) {
  QVNotesCache scope(NotesCacheKeepCurrent);
  for (const CZSubmittedFile& draft : drafts) {
    CString state;
    if (ReadNote(draft.url, note_keys::kCurrentState, state)) {
      if (wanted(state)) out.Add(draft.url);
    } else if (keepUnreadable && NoteUnreadable(draft.url)) {
      out.Add(draft.url);
    }
  }
}

bool IsDraftOrNew(const CString& state) { return state == u"draft" || state == u"new"; }

std::unique_ptr<CStringArray> DraftPages(const CZFolderList& drafts, bool filter) {
  auto pages = std::make_unique<CStringArray>();
  // A draft with an unreadable note is still listed here, whereas QueryPagesInState leaves it out
  // because it cannot be matched to a state name.
  CollectDrafts(drafts, *pages, true, IsDraftOrNew);
  if (filter) FilterPageList(*pages, nullptr);
  return pages;
}

}  // namespace

int GetFileState(const CString& address, bool noResolve) {
  QVVerIR::URI parsed;
  const CString normal = QVVerIR::URI::UnknownToURI(Utf8(address), parsed, "file") ? Text(parsed.ToString()) : address;
  return DecideFileState(normal, noResolve);
}

// The site test comes before the notes, so a draft note on a page outside every site still gives
// kStateNotInSite. A draft or new note in turn outranks a handover for review.
int DecideFileState(const CString& address, bool noResolve) {
  CZSiteManager& manager = CZSiteManager::GetInstance();
  CString page = address;
  if (!noResolve && !CZSiteManager::IsEditablePage(page)) {
    CString resolved;
    if (manager.ResolveIndexPage(page, resolved, false)) page = resolved;
  }
  CSiteInfo* site = manager.GetSiteForURL(page);
  if (!site) return kStateNotInSite;
  {
    QVNotesCache scope(NotesCacheKeepCurrent);
    CString state;
    if (ReadNote(page, note_keys::kCurrentState, state)) {
      if (state == u"draft") return kStateDraft;
      if (state == u"new") return kStateNew;
      CString dependency;
      // Reached when the state note can be read but says neither draft nor new; without a readable
      // state note the dependency flag is not consulted.
      if (ReadNote(page, note_keys::kIsDependency, dependency) && dependency == u"isDependency") return kStateNew;
    }
  }
  if (GetSiteWorkflowSettings().HandedOverForReview(*site, page)) return kStateUnmodifiedWIP;
  return kStateUnmodified;
}

// Revert alone has a requirement: a local copy whose note says exactly draft, so new answers
// false. An exception answers true, which leaves the event unblocked here.
bool IsDraftConsistentForEvent(const CString& address, int event) {
  if (event != kEventRevert) return true;
  try {
    CString state;
    return CZSiteManager::GetInstance().ItemExists(address, kLocationLocal) &&
           ReadNote(address, note_keys::kCurrentState, state) && state == u"draft";
  } catch (...) {
    return true;
  }
}

std::unique_ptr<CStringArray> QuerySiteDraftPages(const CString& address, bool filter) {
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListDraftsOfSite(address, drafts);
  return DraftPages(drafts, filter);
}

std::unique_ptr<CStringArray> QueryAllDraftPages(bool filter) {
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  return DraftPages(drafts, filter);
}

void FilterPageList(CStringArray& list, CStringArray* removed) {
  for (INT_PTR i = 0; i < list.GetSize();) {
    const CString& text = list[i];
    const int dot = text.ReverseFind(u'.');
    const CString ext = dot < 0 ? CString() : text.Mid(dot + 1);
    bool image = false;
    for (std::u16string_view known : kImageExtensions) image = image || ext.View() == known;
    CString flag;
    const bool dependent = ReadNote(text, note_keys::kCannedContentDependentFlag, flag) && flag == u"1";
    if (!image && (dependent || !CZSiteManager::IsEditablePage(u"." + ext))) {
      // The text refers into the list, so it is used before RemoveAt invalidates it. The index
      // stays put because the next entry moves into its place.
      if (removed) removed->Add(text);
      list.RemoveAt(i);
      continue;
    }
    ++i;
  }
}

// Null for a state out of range, an empty array when nothing matches.
std::unique_ptr<CStringArray> QueryPagesInState(int state) {
  if (state < 0 || state >= kFileStateCount) return nullptr;
  auto& slot = PageLists()[state];
  // While no site is defined the slot stays null, so no empty list is cached before sites exist.
  if (!slot && CSites::Get().GetCount() > 0) {
    auto pages = std::make_unique<CStringArray>();
    if (state == kStateNew || state == kStateDraft) {
      CZFolderList drafts;
      CZSiteManager::GetInstance().ListAllDrafts(drafts);
      const CString name(GetStateName(state));
      CollectDrafts(drafts, *pages, false, [&name](const CString& value) { return value == name; });
    }
    FilterPageList(*pages, nullptr);
    slot = std::move(pages);
  }
  auto answer = std::make_unique<CStringArray>();
  if (slot) answer->Copy(*slot);
  return answer;
}

std::unique_ptr<CStringArray> QueryPages(const CString& stateName) {
  return QueryPagesInState(FindStateByName(stateName));
}

bool IsDraftNoteUnreadable(const CString& address) {
  QVNotesCache scope(NotesCacheKeepCurrent);
  CString state;
  return !ReadNote(address, note_keys::kCurrentState, state) && NoteUnreadable(address);
}

void ClearPageListCache() {
  for (auto& slot : PageLists()) slot.reset();
}

// The address is ignored because each slot mixes the pages of all sites.
void ClearPageListCache(const CString&) { ClearPageListCache(); }
