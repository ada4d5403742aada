#include "platform/net/verir/sftp_channel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/net/verir/ftp_listing.h"
#include "platform/net/verir/ssh_known_hosts.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

int64_t FileTimeOfUnix(int64_t seconds) { return (seconds + kSecondsFrom1601To1970) * 10000000LL; }

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// A path as one argument of an SFTP command.
std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

int PortOf(const URI& address) { return address.GetPort() ? address.GetPort() : 22; }

}  // namespace

SftpChannel::SftpChannel() : transfer_(*this) {}

SftpChannel::~SftpChannel() { stopWorker(); }

void SftpChannel::requireConnected() const {
  if (!connected_) throw VerIRException(kNetChannelClosed, "not connected");
}

std::string SftpChannel::hostPort() const { return server_.GetHost() + ":" + std::to_string(PortOf(server_)); }

std::string SftpChannel::remotePath(const URI& address) const {
  if (!address.IsRelative() &&
      (!address.IsOfType("sftp") || address.GetHost() != server_.GetHost() || PortOf(address) != PortOf(server_)))
    throw VerIRException(kNetBadParameters, "not an address on this channel's server", address.ToString());
  std::string path = resolve(address).GetPath();
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    throw VerIRException(kNetBadPathname, "a path cannot hold a line break", path);
  // "/~/" would name the login folder instead.
  if (path.starts_with("/~")) throw VerIRException(kNetBadPathname, "a path cannot start with ~", path);
  return path;
}

std::string SftpChannel::urlFor(const std::string& path, bool folder) const {
  std::string url = "sftp://" + server_.GetHost() + ":" + std::to_string(PortOf(server_)) + URI::Escape(path, "/");
  if (folder && url.back() != '/') url += '/';
  return url;
}

void SftpChannel::prepare(const std::string& url) {
  CURL* easy = transfer_.prepare(url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "sftp");
  curl_easy_setopt(easy, CURLOPT_USERNAME, server_.GetUser().c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, server_.GetPassword().c_str());
  curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES,
                   static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_KEYBOARD));
  const std::string key = option("ssh_private_key");
  if (!key.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
    // Empty: libssh2 derives the public key from the private one.
    curl_easy_setopt(easy, CURLOPT_SSH_PUBLIC_KEYFILE, "");
  }
  curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYFUNCTION, &SftpChannel::onHostKey);
  curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYDATA, this);
  curl_easy_setopt(easy, CURLOPT_NEW_FILE_PERMS, 0644L);
  curl_easy_setopt(easy, CURLOPT_NEW_DIRECTORY_PERMS, 0755L);
  const long connectTimeout = optionInt("CnTOut", 30);
  const long silence = optionInt("TimeOut", 60);
  const long whole = optionInt("OpTOut", 0);
  if (connectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
  transfer_.setIdleLimit(silence);
  if (whole > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, whole);
  ApplyProxyInfo(easy, option("ProxyInfo"), true);
}

int SftpChannel::onHostKey(void* self, int, const char* key, size_t size) {
  auto* channel = static_cast<SftpChannel*>(self);
  const std::string hash = SshKnownHosts::KeyHash(reinterpret_cast<const unsigned char*>(key), size);
  channel->hostKeyHash_ = hash;
  const SshKnownHosts known(channel->option("known_hosts_file", SshKnownHosts::DefaultFile()));
  const std::optional<std::string> recorded = known.find(channel->hostPort());
  if (recorded == hash) return CURLKHMATCH_OK;
  if (channel->option("accept_hostkey_hash") == hash) {
    try {
      known.remember(channel->hostPort(), hash);
    } catch (const VerIRException&) {
      // Trusted for this session even when it cannot be kept.
    }
    return CURLKHMATCH_OK;
  }
  channel->hostKeyProblem_ = recorded ? "SSH hostkey mismatch" : "SSH hostkey unknown";
  return CURLKHMATCH_MISMATCH;
}

void SftpChannel::transferLine(bool outgoing, std::string_view line) {
  reportLine((outgoing ? " > " : " < ") + std::string(line));
}

void SftpChannel::fail(CURLcode result, const std::string& path) {
  if (!hostKeyProblem_.empty()) throw VerIRException(kNetLoginFailed, hostKeyProblem_, hostKeyHash_);
  int code;
  switch (result) {
    case CURLE_ABORTED_BY_CALLBACK: code = kNetCancelled; break;
    case CURLE_OPERATION_TIMEDOUT: code = kNetTimedOut; break;
    case CURLE_LOGIN_DENIED: code = kNetLoginFailed; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: code = kNetUnknownHost; break;
    case CURLE_COULDNT_CONNECT: code = kNetConnectFailed; break;
    case CURLE_REMOTE_FILE_NOT_FOUND: code = kNetResourceDoesntExist; break;
    case CURLE_REMOTE_ACCESS_DENIED: code = kNetAccessDenied; break;
    case CURLE_REMOTE_DISK_FULL: code = kNetOutOfDisk; break;
    case CURLE_REMOTE_FILE_EXISTS: code = kNetResourceExists; break;
    case CURLE_OUT_OF_MEMORY: code = kNetOutOfMemory; break;
    case CURLE_URL_MALFORMAT: code = kNetBadPathname; break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR: code = kNetLocalIoError; break;
    case CURLE_UNSUPPORTED_PROTOCOL: code = kNetUnknownProtocol; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: code = kNetChannelClosed; break;
    case CURLE_PARTIAL_FILE: code = kNetRemoteIoError; break;
    default: code = kNetProtocolError; break;
  }
  if (aborted()) code = kNetCancelled;
  const std::string said = transfer_.errorText();
  throw VerIRException(code, said.empty() ? curl_easy_strerror(result) : said, path);
}

bool SftpChannel::commands(const std::vector<std::string>& lines) {
  prepare(urlFor("/", true));
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  curl_slist* list = nullptr;
  for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
  curl_easy_setopt(transfer_.handle(), CURLOPT_QUOTE, list);
  CURLcode result;
  try {
    result = transfer_.perform();
  } catch (...) {
    curl_slist_free_all(list);
    throw;
  }
  curl_slist_free_all(list);
  if (result == CURLE_QUOTE_ERROR) return false;
  if (result != CURLE_OK) fail(result, "");
  return true;
}

std::optional<SftpChannel::FileFacts> SftpChannel::fileFacts(const std::string& path, bool withTime) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  if (withTime) curl_easy_setopt(transfer_.handle(), CURLOPT_FILETIME, 1L);
  const CURLcode result = transfer_.perform();
  if (result == CURLE_REMOTE_FILE_NOT_FOUND) return std::nullopt;
  if (result != CURLE_OK) {
    // Some servers refuse to open a folder as a file.
    if ((result == CURLE_SSH || result == CURLE_REMOTE_ACCESS_DENIED) && folderExists(path)) {
      FileFacts facts;
      facts.folder = true;
      return facts;
    }
    fail(result, path);
  }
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

bool SftpChannel::folderExists(const std::string& path) {
  if (path == "/") return true;
  // Only a folder can be listed, and its listing always has "." and "..".
  prepare(urlFor(path, true));
  transfer_.stopAtFirstByte();
  const CURLcode result = transfer_.perform();
  if (result == CURLE_WRITE_ERROR || result == CURLE_OK) return true;
  if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_SSH || result == CURLE_REMOTE_ACCESS_DENIED)
    return false;
  fail(result, path);
}

SftpChannel::Probe SftpChannel::probe(const std::string& path) {
  std::optional<FileFacts> facts = fileFacts(path, false);
  if (!facts) return Probe::kMissing;
  return facts->folder || folderExists(path) ? Probe::kFolder : Probe::kFile;
}

void SftpChannel::connect(const URI& address, NetCallback* callback) {
  run("connect", address, callback, [this, address] {
    if (!address.IsOfType("sftp") || address.GetHost().empty())
      throw VerIRException(kNetBadParameters, "not an SFTP address", address.ToString());
    transfer_.reconnect();
    connected_ = false;
    server_ = address;
    hostKeyProblem_.clear();
    hostKeyHash_.clear();
    prepare(urlFor("/", true));
    curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
    const CURLcode result = transfer_.perform();
    if (result != CURLE_OK) {
      transfer_.reconnect();
      fail(result, "");
    }
    char* entry = nullptr;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
    std::string folder = address.GetPath().size() > 1 ? address.GetPath() : std::string(entry ? entry : "/");
    if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
    connected_ = true;
    if (!folderExists(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder)) {
      connected_ = false;
      throw VerIRException(kNetResourceDoesntExist, "no such folder on the server", folder);
    }
    if (folder.back() != '/') folder += '/';
    URI root("sftp://" + address.GetAuthority() + "/");
    URI working = root;
    working.SetPath(folder);
    setRootAddress(root);
    setWorkingFolder(working);
  });
}

void SftpChannel::disconnect(NetCallback* callback) {
  run("disconnect", getWorkingFolder(), callback, [this] {
    connected_ = false;
    transfer_.reconnect();
  });
}

void SftpChannel::download(const std::string& path, std::ostream& out) {
  prepare(urlFor(path, false));
  transfer_.setSink(&out);
  setProgress(0, 0, true);
  const CURLcode result = transfer_.perform();
  if (result != CURLE_OK) fail(result, path);
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_DOWNLOAD_T, &done);
  setProgress(done, done, true);
}

void SftpChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  run("get", address, callback, [this, address, &out] {
    requireConnected();
    const std::string path = remotePath(address);
    try {
      download(path, out);
    } catch (const VerIRException& e) {
      // Asked only on failure: a folder opens but cannot be read.
      if (e.code() != kNetCancelled && folderExists(path))
        throw VerIRException(kNetNotFile, "a folder, not a file", path);
      throw;
    }
  });
}

void SftpChannel::upload(std::istream& in, const std::string& path) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_UPLOAD, 1L);
  transfer_.setSource(&in);
  setProgress(0, std::max<int64_t>(transfer_.sourceSize(), 0), true);
  CURLcode result;
  try {
    result = transfer_.perform();
  } catch (const VerIRException&) {
    result = CURLE_ABORTED_BY_CALLBACK;
  }
  if (result != CURLE_OK) {
    curl_off_t sent = 0;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_UPLOAD_T, &sent);
    // A cut-off upload would pass for the whole file: take it away. When
    // nothing was sent the server refused the file and it is as it was.
    if (sent > 0 && !aborted()) {
      const std::string said = transfer_.errorText();
      try {
        commands({"rm " + Quoted(path)});
      } catch (const VerIRException&) {
      }
      throw VerIRException(result == CURLE_READ_ERROR || result == CURLE_ABORTED_BY_CALLBACK ? kNetLocalIoError
                                                                                               : kNetRemoteIoError,
                           said.empty() ? curl_easy_strerror(result) : said, path);
    }
    fail(result, path);
  }
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_UPLOAD_T, &done);
  setProgress(done, done, true);
}

void SftpChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = remotePath(address);
    if ((flags & kNetPutExclusive) && fileFacts(path, false))
      throw VerIRException(kNetResourceExists, "the item exists", path);
    try {
      upload(in, path);
    } catch (const VerIRException& e) {
      if (e.code() != kNetCancelled && folderExists(path))
        throw VerIRException(kNetNotFile, "a folder, not a file", path);
      throw;
    }
  });
}

void SftpChannel::exists(const URI& address, bool& found, NetCallback* callback) {
  run("exists", address, callback, [this, address, &found] {
    requireConnected();
    found = probe(remotePath(address)) != Probe::kMissing;
  });
}

void SftpChannel::isFolder(const URI& address, bool& folder, NetCallback* callback) {
  run("isfolder", address, callback, [this, address, &folder] {
    requireConnected();
    const std::string path = remotePath(address);
    const Probe kind = probe(path);
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    folder = kind == Probe::kFolder;
  });
}

void SftpChannel::getFileSize(const URI& address, int64_t& size, NetCallback* callback) {
  run("size", address, callback, [this, address, &size] {
    requireConnected();
    const std::string path = remotePath(address);
    if (folderExists(path)) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    std::optional<FileFacts> facts = fileFacts(path, false);
    if (!facts) throw VerIRException(kNetResourceDoesntExist, "no such file", path);
    size = facts->size;
  });
}

void SftpChannel::getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                               NetCallback* callback) {
  run("times", address, callback, [this, address, &created, &modified, &accessed] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<FileFacts> facts = fileFacts(path, true);
    if (!facts) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    // SFTP gives the modification time only.
    created = 0;
    modified = facts->modified;
    accessed = 0;
  });
}

void SftpChannel::rename(const URI& from, const URI& to, NetCallback* callback) {
  run("rename", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = remotePath(from);
    const std::string target = remotePath(to);
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    if (commands({"rename " + Quoted(source) + " " + Quoted(target)})) return;
    const std::string said = transfer_.errorText();
    if (probe(source) == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", source);
    if (!folderExists(ParentOf(target)))
      throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(target));
    throw VerIRException(kNetAccessDenied, "cannot rename", said);
  });
}

void SftpChannel::copy(const URI& from, const URI& to, NetCallback* callback) {
  run("copy", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = remotePath(from);
    const std::string target = remotePath(to);
    const Probe kind = probe(source);
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", source);
    if (kind == Probe::kFolder) throw VerIRException(kNetNotFile, "SFTP copies files only", source);
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    // SFTP has no copy: the file passes through a local scratch file.
    std::FILE* scratch = std::tmpfile();
    if (!scratch) throw VerIRException(kNetLocalIoError, "cannot make a scratch file");
    const std::string scratchPath = "/proc/self/fd/" + std::to_string(fileno(scratch));
    try {
      {
        std::ofstream out(scratchPath, std::ios::binary);
        download(source, out);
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

void SftpChannel::changeFolder(const URI& address, NetCallback* callback) {
  run("cd", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (!folderExists(path)) {
      if (fileFacts(path, false)) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    }
    URI folder = resolve(address);
    folder.SetPath(path == "/" ? path : path + "/");
    setWorkingFolder(folder);
  });
}

void SftpChannel::makeFolder(const URI& address, NetCallback* callback) {
  run("mkdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"mkdir " + Quoted(path)})) return;
    const std::string said = transfer_.errorText();
    if (probe(path) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the item exists", path);
    if (!folderExists(ParentOf(path))) throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(path));
    throw VerIRException(kNetAccessDenied, "cannot make the folder", said);
  });
}

void SftpChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such file", path);
      case Probe::kFolder: throw VerIRException(kNetNotFile, "a folder, not a file", path);
      case Probe::kFile: break;
    }
    if (!commands({"rm " + Quoted(path)})) throw VerIRException(kNetAccessDenied, "cannot delete", transfer_.errorText());
  });
}

void SftpChannel::removeFolder(const URI& address, NetCallback* callback) {
  run("rmdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"rmdir " + Quoted(path)})) return;
    const std::string said = transfer_.errorText();
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
      case Probe::kFile: throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      case Probe::kFolder: {
        std::vector<NetDirEntry> entries;
        listPath(path, entries);
        if (!entries.empty()) throw VerIRException(kNetNotEmpty, "the folder is not empty", path);
        throw VerIRException(kNetAccessDenied, "cannot remove", said);
      }
    }
  });
}

void SftpChannel::setPermissions(const URI& address, int mode, NetCallback* callback) {
  run("chmod", address, callback, [this, address, mode] {
    requireConnected();
    if (mode < 0 || mode > 07777) throw VerIRException(kNetBadParameters, "bad mode", std::to_string(mode));
    const std::string path = remotePath(address);
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    if (commands({std::string("chmod ") + octal + " " + Quoted(path)})) return;
    if (probe(path) == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    throw VerIRException(kNetAccessDenied, "cannot change the permissions", transfer_.errorText());
  });
}

void SftpChannel::listPath(const std::string& path, std::vector<NetDirEntry>& entries) {
  std::string text;
  prepare(urlFor(path, true));
  transfer_.setTextSink(&text);
  const CURLcode result = transfer_.perform();
  if (result != CURLE_OK) {
    if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_SSH) {
      if (fileFacts(path, false)) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    }
    fail(result, path);
  }
  const std::time_t nowSeconds = std::time(nullptr);
  std::tm now{};
  gmtime_r(&nowSeconds, &now);
  std::vector<NetDirEntry> found;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    std::optional<FtpListLine> parsed = ParseFtpListLine(line, now);
    if (!parsed || parsed->name == "." || parsed->name == "..") continue;
    NetDirEntry entry;
    entry.name = std::move(parsed->name);
    entry.kind = parsed->kind;
    entry.size = parsed->size;
    if (parsed->hasTime) {
      std::tm time = parsed->time;
      entry.modified = FileTimeOfUnix(timegm(&time));
    }
    if (entry.kind == kNetItemLink)
      entry.linkTargetKind = folderExists((path == "/" ? "" : path) + "/" + entry.name) ? kNetItemFolder : kNetItemFile;
    found.push_back(std::move(entry));
  }
  entries = std::move(found);
}

void SftpChannel::listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int /*flags*/,
                             NetCallback* callback) {
  run("list", folder, callback, [this, folder, &entries] {
    requireConnected();
    listPath(remotePath(folder), entries);
  });
}

}  // namespace QVVerIR
