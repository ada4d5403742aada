/*
 * Runs file and folder operations on a server's paths over one libcurl transfer, leaving URLs,
 * commands and probes to the derived protocol class. The public operations hand run a lambda that
 * holds addresses by value and out values by reference; except in disconnect, it checks the
 * connection first, then turns addresses into absolute paths and calls the primitives. Requests
 * share transfer_, so an answer must be read before the next prepare. enterStartFolder has to
 * succeed first, since it sets connected_ and the working folder. Guard folders that could not be
 * removed are remembered process-wide.
 */
#include "platform/net/verir/remote_path_channel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/net/verir/ftp_listing.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

// Guard folders a cut connection could not remove, by server: this
// program's own, so the next connection to the server removes them at
// once rather than letting the next writer wait them out.
class StrandedGuards {
 public:
  void add(const std::string& server, const std::string& guard) {
    const std::lock_guard<std::mutex> hold(mutex_);
    guards_[server].insert(guard);
  }
  void remove(const std::string& server, const std::string& guard) {
    const std::lock_guard<std::mutex> hold(mutex_);
    guards_[server].erase(guard);
  }
  // Answers a copy, so removeStrandedGuards can call remove while looping without deadlock or a
  // broken iterator.
  std::set<std::string> of(const std::string& server) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = guards_.find(server);
    return found == guards_.end() ? std::set<std::string>() : found->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::string>> guards_;
};

StrandedGuards& Stranded() {
  static StrandedGuards guards;
  return guards;
}

}  // namespace

RemotePathChannel::RemotePathChannel(std::string scheme, int defaultPort)
    : transfer_(*this), scheme_(std::move(scheme)), defaultPort_(defaultPort) {}

// Expects a path without a trailing slash, as remotePath gives it: /a/b gives /a, while /a, / and
// a name without a slash give /.
std::string RemotePathChannel::ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::vector<FtpListLine> RemotePathChannel::ParseListing(const std::string& text) {
  // One clock reading serves the whole listing, so its lines are judged against the same moment.
  // Lines the parser gives no answer for are dropped.
  const std::time_t nowSeconds = std::time(nullptr);
  std::tm now{};
  gmtime_r(&nowSeconds, &now);
  std::vector<FtpListLine> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    if (std::optional<FtpListLine> parsed = ParseFtpListLine(line, now)) lines.push_back(std::move(*parsed));
  return lines;
}

void RemotePathChannel::requireConnected() const {
  if (!connected_) throw VerIRException(kNetChannelClosed, "not connected");
}

std::string RemotePathChannel::remotePath(const URI& address) const {
  // A relative address skips the server check, as it resolves against the working folder. portOf
  // fills in the default port, so an address that spells it out and one that omits it match the
  // same server; the user is not compared.
  if (!address.IsRelative() &&
      (!address.IsOfType(scheme_) || address.GetHost() != server_.GetHost() || portOf(address) != portOf(server_)))
    throw VerIRException(kNetBadParameters, "not an address on this channel's server", address.ToString());
  std::string path = resolve(address).GetPath();
  // Ensures a leading slash and strips trailing ones: sub// becomes /sub, and an empty path
  // becomes /, which the loop leaves alone because it stops at one character. ParentOf and the
  // guard name in uploadExclusive count on this form.
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  checkPath(path);
  return path;
}

void RemotePathChannel::enterStartFolder(const URI& address, const std::string& entry) {
  // A path of just / counts as none given, so the entry folder is used then too; an empty entry
  // ends up as the root.
  std::string folder = address.GetPath().size() > 1 ? address.GetPath() : entry;
  if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
  connected_ = true;
  // The root is taken as present without asking. Another folder is checked without its trailing
  // slash, so /pub/ is asked for as /pub.
  if (folder != "/" &&
      !folderExists(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder)) {
    connected_ = false;
    throw VerIRException(kNetResourceDoesntExist, "no such folder on the server", folder);
  }
  // By the usual URI rules a relative name replaces what follows the last slash: from /pub/ the
  // name a.txt gives /pub/a.txt, but from /pub it would give /a.txt.
  if (folder.back() != '/') folder += '/';
  const URI root(scheme_ + "://" + address.GetAuthority() + "/");
  URI working = root;
  working.SetPath(folder);
  setRootAddress(root);
  setWorkingFolder(working);
  // Uses serverKey, which reads server_; nothing in this class assigns that field, so the derived
  // class must have set it before calling enterStartFolder.
  removeStrandedGuards();
}

// User and effective port are part of the key, so a guard is retried only under the same login,
// and an address naming the default port gives the same key as one without a port. The password
// stays out.
std::string RemotePathChannel::serverKey() const {
  return scheme_ + "://" + server_.GetUser() + "@" + server_.GetHost() + ":" + std::to_string(portOf(server_));
}

void RemotePathChannel::removeStrandedGuards() {
  for (const std::string& guard : Stranded().of(serverKey())) {
    try {
      // A guard leaves the list once the server has removed it or no longer has it; one refused
      // but still present stays listed. The catch keeps a failed clean-up from failing the
      // connect.
      if (runCommand(Command::kRemoveFolder, guard) || probe(guard) == Probe::kMissing)
        Stranded().remove(serverKey(), guard);
    } catch (const VerIRException&) {
      // Left for the connection after this one.
    }
  }
}

void RemotePathChannel::releaseGuard(const std::string& guard) {
  // Recorded before the attempt and struck off only after success, so the guard stays known both
  // when the command is refused and when it raises.
  Stranded().add(serverKey(), guard);
  if (runCommand(Command::kRemoveFolder, guard)) Stranded().remove(serverKey(), guard);
}

long RemotePathChannel::applyCommonOptions(CURL* easy) {
  const long connectTimeout = optionInt("CnTOut", 30);
  // A transfer that keeps moving never times out, however long it takes:
  // the operation limit bounds only a silence within one operation.
  long silence = optionInt("TimeOut", 60);
  const long operation = optionInt("OpTOut", 0);
  // The operation limit can only tighten the silence limit: 60 with an operation limit of 20 gives
  // 20, with 90 it stays 60, and a silence limit of 0 with 90 gives 90.
  if (operation > 0 && (silence <= 0 || operation < silence)) silence = operation;
  if (connectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
  // The transfer's own idle check is the only silence limit: the
  // library's low-speed check would race it with another text and wait.
  transfer_.setIdleLimit(silence);
  ApplyProxyInfo(easy, option("ProxyInfo"), true);
  return silence;
}

// The order matters: an abort wins over whatever libcurl reported, since a cut transfer can
// surface as various errors. The protocol's own reading comes next, and the general table serves
// only when that has no answer.
int RemotePathChannel::codeOf(CURLcode result) const {
  if (aborted()) return kNetCancelled;
  if (std::optional<int> code = protocolCode(result)) return *code;
  switch (result) {
    case CURLE_ABORTED_BY_CALLBACK: return kNetCancelled;
    case CURLE_OPERATION_TIMEDOUT: return kNetTimedOut;
    case CURLE_LOGIN_DENIED: return kNetLoginFailed;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kNetUnknownHost;
    case CURLE_COULDNT_CONNECT: return kNetConnectFailed;
    case CURLE_REMOTE_FILE_NOT_FOUND: return kNetResourceDoesntExist;
    case CURLE_OUT_OF_MEMORY: return kNetOutOfMemory;
    case CURLE_URL_MALFORMAT: return kNetBadPathname;
    // In libcurl these two concern the local side, the sink or source of the data; network trouble
    // arrives as the send and receive errors below.
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR: return kNetLocalIoError;
    case CURLE_REMOTE_DISK_FULL: return kNetOutOfDisk;
    case CURLE_UNSUPPORTED_PROTOCOL: return kNetUnknownProtocol;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kNetChannelClosed;
    case CURLE_PARTIAL_FILE: return kNetRemoteIoError;
    default: return kNetProtocolError;
  }
}

CURLcode RemotePathChannel::sendCommands(const std::vector<std::string>& lines) {
  prepare(urlFor("/", true));
  // Without a body the request carries only the quoted commands and does not fetch the root's
  // listing.
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  curl_slist* list = nullptr;
  for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
  curl_easy_setopt(transfer_.handle(), CURLOPT_QUOTE, list);
  CURLcode result;
  try {
    result = transfer_.perform();
  } catch (...) {
    // libcurl does not copy the list, so it has to live until perform is over and be freed on both
    // ways out.
    curl_slist_free_all(list);
    throw;
  }
  curl_slist_free_all(list);
  return result;
}

CURLcode RemotePathChannel::askFacts(const std::string& path, bool withTime) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  // Asked in binary mode whatever the transfer type: many FTP servers
  // refuse SIZE in text mode, which would pass for a missing file.
  curl_easy_setopt(transfer_.handle(), CURLOPT_TRANSFERTEXT, 0L);
  if (withTime) curl_easy_setopt(transfer_.handle(), CURLOPT_FILETIME, 1L);
  return transfer_.perform();
}

// Reads what the handle kept from the last request, so call it right after a successful askFacts.
// An unknown length leaves size at -1, and an unknown time, also -1 in libcurl, leaves modified at
// 0.
RemotePathChannel::FileFacts RemotePathChannel::answeredFacts(bool withTime) const {
  FileFacts facts;
  curl_off_t size = -1;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
  facts.size = size;
  if (withTime) {
    curl_off_t seconds = -1;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_FILETIME_T, &seconds);
    if (seconds >= 0) facts.modified = FileTimeOfUnix(seconds);
  }
  return facts;
}

CURLcode RemotePathChannel::fetchListing(const std::string& path, std::string& text) {
  prepare(urlFor(path, true));
  transfer_.setTextSink(&text);
  return transfer_.perform();
}

void RemotePathChannel::download(const std::string& path, std::ostream& out) {
  prepare(urlFor(path, false));
  transfer_.setSink(&out);
  // The total is not known yet, so it starts as 0; after success the received count stands for
  // both values, which makes the last report complete.
  setProgress(0, 0, true);
  const CURLcode result = transfer_.perform();
  if (result != CURLE_OK) fail(result, path);
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_DOWNLOAD_T, &done);
  setProgress(done, done, true);
}

void RemotePathChannel::uploadExclusive(std::istream& in, const std::string& path) {
  constexpr int kGuardWaits = 100;
  constexpr auto kGuardPause = std::chrono::milliseconds(50);
  const std::string parent = ParentOf(path);
  // For /docs/a.txt the guard is /docs/.a.txt.ql-guard. The root already ends in a slash, so
  // /a.txt gives /.a.txt.ql-guard with no doubled slash.
  const std::string guard =
      parent + (parent.back() == '/' ? "" : "/") + "." + path.substr(path.rfind('/') + 1) + ".ql-guard";
  constexpr int kRefusals = 3;
  // Counts refusals with no guard in sight and is never reset: three are put down to timing, the
  // fourth is final and raises the server's reason.
  int refusals = 0;
  bool staleRemoved = false;
  for (int waits = 0; !runCommand(Command::kMakeFolder, guard); ++waits) {
    // Asked on each round, so a target that has appeared meanwhile ends the wait at once.
    if (probe(path) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the item exists", path);
    // No guard there: the other writer has just finished, or the folder
    // cannot take one at all.
    if (probe(guard) == Probe::kMissing && ++refusals > kRefusals) {
      const Refusal refusal = lastRefusal();
      if (!folderExists(parent)) throw VerIRException(kNetResourceDoesntExist, "no such folder", parent);
      throw VerIRException(refusal.code, refusal.text, path);
    }
    if (aborted()) throw VerIRException(kNetCancelled, "cancelled", path);
    // 100 pauses of 50 ms make about five seconds, plus the time of the requests. The guard is
    // then removed as stale, once; if a second round of about the same length also fails, the item
    // is reported as in use.
    if (waits == kGuardWaits) {
      if (staleRemoved) throw VerIRException(kNetResourceInUse, "another writer holds the item", path);
      // The answer can be ignored, because the loop's next attempt to make the folder shows
      // whether the way is free.
      runCommand(Command::kRemoveFolder, guard);
      staleRemoved = true;
      waits = 0;
      continue;
    }
    std::this_thread::sleep_for(kGuardPause);
  }
  try {
    // Needed although the loop probes too: a guard made at the first try skips the loop body, and
    // after a wait the other writer may have finished just before this guard was made.
    if (probe(path) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the item exists", path);
    upload(in, path);
  } catch (...) {
    // Reached only while this writer holds the guard. Failures raised in the loop above bypass it,
    // since a guard found there belongs to somebody else.
    releaseGuard(guard);
    throw;
  }
  releaseGuard(guard);
}

void RemotePathChannel::upload(std::istream& in, const std::string& path) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_UPLOAD, 1L);
  transfer_.setSource(&in);
  setProgress(0, std::max<int64_t>(transfer_.sourceSize(), 0), true);
  CURLcode result;
  try {
    result = transfer_.perform();
  } catch (const VerIRException&) {
    // Turned into a result code so that a failure raised in mid-transfer also passes through
    // uploadFailed, which takes the partial file away.
    result = CURLE_ABORTED_BY_CALLBACK;
  }
  if (result != CURLE_OK) {
    // May raise a failure of its own, which then replaces the one fail would raise.
    uploadFailed(result, path);
    fail(result, path);
  }
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_UPLOAD_T, &done);
  setProgress(done, done, true);
}

void RemotePathChannel::disconnect(NetCallback* callback) {
  run("disconnect", getWorkingFolder(), callback, [this] {
    connected_ = false;
    transfer_.reconnect();
  });
}

void RemotePathChannel::exists(const URI& address, bool& found, NetCallback* callback) {
  run("exists", address, callback, [this, address, &found] {
    requireConnected();
    found = probe(remotePath(address)) != Probe::kMissing;
  });
}

void RemotePathChannel::isFolder(const URI& address, bool& folder, NetCallback* callback) {
  run("isfolder", address, callback, [this, address, &folder] {
    requireConnected();
    const std::string path = remotePath(address);
    const Probe kind = probe(path);
    // Raised before folder is written, so the caller's value stays untouched when the item is
    // missing.
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    folder = kind == Probe::kFolder;
  });
}

void RemotePathChannel::copy(const URI& from, const URI& to, NetCallback* callback) {
  run("copy", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = remotePath(from);
    const std::string target = remotePath(to);
    const Probe kind = probe(source);
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", source);
    if (kind == Probe::kFolder) {
      std::string protocol = scheme_;
      std::transform(protocol.begin(), protocol.end(), protocol.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      throw VerIRException(kNetNotFile, protocol + " copies files only", source);
    }
    // Asked before the download, so an existing target costs no transfer.
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    // Neither protocol can copy: the file passes through a local scratch file.
    std::FILE* scratch = std::tmpfile();
    if (!scratch) throw VerIRException(kNetLocalIoError, "cannot make a scratch file");
    // The scratch file has no name to rely on, so the streams reopen it through Linux's descriptor
    // folder. scratch must stay open until both streams are done, as closing it gives the file up.
    const std::string scratchPath = "/proc/self/fd/" + std::to_string(fileno(scratch));
    try {
      {
        std::ofstream out(scratchPath, std::ios::binary);
        download(source, out);
        // Flushed explicitly so that a late write error, such as a full local disk, shows in the
        // check below; the stream's destructor would swallow it. The inner scope then closes the
        // writer before the reader opens.
        out.flush();
        if (!out) throw VerIRException(kNetLocalIoError, "cannot write the scratch file");
      }
      std::ifstream in(scratchPath, std::ios::binary);
      upload(in, target);
    } catch (...) {
      std::fclose(scratch);
      throw;
    }
    std::fclose(scratch);
  });
}

void RemotePathChannel::changeFolder(const URI& address, NetCallback* callback) {
  run("cd", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (!folderExists(path)) {
      // Asked only to choose the error: facts for the path mean that a file is there.
      if (fileFacts(path, false)) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    }
    URI folder = resolve(address);
    // remotePath stripped the slash that relative names need, so it is put back: /pub becomes
    // /pub/, while the root must not become //.
    folder.SetPath(path == "/" ? path : path + "/");
    setWorkingFolder(folder);
  });
}

void RemotePathChannel::makeFolder(const URI& address, NetCallback* callback) {
  run("mkdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    // The command goes first and questions follow only after a refusal, so success costs no extra
    // probes and no gap opens between a check and the creation.
    if (runCommand(Command::kMakeFolder, path)) return;
    // Kept before the probes below, which send requests of their own and could replace it.
    const Refusal refusal = lastRefusal();
    if (probe(path) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the item exists", path);
    if (!folderExists(ParentOf(path))) throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(path));
    throw VerIRException(refusal.code, "cannot make the folder", refusal.text);
  });
}

void RemotePathChannel::removeFolder(const URI& address, NetCallback* callback) {
  run("rmdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (runCommand(Command::kRemoveFolder, path)) return;
    const Refusal refusal = lastRefusal();
    // Explains the refusal by what the path is now. Only a folder is listed, to tell one with
    // contents from one refused for another reason, which keeps the server's own code.
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
      case Probe::kFile: throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      case Probe::kFolder: {
        std::vector<NetDirEntry> entries;
        listPath(path, entries);
        if (!entries.empty()) throw VerIRException(kNetNotEmpty, "the folder is not empty", path);
        throw VerIRException(refusal.code, "cannot remove", refusal.text);
      }
    }
  });
}

void RemotePathChannel::setPermissions(const URI& address, int mode, NetCallback* callback) {
  run("chmod", address, callback, [this, address, mode] {
    requireConnected();
    // 07777 is 4095: the nine permission bits plus setuid, setgid and sticky.
    if (mode < 0 || mode > 07777) throw VerIRException(kNetBadParameters, "bad mode", std::to_string(mode));
    const std::string path = remotePath(address);
    // The range check leaves at most four octal digits, which fit with the closing zero. No
    // leading zero is written: 420 becomes 644.
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    changePermissions(path, octal);
  });
}

void RemotePathChannel::listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int /*flags*/,
                                   NetCallback* callback) {
  run("list", folder, callback, [this, folder, &entries] {
    requireConnected();
    // removeFolder judges emptiness by the same listPath, so a derived class must leave out the
    // folder itself and its parent, or an empty folder would count as full.
    listPath(remotePath(folder), entries);
  });
}

}  // namespace QVVerIR
