// The two steps that finish the put of a file: its design note brought in
// line on the server (a newer local note uploaded, a missing or empty one
// deleted there), and the local file given the time of the server copy just
// written, its server permissions put back when the put changed them.
// Without a site both end at once. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// No local note: the server note was deleted, or there was none.
constexpr int kNoLocalNote = 550;

struct NotePutRequest {
  // Relative to the local root, empty or ending in "\".
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  // The page's name; its note is named after its first 252 characters.
  CString fileName;
  int64_t sizeHint = -1;
  CSiteInfo* site = nullptr;
};

// 0 (done, up to date, handled already in this command, or nothing to
// do), kNoLocalNote, -1 stopped, or the agent's error of a failed upload.
// An upload goes to the note's twin and replaces the note only when whole,
// so a failed one leaves the server note as it was.
int PutDesignNoteFile(NotePutRequest request);

struct MatchRequest {
  CString localPath;
  CString serverPath;
  CString fileName;
  // The server copy's permissions before the put; 0: none given.
  int permissions = 0;
  CSiteInfo* site = nullptr;
};

// Reads the agent's current listing, which the caller has made the server
// folder's fresh one; the entry of exactly the file's name (case counts)
// gives the time. A file missing there, or locally, is left as it was.
void MatchLocalFileToServer(const MatchRequest& request);
