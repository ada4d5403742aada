// A connection to one site, whatever its protocol. Every operation that
// talks to the site takes a NetCallback: with one it returns at once, runs
// on the channel's own thread and reports through the callback, and the
// caller collects the outcome with finishOperation once the ended event
// came; without one it runs to its end and raises its failure directly.
// Out values given to an operation must stay alive until it has ended. One
// operation runs at a time; starting another meanwhile fails with
// kNetOperationPending. Relative addresses resolve against the working
// folder. Options are set before connecting.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {

class NetCallback;

enum NetItemKind : int { kNetItemFile = 1, kNetItemFolder = 2, kNetItemLink = 3 };

// Write flag of putFile: fail with kNetResourceExists when the item is there.
constexpr int kNetPutExclusive = 1;

struct NetDirEntry {
  std::string name;      // relative to the listed folder, UTF-8
  int64_t modified = 0;  // 100-ns units since 1601, UTC; 0 unknown
  int64_t size = 0;
  int kind = kNetItemFile;  // NetItemKind
  int linkTargetKind = 0;   // for a link: the kind of its target, 0 unknown
  int permissions = 0;      // the mode bits the server listed (0644), 0 unknown
};

using NetOptions = std::vector<std::pair<std::string, std::string>>;

class NetChannelLock;

class NetChannel {
 public:
  virtual void abortOperation() = 0;
  // Waits for the operation to end and raises its failure as
  // VerIRException; answers nothing after a success.
  virtual void finishOperation() = 0;
  virtual void getProgress(int64_t& done, int64_t& total) = 0;
  // The protocol line most recently reported by kNetEventLineReady.
  virtual std::string getLastMessage() = 0;

  // The address carries user, password and port; its path, when given,
  // becomes the working folder, else the server's entry folder does.
  virtual void connect(const URI& address, NetCallback* callback) = 0;
  virtual void disconnect(NetCallback* callback) = 0;
  virtual void getFile(const URI& address, std::ostream& out, NetCallback* callback) = 0;
  virtual void putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) = 0;
  virtual void exists(const URI& address, bool& found, NetCallback* callback) = 0;
  virtual void isFolder(const URI& address, bool& folder, NetCallback* callback) = 0;
  virtual void getFileSize(const URI& address, int64_t& size, NetCallback* callback) = 0;
  // Creation, modification and access times, 100-ns units since 1601 (0:
  // the server does not tell).
  virtual void getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                            NetCallback* callback) = 0;
  virtual void rename(const URI& from, const URI& to, NetCallback* callback) = 0;
  // Puts from in the place of an existing to in one step, so that to is
  // never missing. Protocols that cannot raise kNetNotImplemented at once,
  // before any callback report.
  virtual void replace(const URI& from, const URI&, NetCallback*) {
    throw VerIRException(kNetNotImplemented, "no replacing rename", from.ToString());
  }
  virtual void copy(const URI& from, const URI& to, NetCallback* callback) = 0;
  virtual URI getWorkingFolder() = 0;
  virtual void changeFolder(const URI& address, NetCallback* callback) = 0;
  virtual void makeFolder(const URI& address, NetCallback* callback) = 0;
  virtual void deleteFile(const URI& address, NetCallback* callback) = 0;
  virtual void removeFolder(const URI& address, NetCallback* callback) = 0;
  // Unix mode bits as a number (420 is 0644).
  virtual void setPermissions(const URI& address, int mode, NetCallback* callback) = 0;
  // Entries other than the folder itself and its parent.
  virtual void listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int flags, NetCallback* callback) = 0;
  virtual void setOptions(const NetOptions& options) = 0;
  virtual NetOptions getOptions() = 0;

  // What a caller's log says about the running or last operation.
  virtual std::string getOperationName() = 0;
  virtual std::string getOperationAddress() = 0;
  virtual std::string getSystemName() = 0;   // "ftp", "sftp", "webdav", "lan"
  virtual std::string getRootAddress() = 0;  // the connected address, no password

  // The lock interface of channels whose protocol has locks, else null.
  virtual NetChannelLock* asLock() { return nullptr; }
  // Ends a running operation and frees the channel.
  virtual void destroy() = 0;

 protected:
  virtual ~NetChannel() = default;
};

// Locks as a locking protocol has them.
struct NetLockInfo {
  std::string type;
  std::string scope;
  std::string depth;
  std::string owner;
  std::string timeout;
  std::string token;
};

class NetChannelLock {
 public:
  virtual void queryLock(const URI& address, NetLockInfo& info, NetCallback* callback) = 0;
  virtual void lock(const URI& address, NetLockInfo& info, NetCallback* callback) = 0;
  virtual void unlock(const URI& address, const NetLockInfo& info, NetCallback* callback) = 0;
  // The channel's own size and delete, for callers that hold only this
  // interface.
  virtual void getFileSize(const URI& address, int64_t& size, NetCallback* callback) = 0;
  virtual void deleteFile(const URI& address, NetCallback* callback) = 0;

 protected:
  virtual ~NetChannelLock() = default;
};

}  // namespace QVVerIR
