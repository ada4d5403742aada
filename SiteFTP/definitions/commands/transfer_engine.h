// What a site's file commands ask of the transfer engine, reached through
// whoever installs it. Results: 0 success, else the engine's code. Without
// an installed engine nothing is transferred: connecting answers -1, as for
// a site without remote access.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// One local file of a site cut into what the engine takes.
struct SiteFileParts {
  CString fileName;
  // Relative to the local root, ending with "\" (empty at the root).
  CString localFolder;
  // The same with "/".
  CString remoteFolder;
  // The site's remote folder followed by remoteFolder.
  CString remoteFileFolder;
};

// Transfer kinds of get and undo-check-out.
constexpr int kTransferKindPlain = 1;
constexpr int kTransferKindOther = 20001;
// No design notes on the server.
constexpr int kNoDesignNotes = 550;

class SiteTransferEngine {
 public:
  virtual ~SiteTransferEngine() = default;
  // 0, -1 for a site without remote access, else the engine's code.
  virtual int ConnectSiteForTransfer(CSiteInfo& site, const CString& password, bool first, bool second, bool third) = 0;
  // Empties the list of files of the current operation.
  virtual void ClearOperationFiles() = 0;
  virtual void SetTransferRunning(bool running) = 0;
  virtual int GetSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int kind,
                           bool checkOut) = 0;
  virtual int PutSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int checkIn) = 0;
  // kNoDesignNotes when the file has none.
  virtual int GetDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) = 0;
  virtual int PutDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) = 0;
  virtual int UndoCheckOutOfFile(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int kind) = 0;
  virtual void EndAgentOperation(CSiteInfo& site) = 0;
  virtual void FlushFileOperationEvents() = 0;
  // The local file takes the time its server listing gives.
  virtual void MatchLocalFileTime(CSiteInfo& site, const CString& localPath, const CString& remoteFolder,
                                  const CString& fileName) = 0;
};

// Null while none is installed.
SiteTransferEngine* GetSiteTransferEngine();
// Answers the one it replaces.
SiteTransferEngine* SetSiteTransferEngine(SiteTransferEngine* engine);
