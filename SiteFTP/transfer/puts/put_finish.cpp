/*
 * Settles what is left once a page has been put: its design note on the server and the local
 * file's time. The note's step works out the paths, then deals with an absent or empty local note,
 * and only after that compares times and uploads. The matching step sends no listing request of
 * its own and trusts the agent's selected listing. Both report through a TransferManager, whose
 * numbered texts have to be filled before the event that carries them.
 */
#include "SiteFTP/transfer/puts/put_finish.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/puts/put_support.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"

namespace note_put {

// The limit covers the page's name alone; the suffix comes on top, so a name of 300 characters
// gives a note name of 252 + 4 = 256.
constexpr int kNoteNameLength = 252;
constexpr char16_t kDesignNoteSuffix[] = u".qno";
constexpr int kNotesFolderNotMadeText = 7147;

struct NotePaths {
  CString name;
  CString localFolder;
  CString remoteFolder;
  CString localNote;
  CString serverFolder;
  CString serverNote;
};

// Plain joining with no separator put in, so roots and folders must already end in one: "docs\"
// and "page.htm" give "docs\_notes\page.htm.qno" below the local root. The site must not be null.
NotePaths PathsOf(const NotePutRequest& request) {
  const CSiteInfo& site = *request.site;
  NotePaths paths;
  paths.name = request.fileName.Left(kNoteNameLength) + kDesignNoteSuffix;
  paths.localFolder = request.localFolder + u"_notes\\";
  paths.remoteFolder = request.remoteFolder + u"_notes/";
  paths.localNote = site.m_LocalDirectory + paths.localFolder + paths.name;
  paths.serverFolder = RemoteRootOf(site) + paths.remoteFolder;
  paths.serverNote = paths.serverFolder + paths.name;
  return paths;
}

// -1 stopped, else whether the local note goes up.
int UploadWanted(const NotePaths& paths, CSiteInfo* site) {
  FILETIME localTime{};
  if (!LocalWriteTime(paths.localNote, localTime)) return 1;
  // All bits set stands for an unknown time, so a lookup that fills nothing in is not taken for a
  // real date.
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  const int found = GetRemoteFileInfo(paths.serverFolder, paths.name, nullptr, &serverTime, nullptr, false, site);
  // A failed lookup counts as a stop only if the user cancelled; otherwise the server note is
  // taken as absent and the local one goes up.
  if (found == -1 || (found != 0 && g_TransferCancelled)) return -1;
  if (found != 0 || !IsKnownTime(serverTime)) return 1;
  const int64_t local = FileTimeAsSeconds(localTime);
  const int64_t server = FileTimeAsSeconds(serverTime);
  // Equal times are settled before the clock offset matters, which spares measuring it.
  if (local == server) return 0;
  if (!site->m_RemoteAccess.m_ClockOffsetMeasured && !MeasureServerClockOffset(site)) return 1;
  // A negative result means the local note is the newer one.
  return CompareFileTimes(local, server, site) < 0 ? 1 : 0;
}

// The upload with its reconnections; 0 when the note is on the server.
int Upload(CTransferAgent& agent, const NotePaths& paths, CSiteInfo* site) {
  const TransferRunningScope running;
  int64_t size = -1;
  LocalFileSize(paths.localNote, size);
  for (int attempts = 1;; ++attempts) {
    int result = agent.PutFile(paths.localNote, paths.serverNote, size, kTransferBinary, 0, site);
    GetSiteStatusDialog().ShowIfDue();
    if (result == 0 || result == -1) return result;
    // Other kinds of site have no reconnection here; their lost connection ends in the failure
    // message below.
    if (IsLostConnection(result) && site->m_RemoteAccess.m_AccessType == kAccessFTP) {
      ReconnectRequest reconnect{attempts, false, paths.name, paths.remoteFolder + paths.name, true, site};
      // The reconnection may change the result. A 0 left after it failed must not pass for an
      // uploaded note, so it becomes kPutEndedUnwritten.
      if (ReconnectAfterLostConnection(reconnect, result) != 0) return result == 0 ? kPutEndedUnwritten : result;
      DeletePartialUpload(agent, paths.serverNote, site);
      continue;
    }
    CString text;
    FormatNumberedString(text, kPutFailedText, agent.GetDescription().GetString(), paths.name.GetString(),
                         agent.GetLastErrorText().GetString());
    return StopMessageCancelled(text) ? -1 : result;
  }
}

}  // namespace note_put

int PutDesignNoteFile(NotePutRequest request) {
  using namespace note_put;
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  // This check has to come before PathsOf, which dereferences the site.
  if (!agent) return -1;
  const NotePaths paths = PathsOf(request);
  TransferManager manager(site);
  manager.SetText8(paths.localFolder);
  manager.SetText9(paths.remoteFolder);
  manager.SetText1(paths.name);
  manager.SetText2(paths.localNote);
  manager.SetText4(paths.serverNote);
  // Texts 3 and 5 name the page itself, locally and on the server; texts 1, 2 and 4 name its note.
  manager.SetText3(site->m_LocalDirectory + request.localFolder + request.fileName);
  manager.SetText5(RemoteRootOf(*site) + request.remoteFolder + request.fileName);
  manager.fileSize = request.sizeHint;
  manager.Notify(kTransferNotePutStart);

  int64_t noteSize = -1;
  if (!LocalFileSize(paths.localNote, noteSize)) {
    // Just -1 ends the step here; another error, such as no note on the server, still leads to
    // kNoLocalNote.
    if (agent->DeleteFile(paths.serverNote, site) == -1) return -1;
    manager.Notify(kTransferNotePut);
    return kNoLocalNote;
  }
  if (noteSize == 0) {
    agent->DeleteFile(paths.serverNote, site);
    // Windows refuses to delete a read-only file, so the attribute goes first.
    ClearReadOnly(paths.localNote);
    DeleteFileW(paths.localNote);
    manager.Notify(kTransferNotePut);
    return 0;
  }
  if (IsItemHandled(paths.localNote)) return 0;
  // Marked before the work starts, so a note that fails or proves up to date is not tried again in
  // the same command.
  AddHandledItem(paths.localNote);
  WarnOfNameBeyondAscii(paths.name);

  if (CreateRemoteFolderPath(paths.serverFolder, false, site) != 0) {
    CString text;
    FormatNumberedString(text, kNotesFolderNotMadeText, paths.serverFolder.GetString(),
                         agent->GetLastErrorText().GetString());
    ShowStopMessage(text, false);
    return 0;
  }
  const int wanted = UploadWanted(paths, site);
  // 0 and -1 already are this function's own results for up to date and stopped.
  if (wanted <= 0) return wanted;

  StatusOperation status;
  status->ShowIfDue();
  int result = Upload(*agent, paths, site);
  status.End();
  if (result == 0) {
    manager.Notify(kTransferNotePut);
    return 0;
  }
  // A skipped note is no error to the caller, but the result differs from -1, so the twin is still
  // cleaned up below.
  if (result == kPutEndedUnwritten) result = 0;
  if (result != -1 &&
      EnsureSiteConnected(EnsureConnectedRequest{site, site->m_RemoteAccess.m_Password, 1, true, nullptr}) == 0)
    DeletePartialUpload(*agent, paths.serverNote, site);
  return result;
}

void MatchLocalFileToServer(const MatchRequest& request) {
  using namespace note_put;
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return;
  const DWORD attributes = GetFileAttributesW(request.localPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  // A read-only file could not be opened for writing below, so the attribute is lifted until the
  // time is set.
  if (readOnly) SetFileAttributesW(request.localPath, attributes & ~FILE_ATTRIBUTE_READONLY);

  bool found = false;
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  int permissions = request.permissions;
  CFile file;
  // Nothing is read from the file: opening it tests that it can be written. If that fails, found
  // stays false and neither time nor event follows.
  if (file.Open(request.localPath, CFile::modeReadWrite | CFile::typeBinary)) {
    for (const ListingEntry& entry : agent->SelectedListing()) {
      if (entry.name != request.fileName) continue;
      found = true;
      // An entry without a usable date still counts as found; the time is reset in case the
      // conversion left part of one.
      if (entry.year <= 0 || !ListingEntryToFileTime(entry, &serverTime, false))
        serverTime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
      // With no permissions given, the listed ones are merely reported. Given 644 and listed 600,
      // the server file is set back to 644; equal values send no command.
      if (permissions == 0)
        permissions = entry.attributes;
      else if (permissions != entry.attributes)
        agent->SetPermissions(request.serverPath, permissions, site);
      break;
    }
    file.Close();
  }
  if (found && IsKnownTime(serverTime)) SetLocalFileTimes(request.localPath, serverTime);
  // Restored before the early return below, so an unlisted file gets its read-only attribute back
  // too.
  if (readOnly) SetFileAttributesW(request.localPath, attributes);
  if (!found) return;
  TransferManager manager(site);
  manager.SetText2(request.localPath);
  manager.SetText4(request.serverPath);
  manager.SetText1(request.fileName);
  // Listeners get -1 when the server time is unknown.
  manager.serverTime = IsKnownTime(serverTime) ? FileTimeAsSeconds(serverTime) : -1;
  manager.data[0] = permissions;
  manager.Notify(kTransferLocalFileMatched);
}
