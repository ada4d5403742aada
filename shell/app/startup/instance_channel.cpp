/*
 * Carries a later start's command line to the running copy over a Unix socket in a private folder,
 * and brings back a status and a number. The sender calls Connect, then Send. In the running copy
 * Listen starts a thread that serves one connection at a time: it stores the request under an id,
 * posts the id to the given thread and waits. That thread reads the text with TakeRequest and
 * settles it with Answer, which wakes the listener to reply. Both threads share requests_, guarded
 * by mutex_. LockStartup is a separate file lock that makes starts take turns.
 */
#include "shell/app/startup/instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"

namespace {

constexpr const char* kFolderName = "quillory";
constexpr const char* kLockName = "startup.lock";
constexpr const char* kSocketName = "instance.sock";
constexpr const char* kCodeEditorSocketName = "code-editor.sock";

// A folder only this user can enter: made 0700, or an existing one that is a
// real folder of ours (its mode is then narrowed to 0700).
bool MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat examines the path itself, so a symbolic link is refused even when it leads to a folder
  // of ours.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
    // into an error; otherwise SIGPIPE could end the program.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed before all bytes came, which is as much a failure here as an
    // error or a receive timeout.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void PutUint32(BYTE* out, uint32_t value) {
  // Lowest byte first, whatever the machine's order: 258 (0x0102) becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(value >> (8 * i));
}

uint32_t GetUint32(const BYTE* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero, so one exactly as long as the array is refused.
  // Empty is what SocketPath returns when there is no usable folder.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int ConnectTo(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // close may overwrite errno, and Listen needs the reason connect failed to recognise an
    // abandoned socket.
    const int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

bool IsSameUser(int fd) {
  uid_t uid = 0;
  return PeerUserId(fd, uid) && uid == ::geteuid();
}

}  // namespace

bool PeerUserId(int socket, uid_t& uid) {
  ucred credentials = {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
    return false;
  }
  uid = credentials.uid;
  return true;
}

// StopListening joins the listening thread; destroying a std::thread that is still joinable would
// terminate the program.
InstanceChannel::~InstanceChannel() {
  StopListening();
  Disconnect();
  UnlockStartup();
}

std::string InstanceChannel::Folder() {
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  std::string base;
  // Only an absolute path is taken; an unset, empty or relative value leads to the folder in /tmp.
  if (runtime && *runtime == '/') {
    base = runtime;
  } else {
    // Without a runtime folder, a private folder of our own in /tmp.
    base = "/tmp/quillory-" + std::to_string(::geteuid());
    if (!MakePrivateFolder(base)) return std::string();
  }
  const std::string folder = base + "/" + kFolderName;
  return MakePrivateFolder(folder) ? folder : std::string();
}

std::string InstanceChannel::SocketPath() {
  const std::string folder = Folder();
  return folder.empty() ? folder : folder + "/" + kSocketName;
}

std::string InstanceChannel::CodeEditorSocketPath() {
  const std::string folder = Folder();
  return folder.empty() ? folder : folder + "/" + kCodeEditorSocketName;
}

bool InstanceChannel::LockStartup() {
  if (lockFd_ >= 0) return true;
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  int result;
  do {
    // Waits until another start releases the lock. The kernel also drops it when its holder dies,
    // so a crash does not block later starts, and the lock file itself can stay.
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

void InstanceChannel::UnlockStartup() {
  if (lockFd_ < 0) return;
  ::flock(lockFd_, LOCK_UN);
  ::close(lockFd_);
  lockFd_ = -1;
}

bool InstanceChannel::Connect() {
  Disconnect();
  const int fd = ConnectTo(Path());
  if (fd < 0) return false;
  if (!IsSameUser(fd)) {
    ::close(fd);
    return false;
  }
  clientFd_ = fd;
  return true;
}

HandoffReply InstanceChannel::Send(const std::u16string& commandLine) {
  HandoffReply reply;
  const size_t bytes = commandLine.size() * 2;
  if (clientFd_ < 0 || bytes > kMaxMessageBytes) return reply;
  // The message is a four-byte length in bytes, then the UTF-16 units, low byte first: "ab" is
  // sent as 04 00 00 00 61 00 62 00.
  std::vector<BYTE> message(4 + bytes);
  PutUint32(message.data(), static_cast<uint32_t>(bytes));
  for (size_t i = 0; i < commandLine.size(); ++i) {
    message[4 + 2 * i] = static_cast<BYTE>(commandLine[i]);
    message[5 + 2 * i] = static_cast<BYTE>(commandLine[i] >> 8);
  }
  // One status byte and a four-byte number. A short reply or an unknown status leaves the reply at
  // its defaults.
  BYTE answer[5];
  if (WriteAll(clientFd_, message.data(), message.size()) && ReadAll(clientFd_, answer, sizeof answer) &&
      (answer[0] == static_cast<BYTE>(HandoffStatus::Declined) ||
       answer[0] == static_cast<BYTE>(HandoffStatus::Accepted))) {
    reply.status = static_cast<HandoffStatus>(answer[0]);
    reply.answer = static_cast<int>(GetUint32(answer + 1));
  }
  // A connection carries one request, so another Send needs a new Connect.
  Disconnect();
  return reply;
}

void InstanceChannel::Disconnect() {
  if (clientFd_ < 0) return;
  ::close(clientFd_);
  clientFd_ = -1;
}

bool InstanceChannel::Listen(DWORD uiThread, UINT message) {
  if (IsListening()) return true;
  const std::string path = Path();
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // A socket left by a copy that died answers nobody and is replaced; one
    // that answers belongs to a copy that runs.
    bool replaced = false;
    if (errno == EADDRINUSE) {
      const int other = ConnectTo(path);
      const int why = errno;
      if (other >= 0) {
        ::close(other);
      } else if (why == ECONNREFUSED && ::unlink(path.c_str()) == 0 &&
                 ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        replaced = true;
      }
    }
    if (!replaced) {
      ::close(fd);
      return false;
    }
  }
  ::chmod(path.c_str(), 0600);
  if (::listen(fd, 8) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  // A post to a thread that has no message queue yet is refused, and the
  // request would be declined: the listening thread makes sure its own
  // queue exists before the first request can arrive.
  if (uiThread == ::GetCurrentThreadId()) {
    MSG none;
    ::PeekMessage(&none, nullptr, 0, 0, PM_NOREMOVE);
  }
  // The thread reads these members without the lock, so they must be set before it starts.
  listenFd_ = fd;
  boundPath_ = path;
  uiThread_ = uiThread;
  message_ = message;
  stopping_ = false;
  listener_ = std::thread([this] { ListenLoop(); });
  return true;
}

void InstanceChannel::StopListening() {
  if (!IsListening()) return;
  {
    // Setting the flag under the mutex keeps Serve from testing it, missing the notification and
    // then sleeping on.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  answered_.notify_all();
  ::shutdown(listenFd_, SHUT_RDWR);
  // shutdown makes a blocked accept return. The descriptor is closed only after the join, because
  // its number could otherwise be reused while the thread still accepts on it.
  listener_.join();
  ::close(listenFd_);
  listenFd_ = -1;
  ::unlink(boundPath_.c_str());
  boundPath_.clear();
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void InstanceChannel::ListenLoop() {
  while (!stopping_) {
    const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Serve(connection);
    ::close(connection);
  }
}

void InstanceChannel::Serve(int connection) {
  // Returning without an answer closes the connection, which the sender's Send sees as a failed
  // read.
  if (!IsSameUser(connection)) return;
  // A peer that connects and then says nothing must not hold the channel.
  const timeval patience = {10, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  BYTE header[4];
  if (!ReadAll(connection, header, sizeof header)) return;
  const uint32_t bytes = GetUint32(header);
  // Checked before the buffer is allocated, so the peer's number cannot ask for more than the
  // limit; an odd count cannot be whole UTF-16 units.
  if (bytes > kMaxMessageBytes || bytes % 2 != 0) return;
  std::vector<BYTE> text(bytes);
  if (!ReadAll(connection, text.data(), text.size())) return;

  Request request;
  request.commandLine.resize(bytes / 2);
  for (size_t i = 0; i < request.commandLine.size(); ++i) {
    request.commandLine[i] = static_cast<char16_t>(text[2 * i] | text[2 * i + 1] << 8);
  }
  std::unique_lock lock(mutex_);
  const WPARAM id = nextId_++;
  // Stored before the post, so the id can be found as soon as the other thread receives it.
  requests_.emplace(id, std::move(request));
  lock.unlock();
  const bool posted = ::PostThreadMessage(uiThread_, message_, id, 0);
  lock.lock();
  Request& waiting = requests_.at(id);
  // The condition also covers an answer given before the wait begins. There is no time limit: a
  // request that was posted must get its Answer, or the listener is held until StopListening. A
  // failed post skips the wait and is declined.
  if (posted) answered_.wait(lock, [&] { return waiting.done || stopping_; });
  BYTE answer[5];
  answer[0] = static_cast<BYTE>(waiting.done ? waiting.status : HandoffStatus::Declined);
  PutUint32(answer + 1, static_cast<uint32_t>(waiting.answer));
  requests_.erase(id);
  lock.unlock();
  WriteAll(connection, answer, sizeof answer);
}

bool InstanceChannel::TakeRequest(WPARAM id, std::u16string& commandLine) {
  std::lock_guard lock(mutex_);
  auto found = requests_.find(id);
  // False for an id that is gone or already answered. The entry stays in place, since Answer still
  // needs it.
  if (found == requests_.end() || found->second.done) return false;
  commandLine = found->second.commandLine;
  return true;
}

void InstanceChannel::Answer(WPARAM id, HandoffStatus status, int answer) {
  {
    std::lock_guard lock(mutex_);
    auto found = requests_.find(id);
    // The request may have been dropped while the listener was stopping; a late answer is then
    // ignored.
    if (found == requests_.end()) return;
    found->second.done = true;
    found->second.status = status;
    found->second.answer = answer;
  }
  answered_.notify_all();
}
