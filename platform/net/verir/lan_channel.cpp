/*
 * Implements a site channel on top of plain POSIX file calls. Each public operation hands a lambda
 * to run, and the lambda does the work: it checks the connection, turns the address into a local
 * path with localPath, and makes the system calls. Failures leave as VerIRException, with errno
 * mapped to a channel code. connect must succeed first, because it sets the working folder that
 * relative addresses resolve against and the connected_ flag the other operations test. Results
 * and streams are captured by reference, so they must outlive the operation.
 */
#include "platform/net/verir/lan_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>

#include "platform/net/verir/file_time_epoch.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

// Transfers check for an abort once per chunk, so this is also the most that still goes through
// after one is requested.
constexpr size_t kChunk = 256 * 1024;

// Counts 100 ns steps from 1601 instead of seconds from 1970. With an offset of 11644473600
// seconds, 1970 plus 500 ns gives 116444736000000005; anything below 100 ns is cut off.
int64_t ToFileTime(const timespec& t) {
  return (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10000000LL + t.tv_nsec / 100;
}

// Several errno values share one code, so callers can't tell a read-only file system from missing
// rights. Values not listed, such as EXDEV from a rename across file systems, end as
// kNetLocalIoError.
int CodeOfErrno(int error) {
  switch (error) {
    case ENOENT: return kNetResourceDoesntExist;
    case EEXIST: return kNetResourceExists;
    case EACCES:
    case EPERM:
    case EROFS: return kNetAccessDenied;
    case ENOSPC:
    case EDQUOT: return kNetOutOfDisk;
    case ENOTEMPTY: return kNetNotEmpty;
    case ENOTDIR: return kNetNotDirectory;
    case EISDIR: return kNetNotFile;
    case ENAMETOOLONG:
    case EINVAL: return kNetBadPathname;
    case EBUSY:
    case ETXTBSY: return kNetResourceInUse;
    case ENOMEM: return kNetOutOfMemory;
    default: return kNetLocalIoError;
  }
}

[[noreturn]] void Fail(int error, const std::string& what, const std::string& path) {
  throw VerIRException(CodeOfErrno(error), what + ": " + std::strerror(error), path);
}

// The descriptor lives in a heap int so that unique_ptr can own it. It is then closed on every way
// out of a scope, exceptions included, and an empty UniqueFd means no file was opened.
struct FdCloser {
  void operator()(int* fd) const {
    if (*fd >= 0) ::close(*fd);
    delete fd;
  }
};
using UniqueFd = std::unique_ptr<int, FdCloser>;

// The mode matters only with O_CREAT, and the process umask still narrows it. O_CLOEXEC keeps the
// descriptor from leaking into programs the process starts.
UniqueFd OpenFd(const std::string& path, int flags, mode_t mode = 0666) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) Fail(errno, "cannot open", path);
  return UniqueFd(new int(fd));
}

// With follow off, a symbolic link is reported as itself. deleteFile and copyTree need that so
// they act on the link and not on what it points to.
struct stat StatOf(const std::string& path, bool follow = true) {
  struct stat st {};
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) Fail(errno, "cannot read", path);
  return st;
}

// write may take fewer bytes than asked: if 100000 of 262144 go out, the loop comes round with the
// other 162144. EINTR only means a signal came first, so the same bytes are tried again.
void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", path);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// The search starts one character before the last, so a trailing slash isn't taken for the
// separator: "/a/b" and "/a/b/" both give "/a", while "/a" and "/" give "/".
std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Operations given to run use this object, so the worker is stopped while connected_ and the rest
// still exist.
LanChannel::~LanChannel() { stopWorker(); }

// Called inside the lambdas and not before run, so a closed channel is reported the same way as
// other failures.
void LanChannel::requireConnected() const {
  if (!connected_) throw VerIRException(kNetChannelClosed, "not connected");
}

// Trailing slashes are dropped, "/a/b/" becoming "/a/b", while "/" stays. copy relies on this when
// it compares paths as text, and lstat would follow a link whose name ended in a slash.
std::string LanChannel::localPath(const URI& address) const {
  URI absolute = resolve(address);
  std::string path = absolute.ToLocalPath();
  if (path.empty()) throw VerIRException(kNetBadParameters, "not a local address", absolute.ToString());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void LanChannel::connect(const URI& address, NetCallback* callback) {
  run("connect", address, callback, [this, address] {
    // A relative address is taken as a plain local path here, since there is no working folder to
    // resolve it against yet.
    URI folder = address;
    if (folder.IsRelative()) folder = URI::LocalPathToURI(address.GetPath());
    std::string path = folder.ToLocalPath();
    if (path.empty()) throw VerIRException(kNetBadParameters, "not a local address", address.ToString());
    if (!S_ISDIR(StatOf(path).st_mode)) throw VerIRException(kNetNotDirectory, "not a folder", path);
    // The closing slash makes relative names resolve inside the folder: "x" against "/a/b/" is
    // "/a/b/x", but against "/a/b" it would be "/a/x". The state is set only after the checks, so
    // a failed connect leaves the earlier folder and flag as they were.
    if (!folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
    setWorkingFolder(folder);
    setRootAddress(folder);
    connected_ = true;
  });
}

void LanChannel::disconnect(NetCallback* callback) {
  run("disconnect", getWorkingFolder(), callback, [this] { connected_ = false; });
}

void LanChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  run("get", address, callback, [this, address, &out] {
    requireConnected();
    const std::string path = localPath(address);
    UniqueFd fd = OpenFd(path, O_RDONLY);
    // Opening a folder read-only succeeds, so the kind is checked afterwards, on the open
    // descriptor. The path can't come to mean another item in between.
    struct stat st {};
    ::fstat(*fd, &st);
    if (S_ISDIR(st.st_mode)) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    const int64_t total = st.st_size;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    int64_t done = 0;
    setProgress(0, total, true);
    for (;;) {
      throwIfAborted();
      ssize_t got = ::read(*fd, buffer.get(), kChunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, "cannot read", path);
      }
      // The end comes from read and not from the size taken earlier, so a file that grows
      // meanwhile is still sent to its end. The reported total grows along: 100 expected and 150
      // done shows as 150 of 150.
      if (got == 0) break;
      out.write(buffer.get(), got);
      if (!out) throw VerIRException(kNetLocalIoError, "cannot write the output stream", path);
      done += got;
      setProgress(done, std::max(total, done));
    }
    setProgress(done, done, true);
  });
}

// Copies the stream to fd until its end. done is the caller's variable, so putFile can report the
// final count afterwards.
void LanChannel::writeStream(std::istream& in, int fd, int64_t total, int64_t& done) {
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    throwIfAborted();
    in.read(buffer.get(), kChunk);
    // A short last read sets both eofbit and failbit, so the bytes are written first and eof is
    // tested before failure. For an 11-byte source, one read yields 11 bytes and both bits;
    // testing failure first would turn that into an error.
    std::streamsize got = in.gcount();
    if (got > 0) {
      WriteAll(fd, buffer.get(), static_cast<size_t>(got), "");
      done += got;
      setProgress(done, std::max(total, done));
    }
    if (in.eof()) break;
    if (!in) throw VerIRException(kNetLocalIoError, "cannot read the input stream");
  }
}

void LanChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = localPath(address);
    int64_t total = 0;
    // The total counts from the current position, so a 100-byte stream standing at 40 gives 60. A
    // stream that can't seek leaves it at 0, and progress then grows with the bytes written.
    if (auto start = in.tellg(); start >= 0 && in.seekg(0, std::ios::end)) {
      total = static_cast<int64_t>(in.tellg() - start);
      in.seekg(start);
    }
    // A failed attempt to seek may leave an error bit set, and the first read would then deliver
    // nothing.
    in.clear();
    setProgress(0, total, true);
    // Exclusive: the item is made first, so a second writer finds it.
    UniqueFd reserved;
    // O_EXCL turns an existing item into EEXIST, reported as kNetResourceExists. Otherwise an
    // empty file holds the name until the rename below replaces it.
    if (flags & kNetPutExclusive) reserved = OpenFd(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    // The temporary file sits in the target's own folder because rename can't cross file systems.
    std::string temp = Parent(path) + "/.ql-put-XXXXXX";
    int raw = ::mkstemp(temp.data());
    if (raw < 0) {
      // Saved first, since unlink may overwrite errno.
      int error = errno;
      if (reserved) ::unlink(path.c_str());
      Fail(error, "cannot create", path);
    }
    UniqueFd fd(new int(raw));
    try {
      // mkstemp makes 0600; a put item gets what a created file would.
      mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(*fd, 0666 & ~mask);
      int64_t done = 0;
      writeStream(in, *fd, total, done);
      // The data must reach the disk before the name points to it; otherwise a crash could leave
      // the new name on a file with missing contents.
      if (::fsync(*fd) != 0) Fail(errno, "cannot write", path);
      if (::rename(temp.c_str(), path.c_str()) != 0) Fail(errno, "cannot replace", path);
      setProgress(done, done, true);
    } catch (...) {
      ::unlink(temp.c_str());
      // The target is removed only if this call reserved it. In a put without the exclusive flag,
      // a failed write leaves the old item alone.
      if (reserved) ::unlink(path.c_str());
      throw;
    }
  });
}

void LanChannel::exists(const URI& address, bool& found, NetCallback* callback) {
  run("exists", address, callback, [this, address, &found] {
    requireConnected();
    struct stat st {};
    const std::string path = localPath(address);
    // lstat makes a dangling link count as found. ENOTDIR, as for "page.htm/x" where page.htm is a
    // file, also means not found, but a refused access is an error and not a "no".
    if (::lstat(path.c_str(), &st) == 0) {
      found = true;
    } else if (errno == ENOENT || errno == ENOTDIR) {
      found = false;
    } else {
      Fail(errno, "cannot read", path);
    }
  });
}

void LanChannel::isFolder(const URI& address, bool& folder, NetCallback* callback) {
  run("isfolder", address, callback, [this, address, &folder] {
    requireConnected();
    // Links are followed, so a link to a folder answers true. A missing item fails instead of
    // answering false.
    folder = S_ISDIR(StatOf(localPath(address)).st_mode);
  });
}

void LanChannel::getFileSize(const URI& address, int64_t& size, NetCallback* callback) {
  run("size", address, callback, [this, address, &size] {
    requireConnected();
    const std::string path = localPath(address);
    struct stat st = StatOf(path);
    if (S_ISDIR(st.st_mode)) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    size = st.st_size;
  });
}

void LanChannel::getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                              NetCallback* callback) {
  run("times", address, callback, [this, address, &created, &modified, &accessed] {
    requireConnected();
    const std::string path = localPath(address);
    struct statx sx {};
    // statx is used because plain stat has no birth time; stx_mask tells whether the file system
    // supplied one.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_ATIME, &sx) != 0)
      Fail(errno, "cannot read", path);
    auto convert = [](const statx_timestamp& t) { return ToFileTime(timespec{t.tv_sec, t.tv_nsec}); };
    modified = convert(sx.stx_mtime);
    accessed = convert(sx.stx_atime);
    // Without a birth time the file system keeps none; the change time is
    // the nearest it has.
    created = (sx.stx_mask & STATX_BTIME) ? convert(sx.stx_btime) : convert(sx.stx_ctime);
  });
}

void LanChannel::rename(const URI& from, const URI& to, NetCallback* callback) {
  run("rename", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = localPath(from);
    const std::string target = localPath(to);
    // Never replaces: a rename onto an existing item is refused.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
      Fail(errno, "cannot rename", source);
  });
}

// Unlike rename, an existing target file is replaced in one step. A target folder that isn't empty
// is refused with kNetNotEmpty.
void LanChannel::replace(const URI& from, const URI& to, NetCallback* callback) {
  run("replace", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = localPath(from);
    const std::string target = localPath(to);
    if (::rename(source.c_str(), target.c_str()) != 0) Fail(errno, "cannot replace", source);
  });
}

void LanChannel::copyFile(const std::string& from, const std::string& to) {
  UniqueFd in = OpenFd(from, O_RDONLY);
  struct stat st {};
  ::fstat(*in, &st);
  // O_EXCL refuses an existing target, so the cleanup below can only remove a file made here. The
  // mask keeps the permission bits and drops the file type: 0100644 becomes 0644.
  UniqueFd out = OpenFd(to, O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  int64_t done = 0;
  try {
    for (;;) {
      throwIfAborted();
      ssize_t got = ::read(*in, buffer.get(), kChunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, "cannot read", from);
      }
      if (got == 0) break;
      WriteAll(*out, buffer.get(), static_cast<size_t>(got), to);
      done += got;
      // Progress is per file, so it starts over with each file of a copied tree.
      setProgress(done, std::max<int64_t>(st.st_size, done));
    }
  } catch (...) {
    ::unlink(to.c_str());
    throw;
  }
}

// Links are recreated with their text unchanged and not followed, so a link back to a parent can't
// make the walk endless. An error ends the walk, and entries already copied stay.
void LanChannel::copyTree(const std::string& from, const std::string& to) {
  struct stat st = StatOf(from, false);
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) Fail(errno, "cannot read", from);
    // readlink adds no terminating zero; the returned length alone marks the end.
    target.resize(static_cast<size_t>(length));
    if (::symlink(target.c_str(), to.c_str()) != 0) Fail(errno, "cannot create", to);
  } else if (S_ISDIR(st.st_mode)) {
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) Fail(errno, "cannot create", to);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
    if (!dir) Fail(errno, "cannot list", from);
    while (dirent* entry = ::readdir(dir.get())) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      copyTree(from + "/" + name, to + "/" + name);
    }
  } else {
    copyFile(from, to);
  }
}

void LanChannel::copy(const URI& from, const URI& to, NetCallback* callback) {
  run("copy", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = localPath(from);
    const std::string target = localPath(to);
    // The added slash limits the test to real children: from "/a/site", "/a/site/x" is refused but
    // "/a/site2" is allowed. Without the check the walk could descend into its own output.
    if (target == source || target.starts_with(source + "/"))
      throw VerIRException(kNetBadParameters, "cannot copy a folder into itself", target);
    copyTree(source, target);
  });
}

void LanChannel::changeFolder(const URI& address, NetCallback* callback) {
  run("cd", address, callback, [this, address] {
    requireConnected();
    URI folder = resolve(address);
    const std::string path = localPath(folder);
    if (!S_ISDIR(StatOf(path).st_mode)) throw VerIRException(kNetNotDirectory, "not a folder", path);
    // Only the working folder moves; the root address set by connect stays.
    if (!folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
    setWorkingFolder(folder);
  });
}

void LanChannel::makeFolder(const URI& address, NetCallback* callback) {
  run("mkdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = localPath(address);
    if (::mkdir(path.c_str(), 0777) != 0) Fail(errno, "cannot make the folder", path);
  });
}

void LanChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = localPath(address);
    struct stat st = StatOf(path, false);
    // A folder is caught here because unlink may report EPERM for one, which would read as denied
    // access. A link to a folder passes and only the link is deleted.
    if (S_ISDIR(st.st_mode)) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    if (::unlink(path.c_str()) != 0) Fail(errno, "cannot delete", path);
  });
}

void LanChannel::removeFolder(const URI& address, NetCallback* callback) {
  run("rmdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = localPath(address);
    // rmdir takes only empty folders; ENOTEMPTY comes back as kNetNotEmpty.
    if (::rmdir(path.c_str()) != 0) Fail(errno, "cannot remove the folder", path);
  });
}

void LanChannel::setPermissions(const URI& address, int mode, NetCallback* callback) {
  run("chmod", address, callback, [this, address, mode] {
    requireConnected();
    // 07777 covers the nine access bits plus set-user-ID, set-group-ID and sticky. chmod ignores
    // the umask, so the mode is applied as given.
    if (mode < 0 || mode > 07777) throw VerIRException(kNetBadParameters, "bad mode", std::to_string(mode));
    const std::string path = localPath(address);
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) Fail(errno, "cannot change permissions", path);
  });
}

void LanChannel::listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int /*flags*/,
                            NetCallback* callback) {
  run("list", folder, callback, [this, folder, &entries] {
    requireConnected();
    const std::string path = localPath(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) Fail(errno, "cannot list", path);
    // Entries gather here and replace the caller's list only at the end, so an abort or error
    // leaves that list untouched.
    std::vector<NetDirEntry> found;
    while (dirent* item = ::readdir(dir.get())) {
      throwIfAborted();
      NetDirEntry entry;
      entry.name = item->d_name;
      if (entry.name == "." || entry.name == "..") continue;
      const std::string itemPath = (path == "/" ? "" : path) + "/" + entry.name;
      struct stat st {};
      if (::lstat(itemPath.c_str(), &st) != 0) continue;  // gone meanwhile
      entry.modified = ToFileTime(st.st_mtim);
      entry.size = st.st_size;
      // size and modified above belong to the link itself. If its target can't be reached,
      // linkTargetKind keeps its initial value.
      if (S_ISLNK(st.st_mode)) {
        entry.kind = kNetItemLink;
        struct stat target {};
        if (::stat(itemPath.c_str(), &target) == 0)
          entry.linkTargetKind = S_ISDIR(target.st_mode) ? kNetItemFolder : kNetItemFile;
      } else {
        entry.kind = S_ISDIR(st.st_mode) ? kNetItemFolder : kNetItemFile;
      }
      found.push_back(std::move(entry));
    }
    entries = std::move(found);
  });
}

}  // namespace QVVerIR
