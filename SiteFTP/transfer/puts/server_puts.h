// Putting local files and folders of a site on its server (or its local or
// network publishing folder) at the same relative path, and checking them
// in: the server lock removed and the local copy made read-only. The forms
// "FromFolder" take a file or folder from any local folder the file browser
// shows ("%%DTFILES%%" standing for its desktop files folder). Each warns
// before overwriting another user's check-out and asks before replacing a
// newer server copy; a page's dependent files may go along with their
// design notes; on a check-in site a plain put of a writable file checks it
// out to the user. Every upload goes to the server file's twin, renamed over
// the file once whole. A site without an agent (SFTP, WebDAV, none) or no
// site answers -1 at once. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

constexpr int kPutSkippedNewer = -2;
constexpr int kPutSkippedCheckedOut = -3;
// The user skipped the file after a lost connection; the server keeps its
// old copy.
constexpr int kPutSkippedLostConnection = -4;
// A refreshed folder listing that came back empty-handed (the agent's -2).
constexpr int kPutListingRefused = -3;

// The remembered answers of one command (0: not asked yet), shared by every
// file and folder it puts.
struct PutAnswers {
  // Another user's check-out.
  int lock = 0;
  // A newer server copy.
  int newer = 0;
};

struct PutFileRequest {
  // PutLocalFile: relative to the local root, empty or ending in "\";
  // PutLocalFileFromFolder: absolute ("." and ".." resolved first).
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  // -1: the agent finds out.
  int64_t size = -1;
  // The site's login user name, passed on to nested puts.
  CString reserved;
  bool checkIn = false;
  // The caller made the server folder already.
  bool remoteFolderReady = false;
  // Both halves all ones: read from the disk.
  FILETIME localTime{0xFFFFFFFF, 0xFFFFFFFF};
  // The command's; null: this put's own.
  PutAnswers* answers = nullptr;
  // The caller lets the page's dependent files be put.
  bool dependents = false;
  // Copied into the events' context for the listeners.
  int listenerValue = 0;
  // Optional: set when the transfer itself was attempted.
  bool* attempted = nullptr;
  // Optional: the server copy's permissions found before the put.
  int* permissions = nullptr;
  CSiteInfo* site = nullptr;
};

// 0 done (also a shortcut ".lnk" file or a file handled already in this
// command), -1 stopped, kPutSkippedNewer, kPutSkippedCheckedOut,
// kPutSkippedLostConnection, 421 a dependent lost the connection, or the
// agent's error of the failing put or lock removal. A put that did not put
// the file never answers 0.
int PutLocalFile(PutFileRequest request);
int PutLocalFileFromFolder(PutFileRequest request);

struct PutFolderRequest {
  // PutLocalFolder: relative to the local root; PutLocalFolderFromFolder:
  // absolute. Empty or ending in "\".
  CString localParent;
  // Relative to the remote root, empty or ending in "/".
  CString remoteParent;
  // Empty for the site root.
  CString folderName;
  CString reserved;
  bool checkIn = false;
  PutAnswers* answers = nullptr;
  bool dependents = false;
  CSiteInfo* site = nullptr;
};

// 0 done (also a special folder or one handled already), -1 cancelled or
// stopped, kPutListingRefused, 421 a lost connection, or the failing
// step's code. The files put get the server copies' times in one pass over
// a fresh listing of their folder.
int PutLocalFolder(PutFolderRequest request);
int PutLocalFolderFromFolder(PutFolderRequest request);
