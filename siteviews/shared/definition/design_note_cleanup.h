// Deletes the design notes of a site's local folder: the notes whose page
// is gone, or every note. Links are never followed, so nothing outside the
// local root is touched, and the folders of database and server scripts
// are left alone.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

// Asked, when questions are on, for a note whose page still exists (the
// page's path): IDOK delete it, kAnswerYesToAll delete this and every
// later note, kAnswerNo keep it, kAnswerNoToAll keep every later one,
// IDCANCEL stop.
using DesignNoteQuestion = std::function<int(const CString& pagePath)>;

// Without deleteAll only orphaned notes go, and the others are asked about
// when ask is set. With deleteAll every "_notes" folder below the root is
// emptied; the root's own keeps what is not a note. False when the user
// stopped it.
bool CleanUpDesignNotes(const CString& localRoot, bool deleteAll, bool ask, const DesignNoteQuestion& question);
