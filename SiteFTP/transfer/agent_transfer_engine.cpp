/*
 * Turns the site commands' calls into request objects for the connect, get, put, design-note and
 * undo steps, and hands the steps' result codes back unchanged. Requests for one file start from
 * RequestFor; gets and undos then add the server copy's size and time. The engine class adds no
 * fields of its own: what lasts between calls, such as handled and skipped files, sits behind free
 * functions. Commands reach the one static engine through the pointer that
 * InstallAgentTransferEngine registers.
 */
#include "SiteFTP/transfer/agent_transfer_engine.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/design_note_get.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "SiteFTP/transfer/undo/undo_check_out.h"

namespace {

// Every request names the file by the same parts.
template <typename Request>
Request RequestFor(CSiteInfo& site, const SiteFileParts& parts) {
  // The request points at the caller's site instead of copying it, so it must not outlive that
  // site. Fields not set here are left to the request type or to the caller.
  Request request;
  request.localFolder = parts.localFolder;
  request.remoteFolder = parts.remoteFolder;
  request.fileName = parts.fileName;
  request.site = &site;
  return request;
}

// Gets and undos compare the local copy with the server copy's time; one
// the listing gives no time keeps it unknown, which they handle.
void LookUpServerCopy(CSiteInfo& site, const SiteFileParts& parts, int64_t& size, FILETIME& time) {
  // The lookup takes remoteFileFolder, not the remoteFolder that goes into the request.
  GetRemoteFileInfo(parts.remoteFileFolder, parts.fileName, &size, &time, nullptr, false, &site);
}

}  // namespace

int AgentTransferEngine::ConnectSiteForTransfer(CSiteInfo& site, const CString& password, bool first, bool second,
                                                bool) {
  // first becomes connect flag 1 and second turns error reports on; the last flag is unnamed
  // because nothing here depends on it.
  ConnectRequest request;
  request.site = &site;
  request.password = password;
  request.connectFlags = first ? 1 : 0;
  request.reportErrors = second;
  return ConnectToSite(request);
}

void AgentTransferEngine::ClearOperationFiles() {
  ClearHandledItems();
  SkippedFiles().clear();
}

// The leading :: picks the free function; without it the method would call itself without end.
void AgentTransferEngine::SetTransferRunning(bool running) { ::SetTransferRunning(running); }

int AgentTransferEngine::GetSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int kind,
                                      bool checkOut) {
  // The answers live in this call's frame, so each file starts again from kind, and an answer
  // changed during one get does not reach the next.
  GetAnswers answers;
  answers.overwrite = kind;
  GetFileRequest request = RequestFor<GetFileRequest>(site, parts);
  LookUpServerCopy(site, parts, request.size, request.serverTime);
  request.reserved = user;
  request.checkOut = checkOut;
  request.answers = &answers;
  request.dependents = true;
  return GetServerFile(request);
}

int AgentTransferEngine::PutSiteFiles(CSiteInfo& site, const SiteFileParts& parts, const CString& user, int checkIn) {
  PutFileRequest request = RequestFor<PutFileRequest>(site, parts);
  request.reserved = user;
  // Any non-zero checkIn counts as a check-in. Unlike a get, a put fills in no server size or
  // time.
  request.checkIn = checkIn != 0;
  request.dependents = true;
  return PutLocalFile(request);
}

int AgentTransferEngine::GetDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) {
  return GetDesignNoteFile(RequestFor<DesignNoteRequest>(site, parts));
}

int AgentTransferEngine::PutDesignNotesOfFile(CSiteInfo& site, const SiteFileParts& parts) {
  return PutDesignNoteFile(RequestFor<NotePutRequest>(site, parts));
}

int AgentTransferEngine::UndoCheckOutOfFile(CSiteInfo& site, const SiteFileParts& parts, const CString& user,
                                            int kind) {
  UndoAnswers answers;
  // kind starts the replace question here, where a get uses it for the overwrite question.
  answers.replace = kind;
  UndoFileRequest request = RequestFor<UndoFileRequest>(site, parts);
  LookUpServerCopy(site, parts, request.size, request.serverTime);
  request.reserved = user;
  request.answers = &answers;
  return UndoCheckOutFile(request);
}

void AgentTransferEngine::EndAgentOperation(CSiteInfo& site) {
  // The next command starts from the remote root again, not from the
  // folder this one left the agent in.
  if (CTransferAgent* agent = GetTransferAgentForSite(&site)) agent->ForgetCurrentFolder();
}

void AgentTransferEngine::FlushFileOperationEvents() {
  // The files the command skipped wait for its end, so the user hears of
  // them once.
  NotifySiteFilesChanged();
}

void AgentTransferEngine::MatchLocalFileTime(CSiteInfo& site, const CString& localPath, const CString& remoteFolder,
                                             const CString& fileName) {
  // Filled by hand because the caller has a whole local path and no SiteFileParts; serverPath
  // takes the folder only, the name going separately.
  MatchRequest request;
  request.localPath = localPath;
  request.serverPath = remoteFolder;
  request.fileName = fileName;
  request.site = &site;
  MatchLocalFileToServer(request);
}

namespace {
AgentTransferEngine& ProgramEngine() {
  // Built on first use and kept until the program ends, so the registered pointer stays valid and
  // can be compared by address.
  static AgentTransferEngine engine;
  return engine;
}
}  // namespace

void InstallAgentTransferEngine() { SetSiteTransferEngine(&ProgramEngine()); }

void RemoveAgentTransferEngine() {
  // An engine that someone else installed in the meantime stays in place, and a second removal
  // does nothing.
  if (GetSiteTransferEngine() == &ProgramEngine()) SetSiteTransferEngine(nullptr);
}
