// Getting the design note of a server file into the local "_notes" folder
// beside the local file, when the server holds one that is newer.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

struct DesignNoteRequest {
  // Relative to the local root, empty or ending in "\".
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  // The server folder is listed anew and the note got whatever its time.
  bool freshLookUp = false;
  // The server note's name is cut like the local one.
  bool shortName = false;
  CSiteInfo* site = nullptr;
};

// 0 (also when there is no note or it is handled already), -1 stopped,
// -260 a path too long, 421 a lost connection, or the agent's error. The
// local note is replaced only by a whole copy.
int GetDesignNoteFile(DesignNoteRequest request);
