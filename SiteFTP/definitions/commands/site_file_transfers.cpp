/*
 * Carries out get, put and undo check-out of a single file for one site. Each operation splits the
 * path into folder and name and connects, then makes sure the file exists on the side it is taken
 * from, and only then lets the engine work under a running mark. Closing steps such as flushing
 * events, reloading documents or refreshing the listing follow once the mark is gone. A result of
 * 0 is success; any other value is passed up to the caller.
 */
#include <string>

#include "SiteFTP/definitions/checks/wait_cursor.h"
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/commands/transfer_engine.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"

namespace {

// Shared answer for a missing engine, a path outside the local root, a path that names no file,
// and a put whose local file is absent.
constexpr int kNoAccess = -1;
constexpr int kConnectionLost = 421;

// The engine's transfer flag for the length of one step.
class RunningMark {
 public:
  // The files of the previous operation are cleared before the flag goes up. The destructor lowers
  // it however the scope is left.
  explicit RunningMark(SiteTransferEngine& engine) : engine_(engine) {
    engine_.ClearOperationFiles();
    engine_.SetTransferRunning(true);
  }
  ~RunningMark() { engine_.SetTransferRunning(false); }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  SiteTransferEngine& engine_;
};

// False for a missing path as well as for a folder.
bool IsFile(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The parts come from the path as cleaned by the local root's check, so
// nothing outside the root, and no "..", reaches the server.
bool FormFileParts(const std::string& below, const CString& remoteRoot, SiteFileParts& parts) {
  // An empty path is the root itself and a trailing slash means a folder, so neither names a file.
  // "sub/page.htm" splits into "sub/" and "page.htm", giving the local folder "sub\" and, below
  // the remote root "/", the folder "/sub/". "index.htm" has no slash and leaves both relative
  // folders empty.
  if (below.empty() || below.back() == '/') return false;
  const size_t slash = below.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : below.substr(0, slash + 1);
  parts.fileName = CString(pl::FromUtf8(below.substr(folder.size())));
  parts.remoteFolder = CString(pl::FromUtf8(folder));
  parts.localFolder = parts.remoteFolder;
  parts.localFolder.Replace(u'/', u'\\');
  // Joined without a separator, so the remote root has to end with its own slash.
  parts.remoteFileFolder = remoteRoot + parts.remoteFolder;
  return true;
}

}  // namespace

// Fills engine and parts for the caller, who may use them only when the answer is 0. The path is
// checked first, so a refused one never opens a connection.
int CSiteInfo::ConnectForFileTransfer(const CString& path, SiteTransferEngine*& engine, SiteFileParts& parts) {
  engine = GetSiteTransferEngine();
  std::string below;
  if (!engine || !LocalPathBelow(path, below)) return kNoAccess;
  if (!FormFileParts(below, RemoteRootOf(*this), parts)) return kNoAccess;
  return engine->ConnectSiteForTransfer(*this, m_pRemoteAccess->m_Password, true, true, false);
}

int CSiteInfo::GetFile(const CString& path, bool checkOut, bool reloadDocuments, bool useOtherKind) {
  const SiteWaitCursor wait;
  SiteTransferEngine* engine = nullptr;
  SiteFileParts parts;
  if (const int connected = ConnectForFileTransfer(path, engine, parts); connected != 0) return connected;
  // Whatever the lookup reports is turned into the one code kFileNotListed, and nothing has been
  // written locally at this point.
  if (LookUpListedFile(parts.remoteFileFolder + parts.fileName, this) != 0) return kFileNotListed;
  int result = 0;
  {
    const RunningMark running(*engine);
    result = engine->GetSiteFiles(*this, parts, m_pRemoteAccess->m_User,
                                  useOtherKind ? kTransferKindOther : kTransferKindPlain, checkOut);
    if (result == 0 && m_UploadMetafile) {
      const int notes = engine->GetDesignNotesOfFile(*this, parts);
      // Having no design note is normal and keeps the 0; another nonzero code fails the whole get
      // even though the file has arrived.
      if (notes != kNoDesignNotes) result = notes;
    }
  }
  engine->EndAgentOperation(*this);
  if (result == 0 && reloadDocuments) GetSiteViews().ReloadChangedDocuments();
  engine->FlushFileOperationEvents();
  return result;
}

int CSiteInfo::PutFile(const CString& path, int checkIn) {
  const SiteWaitCursor wait;
  SiteTransferEngine* engine = nullptr;
  SiteFileParts parts;
  if (const int connected = ConnectForFileTransfer(path, engine, parts); connected != 0) return connected;
  // Checked after connecting, so an absent local file still costs a connection.
  if (!IsFile(path)) return kNoAccess;
  int result = 0;
  {
    const RunningMark running(*engine);
    result = engine->PutSiteFiles(*this, parts, m_pRemoteAccess->m_User, checkIn);
    if (result == 0 && m_UploadMetafile) {
      const int notes = engine->PutDesignNotesOfFile(*this, parts);
      if (notes != kNoDesignNotes) result = notes;
    }
  }
  engine->FlushFileOperationEvents();
  if (result == 0) {
    if (CTransferAgent* agent = GetTransferAgentForSite(this)) {
      // The cached listing dates from before the put. It is dropped and, unless the connection was
      // lost, read again for the target folder before the local file's time is matched.
      agent->ClearListingCache();
      if (agent->ChangeFolder(parts.remoteFileFolder, this) != kConnectionLost) agent->RefreshListing(this);
      engine->MatchLocalFileTime(*this, path, parts.remoteFileFolder, parts.fileName);
      agent->ClearListingCache();
    }
  }
  return result;
}

int CSiteInfo::UndoCheckOut(const CString& path, bool undo, bool reloadDocuments) {
  const SiteWaitCursor wait;
  SiteTransferEngine* engine = nullptr;
  SiteFileParts parts;
  if (const int connected = ConnectForFileTransfer(path, engine, parts); connected != 0) return connected;
  // Passes on the lookup's own code, where GetFile answers with a fixed one.
  if (const int listed = LookUpListedFile(parts.remoteFileFolder + parts.fileName, this); listed != 0) return listed;
  int result = 0;
  {
    const RunningMark running(*engine);
    result = engine->UndoCheckOutOfFile(*this, parts, m_pRemoteAccess->m_User,
                                        undo ? kTransferKindOther : kTransferKindPlain);
  }
  // Runs after the block has lowered the running flag, and after failures too; the reload below
  // needs success.
  engine->EndAgentOperation(*this);
  if (result == 0 && reloadDocuments) GetSiteViews().ReloadChangedDocuments();
  return result;
}
