// The file state of a page, worked out afresh from the site list, the
// page's design note and the work-in-progress records on every question,
// and the per-state page lists the script layer asks for (cached until the
// next event). User-interface thread only.
#pragma once

#include <memory>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

enum FileState : int {
  kStateNotInSite = 0,
  kStateUnresolved = 1,
  kStateNew = 2,
  kStateUnmodified = 3,
  kStateUnmodifiedWIP = 4,
  kStateDraft = 5,
};
inline constexpr int kFileStateCount = 6;

// The address is first read as an address ("file" by default).
int GetFileState(const CString& address, bool noResolve);
// The same on an address taken as it stands.
int DecideFileState(const CString& address, bool noResolve);

// False only for a revert of a page whose local draft is missing or not
// marked a draft.
bool IsDraftConsistentForEvent(const CString& address, int event);

// The lists that decide which local files may go: a draft whose note
// cannot be read is kept in them, since nobody knows whether it is still a
// draft (IsDraftNoteUnreadable tells such drafts apart).
std::unique_ptr<CStringArray> QuerySiteDraftPages(const CString& address, bool filter);
std::unique_ptr<CStringArray> QueryAllDraftPages(bool filter);
// The page's notes file is there but cannot be read.
bool IsDraftNoteUnreadable(const CString& address);
// Drops what is no page (or a dependent file of inserted content); images
// always stay.
void FilterPageList(CStringArray& list, CStringArray* removed);
// Null for a state outside 0..5.
std::unique_ptr<CStringArray> QueryPagesInState(int state);
// The script layer's queryPages: the list of the state named; null for a
// name that is no state.
std::unique_ptr<CStringArray> QueryPages(const CString& stateName);
void ClearPageListCache();
void ClearPageListCache(const CString& ignored);
