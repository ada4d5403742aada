// Temporary copies of a draft on the web server, for a colleague's review
// by e-mail or for the user's own look in an outside browser, while the
// live page stays untouched. The draft and the new files it uses are
// copied into a folder of their own beside the page (review_copy_names.h),
// their links made to point at the copies, and the folder recorded in the
// page's design notes: e-mail reviews reuse one folder per page, so an
// address mailed earlier stays valid; each preview gets a fresh folder and
// removes the one before. The page-state machine's handlers take the
// copies down when the page's state moves on. Site-manager failures are
// thrown to the caller. User-interface thread only.
#pragma once

#include "platform/base/strings/cstring.h"

class QVProgress;

// True when the review mail was handed to the mail program; out gets the
// address mailed.
bool EmailReviewPage(const CString& pageURL, CString& reviewURL);
// Opens a fresh copy in the browser; out gets its address (empty when no
// copy was made). Answers false: the work is its side effect.
bool BrowserPreviewPage(const CString& pageURL, CString& previewURL);

// keyPrefix chooses the warning's texts ("email review", "browser
// preview"), noteKey the design note that records the folder. False when
// the user declined or the local folder could not be made.
bool TempPublishPage(const CString& pageURL, CString& copyURL, const CString& keyPrefix, const CString& noteKey,
                     QVProgress& progress, bool alwaysNewFolder);

// A new empty folder on the live location; after nine names already taken
// a failure saying that no free name was found.
CString MakeTempFolder(const CString& pageURL);
// Copies the draft (or, for a local file outside the sites, the file
// itself) into the folder and records the move for the open link batch.
CString CopyFileToTemp(const CString& folderURL, const CString& fileURL, int kind);
// Both locations' folder and the page's note; an absent folder is no
// failure.
void RemoveTempFolder(const CString& pageURL, const CString& folderURL, const CString& noteKey);
void RemoveTempPublishCopies(const CString& pageURL);
