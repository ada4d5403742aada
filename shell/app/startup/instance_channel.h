// The channel between copies of the program run by one user: a folder of
// the user's own (in $XDG_RUNTIME_DIR, else /tmp/quillory-<uid>; mode 0700,
// owned by the user, not a link) holding the start-up lock and the socket
// the running copy listens on.
//
// A later copy connects and hands over its whole command line; the running
// copy answers whether it took it and, for a document query, the answer.
// Both ends check that the other runs as the same user (SO_PEERCRED): a
// command line names the user's documents and must not reach anyone else,
// and a stranger must not make the editor open files. Messages are a 32-bit
// little-endian byte count and that many bytes of UTF-16LE text, so a line
// of any length arrives intact; the answer is one status byte and a 32-bit
// little-endian value.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/system/windef.h"

enum class HandoffStatus : BYTE {
  NoInstance = 0,  // nobody listens, or the peer is not the same user
  Declined = 1,    // the running copy has no visible main window
  Accepted = 2,    // taken; `answer` is the running copy's answer
};

struct HandoffReply {
  HandoffStatus status = HandoffStatus::NoInstance;
  int answer = 0;
};

class InstanceChannel {
 public:
  // The longest command line a copy accepts (a sanity bound, far above what
  // any command line can hold).
  static constexpr uint32_t kMaxMessageBytes = 64u << 20;

  InstanceChannel() = default;
  // A channel on another socket of the user's folder (the outside code
  // editor's), with the same checks and messages.
  explicit InstanceChannel(std::string socketPath) : socketPath_(std::move(socketPath)) {}
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // The user's folder, made when missing; empty when it cannot be made safe.
  static std::string Folder();
  static std::string SocketPath();
  // The socket the user's outside code editor listens on.
  static std::string CodeEditorSocketPath();

  // Start-up runs under this lock, one copy after the other: a copy started
  // meanwhile waits until the first listens, and then finds it. A lock held
  // by a copy that died is free again. False when the lock cannot be made.
  bool LockStartup();
  void UnlockStartup();

  // ---- the later copy ----
  // True when a copy of the same user listens; the connection stays open
  // for Send or Disconnect.
  bool Connect();
  HandoffReply Send(const std::u16string& commandLine);
  void Disconnect();

  // ---- the running copy ----
  // Listens in a thread of its own; each command line that arrives is
  // posted to the thread uiThread as `message` with wParam a request id,
  // and the connection waits until Answer (or StopListening). False when
  // another copy listens already or the socket cannot be made.
  bool Listen(DWORD uiThread, UINT message);
  void StopListening();
  bool IsListening() const { return listener_.joinable(); }
  // The command line of a request that still waits; false when there is none.
  bool TakeRequest(WPARAM id, std::u16string& commandLine);
  void Answer(WPARAM id, HandoffStatus status, int answer);

 private:
  struct Request {
    std::u16string commandLine;
    bool done = false;
    HandoffStatus status = HandoffStatus::Declined;
    int answer = 0;
  };

  std::string Path() const { return socketPath_.empty() ? SocketPath() : socketPath_; }
  void ListenLoop();
  void Serve(int connection);

  std::string socketPath_;
  int lockFd_ = -1;
  int clientFd_ = -1;
  int listenFd_ = -1;
  std::string boundPath_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  DWORD uiThread_ = 0;
  UINT message_ = 0;

  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<WPARAM, Request> requests_;
  WPARAM nextId_ = 1;
};

// The user id of the peer of a connected Unix socket; false when unknown.
bool PeerUserId(int socket, uid_t& uid);
