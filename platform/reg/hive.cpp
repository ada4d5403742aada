/*
 * Keeps a tree of registry keys in memory in step with its file on disk. Refresh compares the
 * file's stat data with identity_ and calls Load on a difference; Load parses the file or hands it
 * to SetAside. A change runs BeginChange, the edit of root_, then EndChange, and a batch stretches
 * that sequence over many edits by keeping the lock in batchLockFd_. The private methods need
 * mutex_ held by their caller. blocked_ marks a bad file still in place, and BeginChange refuses
 * changes while it is set.
 */
#include "platform/reg/hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/base/system/last_error.h"
#include "platform/base/system/user_folders.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_info.h"
#include "platform/fs/program_folder.h"
#include "platform/reg/reg_text.h"

namespace pl {
namespace {

std::atomic<SettingsProblemHandler> problemHandler{nullptr};
std::atomic<SettingsRenameHook> renameHook{nullptr};

void ReportProblem(const SettingsProblem& problem) {
  // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
  // handler meanwhile.
  if (SettingsProblemHandler handler = problemHandler.load()) return handler(problem);
  if (problem.unsaved) {
    std::fprintf(stderr, "Quillory: settings cannot be saved in %s (%s); changes are lost when the program ends.\n",
                 problem.file.c_str(), problem.reason.c_str());
  } else if (problem.keptAs.empty()) {
    std::fprintf(stderr,
                 "Quillory: the settings file %s cannot be used (%s) and could not be moved aside; "
                 "settings will not be saved until it is repaired.\n",
                 problem.file.c_str(), problem.reason.c_str());
  } else {
    std::fprintf(stderr, "Quillory: the settings file %s cannot be used (%s); it was kept as %s and %s.\n",
                 problem.file.c_str(), problem.reason.c_str(), problem.keptAs.c_str(),
                 problem.recovered ? "the settings read before the damage were kept" : "settings start empty");
  }
}

int Rename(const char* from, const char* to) {
  SettingsRenameHook hook = renameHook.load();
  return hook ? hook(from, to) : rename(from, to);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Climbs to the nearest folder that exists, then creates downwards: with only /a present, /a/b/c
// makes /a/b and then itself. The empty name, left when FolderOf cuts /b, ends the climb. EEXIST
// is success because another process may create the folder between stat and mkdir.
bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (folder.empty() || stat(folder.c_str(), &st) == 0) return true;
  if (!MakeFolders(FolderOf(folder))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The lock sits on a separate file because a rename replaces the settings file, and a lock on the
// old inode would not hold off a process that opens the new one. Closing the descriptor releases
// the lock. A second open and flock in the same process would wait for the first, so code that
// holds the lock must pass its descriptor on.
int LockFile(const std::string& path) {
  int fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

std::string AsideName(const std::string& path) {
  char stamp[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = path + ".bad-" + stamp;
  struct stat st;
  // Two bad files within one second share a stamp, so the later one gets -2, then -3. lstat also
  // counts a dangling link as a taken name.
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = path + ".bad-" + stamp + "-" + std::to_string(n);
  return name;
}

}  // namespace

void SetSettingsProblemHandler(SettingsProblemHandler handler) { problemHandler = handler; }
void SetSettingsRenameHookForTesting(SettingsRenameHook hook) { renameHook = hook; }

// A save by rename shows as a new inode, an edit in place as a new size or time.
bool Hive::Identity::operator==(const Identity& o) const {
  return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec;
}

Hive::Hive(std::u16string rootName, std::string path)
    : rootName_(std::move(rootName)), path_(std::move(path)), root_(std::make_unique<RegKeyNode>(u"")) {}

void Hive::Refresh(int lockFd) {
  struct stat st;
  Identity now;
  if (stat(path_.c_str(), &st) == 0) {
    now = Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  } else if (errno != ENOENT) {
    // Reported once; while blocked_ stands, later calls stay silent.
    if (!blocked_) SetAside(std::string("cannot look at it: ") + std::strerror(errno));
    return;
  }
  if (loaded_ && now == identity_) return;
  if (now.size < 0) {  // no file (yet, or any more): no settings
    root_ = std::make_unique<RegKeyNode>(u"");
    // An absent file has size -1 here, so while it stays absent the comparison above returns
    // early.
    identity_ = now;
    loaded_ = true;
    blocked_ = false;
    return;
  }
  // The same bad file is neither parsed nor reported again; once someone edits it, its identity
  // differs and Load tries it.
  if (blocked_ && now == blockedIdentity_) return;
  Load(lockFd);
}

void Hive::Load(int lockFd) {
  // The lock keeps a writer from renaming the file away while it is
  // judged, and lets a bad file be moved aside safely.
  const int heldFd = lockFd >= 0 ? lockFd : LockFile(path_);
  std::string bytes;
  std::string reason;
  std::unique_ptr<RegKeyNode> readable;
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    if (errno == ENOENT) {
      root_ = std::make_unique<RegKeyNode>(u"");
      identity_ = Identity{};
      loaded_ = true;
      if (lockFd < 0 && heldFd >= 0) close(heldFd);
      return;
    }
    reason = std::string("cannot open it: ") + std::strerror(errno);
  } else if (fstat(fd, &st) != 0 || !ReadAll(fd, bytes)) {
    reason = std::string("cannot read it: ") + std::strerror(errno);
  } else {
    auto root = std::make_unique<RegKeyNode>(u"");
    RegTextError error;
    if (ParseRegText(bytes, rootName_, *root, error)) {
      root_ = std::move(root);
      // Taken from the open descriptor, so it describes the file just read even if the path now
      // names another one.
      identity_ = Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
      loaded_ = true;
      blocked_ = false;
    } else {
      reason = "line " + std::to_string(error.line) + ": " + error.message;
      // What stood before the damage (a cut or a garbled line) was read
      // whole and is the user's still.
      readable = std::move(root);
    }
  }
  if (fd >= 0) close(fd);
  if (!reason.empty()) SetAside(reason, std::move(readable));
  if (lockFd < 0 && heldFd >= 0) close(heldFd);
}

// Ends in one of three states: the file was moved and the readable keys were written anew; it was
// moved and the tree is empty; or it could not be moved, the tree is empty and blocked_ keeps
// WriteFile from replacing it.
void Hive::SetAside(const std::string& reason, std::unique_ptr<RegKeyNode> readable) {
  SettingsProblem problem{path_, reason, AsideName(path_)};
  struct stat st;
  const bool present = stat(path_.c_str(), &st) == 0;
  if (!present || Rename(path_.c_str(), problem.keptAs.c_str()) != 0) {
    problem.keptAs.clear();
    blocked_ = true;
    if (present) blockedIdentity_ = Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  } else {
    blocked_ = false;
  }
  root_ = std::make_unique<RegKeyNode>(u"");
  identity_ = Identity{};
  loaded_ = !blocked_;
  // The readable settings become the new file at once, so that the next
  // run has them too; the damaged one stays aside as it was.
  if (!blocked_ && readable && (!readable->Subkeys().empty() || !readable->Values().empty())) {
    root_ = std::move(readable);
    problem.recovered = WriteFile() == ERROR_SUCCESS;
    // Memory has to match the disk: with no new file there, the recovered keys must not linger in
    // root_.
    if (!problem.recovered) root_ = std::make_unique<RegKeyNode>(u"");
    loaded_ = true;
  }
  SetLastError(ERROR_REGISTRY_CORRUPT);
  ReportProblem(problem);
}

// The lock comes before Refresh, so the edit starts from the newest file and no other process that
// takes the lock can write in between. On success the caller owns lockFd and must hand it to
// EndChange.
DWORD Hive::BeginChange(int& lockFd) {
  if (!MakeFolders(FolderOf(path_)) || (lockFd = LockFile(path_)) < 0) {
    return errno == EACCES || errno == EROFS || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
  }
  Refresh(lockFd);
  if (blocked_) {
    close(lockFd);
    lockFd = -1;
    return ERROR_REGISTRY_CORRUPT;
  }
  return ERROR_SUCCESS;
}

DWORD Hive::EndChange(int lockFd, bool changed) {
  DWORD error = changed ? WriteFile() : ERROR_SUCCESS;
  close(lockFd);
  return error;
}

DWORD Hive::WriteFile() {
  static std::atomic<unsigned> counter{0};
  const std::string text = WriteRegText(*root_, rootName_);
  // The temporary file lies in the same folder because rename cannot cross file systems; the
  // process id and the counter keep writers apart.
  const std::string temp = path_ + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // fsync comes before the rename, or a crash could leave the final name on a file whose bytes
  // never reached the disk.
  bool written = fd >= 0 && WriteAll(fd, text) && fsync(fd) == 0;
  const int writeErrno = errno;
  if (fd >= 0) written = close(fd) == 0 && written;
  int failure = writeErrno;
  if (written) {
    written = Rename(temp.c_str(), path_.c_str()) == 0;
    failure = errno;
  }
  if (!written) {
    unlink(temp.c_str());
    loaded_ = false;  // the next access reloads what the file still holds
    // Told once: every later change of the same spell fails the same way.
    if (!writeFailureTold_) {
      writeFailureTold_ = true;
      SettingsProblem problem{path_, std::string("cannot write it: ") + std::strerror(failure), std::string()};
      problem.unsaved = true;
      ReportProblem(problem);
    }
    return failure == EACCES || failure == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
  }
  writeFailureTold_ = false;
  // Syncing the folder makes the rename itself last through a crash; a failure here does not fail
  // the write.
  int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  struct stat st;
  // Without this the next Refresh would take our own write for another process's and parse it
  // again.
  if (stat(path_.c_str(), &st) == 0) identity_ = Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return ERROR_SUCCESS;
}

void Hive::BeginBatch() {
  std::lock_guard lock(mutex_);
  if (batchDepth_++ > 0) return;
  int lockFd = -1;
  // On failure batchLockFd_ stays -1 and each Change locks and writes for itself; the depth still
  // counts, so the EndBatch calls pair up.
  if (BeginChange(lockFd) == ERROR_SUCCESS) batchLockFd_ = lockFd;
  batchChanged_ = false;
}

DWORD Hive::EndBatch() {
  std::lock_guard lock(mutex_);
  if (batchDepth_ == 0 || --batchDepth_ > 0 || batchLockFd_ < 0) return ERROR_SUCCESS;
  const int lockFd = batchLockFd_;
  batchLockFd_ = -1;
  return EndChange(lockFd, batchChanged_);
}

UserSettingsBatch::UserSettingsBatch() : hive_(UserHive()) { hive_.BeginBatch(); }

UserSettingsBatch::~UserSettingsBatch() { hive_.EndBatch(); }

// Answers from the last load or write, without looking at the file.
FILETIME Hive::LastWriteTime() {
  std::lock_guard lock(mutex_);
  return identity_.size < 0 ? FILETIME{} : FileTimeFromTimespec(identity_.modified);
}

namespace {

// A relative path counts as unset.
std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// One Hive per path in the process, so all callers share its mutex and batch lock; two for one
// file could wait on each other's flock. rootName matters only on the first call for a path. The
// map is never freed, so the references stay valid until the process ends.
Hive& HiveAt(std::u16string_view rootName, const std::string& path) {
  static std::mutex mutex;
  static auto* hives = new std::map<std::string, std::unique_ptr<Hive>>;
  std::lock_guard lock(mutex);
  auto& hive = (*hives)[path];
  if (!hive) hive = std::make_unique<Hive>(std::u16string(rootName), path);
  return *hive;
}

}  // namespace

Hive& UserHive() {
  std::string folder = EnvFolder("QUILLORY_REGISTRY_DIR");
  if (folder.empty()) folder = UserSettingsFolder() + "/registry";
  return HiveAt(u"HKEY_CURRENT_USER", folder + "/user.reg");
}

Hive& MachineHive() {
  std::string folder = EnvFolder("QUILLORY_REGISTRY_DIR");
  if (folder.empty()) folder = GetProgramLocation().folder + "/registry";
  return HiveAt(u"HKEY_LOCAL_MACHINE", folder + "/machine.reg");
}

}  // namespace pl
