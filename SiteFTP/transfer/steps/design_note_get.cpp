/*
 * Looks up the design note of one server file, decides by time whether it should replace the local
 * copy, and copies it into the local notes folder. The look-up supplies both the size handed to
 * the copy and the server time, which drives the decision and is stamped on the finished file.
 * Listeners hear of the note before the length limits are tested and before anything is copied. A
 * note on the handled list ends the call early with 0.
 */
#include "SiteFTP/transfer/steps/design_note_get.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/local_replace.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"

namespace {

// 252 characters plus the four of ".qno" make 256, the value of kLongestNoteName.
constexpr int kNoteNameLength = 252;
constexpr int kLongestNoteName = 256;
constexpr char16_t kDesignNoteSuffix[] = u".qno";

// Whether the server note replaces the local one.
bool NoteWanted(const CString& localNote, const FILETIME& serverTime, bool fresh, CSiteInfo* site) {
  FILETIME localTime{};
  // Without a time on both sides there is nothing to compare, so the note is got.
  if (!IsKnownTime(serverTime) || !LocalWriteTime(localNote, localTime)) return true;
  // Equal stamps mean the note was got before, since a finished copy is given the server's time.
  // The test stands before the one for fresh, so a fresh look-up also leaves such a note alone.
  if (localTime.dwLowDateTime == serverTime.dwLowDateTime && localTime.dwHighDateTime == serverTime.dwHighDateTime)
    return false;
  if (fresh) return true;
  // The clock offset is measured only when a comparison needs it and none is stored. If measuring
  // fails, the times cannot be weighed and the note is got.
  if (!site->m_RemoteAccess.m_ClockOffsetMeasured && !MeasureServerClockOffset(site)) return true;
  return CompareFileTimes(FileTimeAsSeconds(localTime), FileTimeAsSeconds(serverTime), site) > 0;
}

}  // namespace

int GetDesignNoteFile(DesignNoteRequest request) {
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const CString noteName = request.fileName.Left(kNoteNameLength) + kDesignNoteSuffix;
  const CString localFolder = request.localFolder + u"_notes\\";
  const CString remoteFolder = request.remoteFolder + u"_notes/";
  const CString localNote = site->m_LocalDirectory + localFolder + noteName;
  const CString serverFolder = RemoteRootOf(*site) + remoteFolder;
  // The local name is cut in both cases, the server name only with shortName. A file name of 300
  // characters gives a local note name of 256 and otherwise a server name of 304.
  const CString serverName = request.shortName ? noteName : request.fileName + kDesignNoteSuffix;
  const CString serverNote = serverFolder + serverName;

  int64_t size = -1;
  // All ones is what IsKnownTime takes for no time, so a look-up that leaves this untouched counts
  // as one without a time.
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  const int found = GetRemoteFileInfo(serverFolder, serverName, &size, &serverTime, nullptr, request.freshLookUp, site);
  if (found == -1) return -1;
  // Only a stop (-1) is passed on; other failures of the look-up count as no note.
  if (found != 0 || IsItemHandled(serverNote)) return 0;

  TransferManager manager(site);
  manager.SetText8(localFolder);
  manager.SetText9(remoteFolder);
  manager.SetText1(noteName);
  manager.SetText4(serverNote);
  manager.SetText2(localNote);
  manager.Notify(kTransferNoteGot);
  if (localNote.GetLength() > kLocalPathLimit || noteName.GetLength() > kLongestNoteName) {
    const bool cancelled = StopMessageCancelled(
        TransferFailedText(*agent, request.fileName, CString(LookupNumberedString(transfer_texts::kPathTooLong))));
    manager.NotifyCancelValue(cancelled ? 1 : 0);
    return cancelled ? -1 : kPathTooLong;
  }
  // Marked before the copy, so a note that is then found unwanted or fails to arrive is not tried
  // again while it stays on the list.
  AddHandledItem(serverNote);

  StatusOperation status;
  const CString localNotes = site->m_LocalDirectory + localFolder;
  if (!FolderExists(localNotes)) {
    if (const int made = CreateLocalFolderPath(localNotes, false, site, CString()); made != 0) return made;
  }
  if (LocalPathExists(localNote) && !NoteWanted(localNote, serverTime, request.freshLookUp, site)) return 0;

  ClearReadOnly(localNote);
  const TransferRunningScope running;
  int result = 0;
  bool got = false;
  // Only a successful reconnect repeats the loop, and each round copies from the start into a new
  // temporary file.
  for (int attempts = 1;; ++attempts) {
    result = GetFileIntoPlace(*agent, serverNote, localNote, size, kTransferBinary, site);
    got = result == 0;
    if (result == 0 || result == -1) break;
    if (IsLostConnection(result) && site->m_RemoteAccess.m_AccessType != kAccessLocalFolder) {
      ReconnectRequest reconnect{attempts, false, noteName, serverNote, true, site};
      if (ReconnectAfterLostConnection(reconnect, result) == 0) continue;
      break;
    }
    if (StopMessageCancelled(TransferFailedText(*agent, request.fileName, agent->GetLastErrorText()))) result = -1;
    break;
  }
  // This stamp is what the equality test in NoteWanted recognises on the next get.
  if (got && IsKnownTime(serverTime)) SetLocalFileTimes(localNote, serverTime);
  return result;
}
