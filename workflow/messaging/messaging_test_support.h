// What the messaging tests share: an in-memory channel standing for the
// site server or the local mirror (failures injectable, calls counted), a
// broker handing out two channels, and a lockable message kind.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/channel_broker.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/net_callback.h"
#include "platform/net/verir/net_channel.h"
#include "workflow/messaging/message_types.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/user_data_message.h"

namespace messaging_testing {

// Files and folders by decoded path; folders end with "/". "/" exists.
class MemoryChannel final : public QVVerIR::NetChannel {
 public:
  // One planned fault, applied by Enter. A call matches when the operation is equal and its path
  // ends with pathEnd; each match uses up one of times, and at zero the entry is passed over. With
  // "put", ".qsi" and times 2, the first two puts to such paths throw and the third goes through.
  struct Failure {
    // "isfolder", "size" and "rmdir" work here too, as those methods also pass through Enter.
    std::string operation;  // "exists", "mkdir", "put", "get", "rename", "delete", "list", "chmod"
    std::string pathEnd;    // the path ends with it; empty for any
    int code;
    int times = 1000;  // how often it fails
  };

  // Counts calls by "operation path".
  std::map<std::string, int> calls;
  // Searched in order, and the first live match throws, so a later entry is not used up by that
  // call.
  std::vector<Failure> failures;
  std::map<std::string, std::string> files;
  std::set<std::string> folders{"/"};
  std::map<std::string, int> modes;
  // How many asks for a missing ".qsi.new" answer that it exists; which.
  int takenTemporaryNames = 0;
  std::set<std::string> pretendedTaken;
  // Names a folder listing shows besides its real entries.
  std::map<std::string, std::vector<std::string>> extraNames;

  // The path must be written as the URI gave it, closing slash included, since Enter counts before
  // a path is trimmed. Failed calls count too.
  int Count(const std::string& operation, const std::string& path) const {
    const auto found = calls.find(operation + " " + path);
    return found == calls.end() ? 0 : found->second;
  }
  int CountOperation(const std::string& operation) const {
    int total = 0;
    for (const auto& [key, count] : calls)
      if (key.starts_with(operation + " ")) total += count;
    return total;
  }
  // Adds each level, as makeFolder and putFile demand an existing parent: "/a/b" gives "/a/" and
  // "/a/b/". Empty parts from doubled slashes are skipped.
  void AddFolderTree(const std::string& folder) {
    std::string path = "/";
    std::istringstream parts(folder);
    for (std::string part; std::getline(parts, part, '/');)
      if (!part.empty()) folders.insert(path += part + "/");
  }

  void abortOperation() override {}
  void finishOperation() override {
    if (!failure_) return;
    std::exception_ptr failure = failure_;
    // Cleared before the rethrow, so the failure is reported once and a second call returns
    // quietly.
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
  void getProgress(int64_t& done, int64_t& total) override { done = total = 0; }
  std::string getLastMessage() override { return {}; }
  void connect(const QVVerIR::URI&, QVVerIR::NetCallback*) override {}
  void disconnect(QVVerIR::NetCallback*) override {}
  void getFile(const QVVerIR::URI& address, std::ostream& out, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Enter("get", address);
      const auto found = files.find(path);
      if (found == files.end()) Throw(QVVerIR::kNetResourceDoesntExist, path);
      out << found->second;
    });
  }
  void putFile(std::istream& in, const QVVerIR::URI& address, int, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Enter("put", address);
      // The parent folder must exist: a put to "/a/x" needs "/a/". An existing file is
      // overwritten.
      if (!folders.count(Parent(path))) Throw(QVVerIR::kNetResourceDoesntExist, path);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[path] = bytes.str();
    });
  }
  void exists(const QVVerIR::URI& address, bool& found, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Enter("exists", address);
      found = files.count(Trimmed(path)) || folders.count(Trimmed(path) + "/");
      // Makes callers meet names already in use. With takenTemporaryNames at 2, the first two asks
      // for missing ".qsi.new" paths answer true and the third answers false.
      if (!found && path.ends_with(".qsi.new") && takenTemporaryNames > 0) {
        --takenTemporaryNames;
        pretendedTaken.insert(path);
        found = true;
      }
    });
  }
  void isFolder(const QVVerIR::URI& address, bool& folder, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] { folder = folders.count(Trimmed(Enter("isfolder", address)) + "/") > 0; });
  }
  void getFileSize(const QVVerIR::URI& address, int64_t& size, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] { size = static_cast<int64_t>(files[Enter("size", address)].size()); });
  }
  void getFileTimes(const QVVerIR::URI&, int64_t& created, int64_t& modified, int64_t& accessed,
                    QVVerIR::NetCallback*) override {
    created = modified = accessed = 0;
  }
  void rename(const QVVerIR::URI& from, const QVVerIR::URI& to, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      // Only the source goes through Enter, so counts and planned faults go by the old path, not
      // the target.
      const std::string source = Enter("rename", from);
      const std::string target = to.GetPath();
      if (!files.count(source)) Throw(QVVerIR::kNetResourceDoesntExist, source);
      // Refuses to replace, so a caller has to delete an existing target first.
      if (files.count(target)) Throw(QVVerIR::kNetResourceExists, target);
      files[target] = files[source];
      files.erase(source);
    });
  }
  void copy(const QVVerIR::URI&, const QVVerIR::URI&, QVVerIR::NetCallback*) override {
    // Throws at once even when a callback is given, as it does not go through Run.
    Throw(QVVerIR::kNetNotImplemented, "copy");
  }
  QVVerIR::URI getWorkingFolder() override { return QVVerIR::URI("mem:/"); }
  void changeFolder(const QVVerIR::URI&, QVVerIR::NetCallback*) override {}
  void makeFolder(const QVVerIR::URI& address, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Trimmed(Enter("mkdir", address)) + "/";
      if (folders.count(path) || files.count(Trimmed(path))) Throw(QVVerIR::kNetResourceExists, path);
      // Trimmed first, because Parent of "/a/b/" would be "/a/b/" itself instead of "/a/".
      if (!folders.count(Parent(Trimmed(path)))) Throw(QVVerIR::kNetResourceDoesntExist, path);
      folders.insert(path);
    });
  }
  void deleteFile(const QVVerIR::URI& address, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Enter("delete", address);
      if (!files.erase(path)) Throw(QVVerIR::kNetResourceDoesntExist, path);
    });
  }
  void removeFolder(const QVVerIR::URI& address, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] { folders.erase(Enter("rmdir", address)); });
  }
  void setPermissions(const QVVerIR::URI& address, int mode, QVVerIR::NetCallback* callback) override {
    Run(callback, [&] { modes[Enter("chmod", address)] = mode; });
  }
  void listFolder(const QVVerIR::URI& folder, std::vector<QVVerIR::NetDirEntry>& entries, int,
                  QVVerIR::NetCallback* callback) override {
    Run(callback, [&] {
      const std::string path = Trimmed(Enter("list", folder)) + "/";
      if (!folders.count(path)) Throw(QVVerIR::kNetResourceDoesntExist, path);
      // Only direct children are listed: for "/a/", the file "/a/x" gives "x", while "/a/b/y" has
      // the parent "/a/b/" and is left out.
      for (const auto& [file, bytes] : files)
        if (Parent(file) == path) entries.push_back({file.substr(path.size()), 0, 0, QVVerIR::kNetItemFile, 0});
      // Parent gives "/" for the root itself, so without the first test a listing of "/" would
      // include the root under an empty name.
      for (const std::string& sub : folders)
        if (sub != path && Parent(Trimmed(sub)) == path)
          entries.push_back({Trimmed(sub).substr(path.size()), 0, 0, QVVerIR::kNetItemFolder, 0});
      // Listed as files although nothing is stored for them, so getFile on such a name fails
      // unless files has it too.
      for (const std::string& name : extraNames[path]) entries.push_back({name, 0, 0, QVVerIR::kNetItemFile, 0});
    });
  }
  void setOptions(const QVVerIR::NetOptions&) override {}
  QVVerIR::NetOptions getOptions() override { return {}; }
  std::string getOperationName() override { return {}; }
  std::string getOperationAddress() override { return {}; }
  std::string getSystemName() override { return "memory"; }
  std::string getRootAddress() override { return "mem:/"; }
  void destroy() override {}

 private:
  // Runs at once; with a callback the outcome is reported as a channel
  // reports it and collected by finishOperation.
  template <typename Body>
  void Run(QVVerIR::NetCallback* callback, Body body) {
    // Without a callback the exception goes straight to the caller and failure_ is not touched.
    if (!callback) return body();
    callback->notify(this, QVVerIR::kNetEventStarted);
    try {
      body();
    } catch (...) {
      // Stored before the notice goes out, so a callback that calls finishOperation at once
      // already finds it.
      failure_ = std::current_exception();
      callback->notify(this, QVVerIR::kNetEventEndedFailed);
      return;
    }
    // Outside the try, so an exception from this notice is not recorded as a failed operation.
    callback->notify(this, QVVerIR::kNetEventEnded);
  }
  // Takes off one closing slash but leaves "/" alone: "/a/" gives "/a".
  static std::string Trimmed(const std::string& path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  }
  static std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
  [[noreturn]] static void Throw(int code, const std::string& path) {
    throw QVVerIR::VerIRException(code, "memory channel", path);
  }
  // Waits here for finishOperation. A later success does not clear it, so collect each outcome
  // before starting the next operation.
  std::exception_ptr failure_;

  // The common first step of the operations that can be counted or made to fail. Counting comes
  // before the fault search, so an attempt that throws is still counted.
  std::string Enter(const std::string& operation, const QVVerIR::URI& address) {
    const std::string path = address.GetPath();
    ++calls[operation + " " + path];
    for (Failure& failure : failures) {
      if (failure.operation != operation || !path.ends_with(failure.pathEnd) || failure.times <= 0) continue;
      --failure.times;
      Throw(failure.code, path);
    }
    return path;
  }
};

// Hands out the two channels; either may be missing.
class TwoChannelBroker final : public QVVerIRChannelBroker {
 public:
  // The broker does not own the channels, so they must outlive it. A null pointer is handed out as
  // it is.
  TwoChannelBroker(QVVerIR::NetChannel* remote, QVVerIR::NetChannel* local) : remote_(remote), local_(local) {}
  QVVerIR::NetChannel* GetLocalChannel() override { return local_; }
  QVVerIR::NetChannel* GetChannel(bool) override { return remote_; }
  QVVerIR::NetCallback* CreateNetCallback() override { return nullptr; }
  void ReleaseNetCallback(QVVerIR::NetCallback*) override {}

 private:
  QVVerIR::NetChannel* remote_;
  QVVerIR::NetChannel* local_;
};

// A kind whose messages get lock markers.
class LockableNote final : public QVMessage {
 public:
  CString GetBodyElementName() const override { return CString(u"note"); }
  CString GetMessageType() const override { return CString(u"Test Lockable Note"); }
  int GetMessageVersion() const override { return 1; }
  bool IsLockable() const override { return true; }
  void WriteBody(CString&, int, const CString&) const override {}
};

// Name and version must match what LockableNote returns. Call this before a test reads messages of
// these kinds.
inline void RegisterTestKinds() {
  RegisterUserDataMessageType();
  RegisterMessageType(CString(u"Test Lockable Note"), 1,
                      [] { return std::unique_ptr<QVMessage>(std::make_unique<LockableNote>()); });
}

inline CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

}  // namespace messaging_testing
