// The transfer engine the site file commands reach: connecting, getting,
// putting and undoing check-outs of one file through the site's transfer
// agent, with the design notes and server times that go with them. The
// site transfer services install it while the program runs; without it
// the commands transfer nothing.
#pragma once

#include "SiteFTP/definitions/commands/transfer_engine.h"

class AgentTransferEngine final : public SiteTransferEngine {
 public:
  int ConnectSiteForTransfer(CSiteInfo& site, const CString& password, bool first, bool second, bool third) override;
  void ClearOperationFiles() override;
  void SetTransferRunning(bool running) override;
  // kind: the answer the overwrite question starts with (the plain kind
  // asks; "yes to all" asks nothing).
  int GetSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int kind, bool checkOut) override;
  int PutSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int checkIn) override;
  int GetDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) override;
  int PutDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) override;
  // kind: the answer the replace-a-changed-copy question starts with.
  int UndoCheckOutOfFile(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int kind) override;
  void EndAgentOperation(CSiteInfo& site) override;
  void FlushFileOperationEvents() override;
  void MatchLocalFileTime(CSiteInfo& site, const CString& localPath, const CString& remoteFolder,
                          const CString& fileName) override;
};

// Makes the program's one engine the installed one, and takes it out.
void InstallAgentTransferEngine();
void RemoveAgentTransferEngine();
