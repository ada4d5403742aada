#include "platform/net/verir/ftp_channel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/net/verir/curl_transfer.h"
#include "platform/net/verir/ftp_listing.h"
#include "platform/net/verir/transcoder.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr int64_t kQuarterHour = 15 * 60;

int64_t FileTimeOfUnix(int64_t seconds) { return (seconds + kSecondsFrom1601To1970) * 10000000LL; }

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

FtpChannel::FtpChannel() : transfer_(*this) {}

FtpChannel::~FtpChannel() { stopWorker(); }

void FtpChannel::requireConnected() const {
  if (!connected_) throw VerIRException(kNetChannelClosed, "not connected");
}

std::string FtpChannel::remotePath(const URI& address) const {
  if (!address.IsRelative() &&
      (!address.IsOfType("ftp") || address.GetHost() != server_.GetHost() ||
       (address.GetPort() ? address.GetPort() : 21) != (server_.GetPort() ? server_.GetPort() : 21)))
    throw VerIRException(kNetBadParameters, "not an address on this channel's server", address.ToString());
  std::string path = resolve(address).GetPath();
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string FtpChannel::wirePath(const std::string& path) const {
  // A line break would end the command and start another one.
  if (path.find_first_of("\r\n", 0) != std::string::npos || path.find('\0') != std::string::npos)
    throw VerIRException(kNetBadPathname, "a path cannot hold a line break", path);
  std::optional<std::string> wire = Transcoder::fromUTF8(path, charset_);
  if (!wire) throw VerIRException(kNetBadPathname, "the path has letters the server's character set lacks", path);
  return *wire;
}

std::string FtpChannel::urlFor(const std::string& path, bool folder) const {
  std::string url = "ftp://" + server_.GetHost() + ":" + std::to_string(server_.GetPort() ? server_.GetPort() : 21);
  if (path.empty()) return url + "/";
  // An absolute path spares the walk back to the login folder.
  if (path == "/") return url + "/%2F";
  // "%2F" makes the path absolute rather than relative to the login folder.
  url += "/%2F" + URI::Escape(wirePath(path.substr(1)), "/");
  if (folder && url.back() != '/') url += '/';
  return url;
}

void FtpChannel::prepare(const std::string& url) {
  CURL* easy = transfer_.prepare(url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  std::string user = server_.GetUser().empty() ? "anonymous" : server_.GetUser();
  curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, server_.GetPassword().c_str());
  curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  // The data connection goes to the host of the control connection,
  // whatever address a passive reply names.
  curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  if (option("IsPASV", "1") == "0") {
    curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
  } else {
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
  }
  const std::string type = option("XfrTyp", "I");
  curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, (type == "A" || type == "a") ? 1L : 0L);
  const long connectTimeout = optionInt("CnTOut", 30);
  const long silence = optionInt("TimeOut", 60);
  const long whole = optionInt("OpTOut", 0);
  if (connectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
  transfer_.setIdleLimit(silence);
  if (silence > 0) {
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, silence);
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, silence * 1000);
  }
  if (whole > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, whole);
  ApplyProxyInfo(easy, option("ProxyInfo"), true);
  lastReply_ = 0;
  lastReplyText_.clear();
  storSent_ = false;
  sentCommand_.clear();
  exchanges_.clear();
}

CURLcode FtpChannel::perform() { return transfer_.perform(); }

int FtpChannel::codeOfReply(int reply) const {
  switch (reply) {
    case 421: return kNetChannelClosed;
    case 425:
    case 426:
    case 451: return kNetRemoteIoError;
    case 450: return kNetResourceInUse;
    case 452:
    case 552: return kNetOutOfDisk;
    case 500:
    case 502:
    case 504: return kNetNotImplemented;
    case 501: return kNetBadParameters;
    case 530: return kNetLoginFailed;
    case 532: return kNetAccessDenied;
    case 550: return kNetResourceDoesntExist;
    case 553: return kNetBadPathname;
    default: return kNetProtocolError;
  }
}

void FtpChannel::fail(CURLcode result, const std::string& path) {
  int code;
  switch (result) {
    case CURLE_ABORTED_BY_CALLBACK: code = kNetCancelled; break;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT: code = kNetTimedOut; break;
    case CURLE_LOGIN_DENIED: code = kNetLoginFailed; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: code = kNetUnknownHost; break;
    case CURLE_COULDNT_CONNECT: code = kNetConnectFailed; break;
    case CURLE_REMOTE_FILE_NOT_FOUND: code = kNetResourceDoesntExist; break;
    case CURLE_OUT_OF_MEMORY: code = kNetOutOfMemory; break;
    case CURLE_URL_MALFORMAT: code = kNetBadPathname; break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR: code = kNetLocalIoError; break;
    case CURLE_REMOTE_DISK_FULL: code = kNetOutOfDisk; break;
    case CURLE_UNSUPPORTED_PROTOCOL: code = kNetUnknownProtocol; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: code = kNetChannelClosed; break;
    case CURLE_PARTIAL_FILE: code = kNetRemoteIoError; break;
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST: code = lastReply_ ? codeOfReply(lastReply_) : kNetProtocolError; break;
    default: code = kNetProtocolError; break;
  }
  if (aborted()) code = kNetCancelled;
  std::string message = curl_easy_strerror(result);
  throw VerIRException(code, message, lastReplyText_.empty() ? path : lastReplyText_);
}

int FtpChannel::commands(const std::vector<std::string>& lines) {
  prepare(urlFor("/", true));
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  curl_slist* list = nullptr;
  for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
  curl_easy_setopt(transfer_.handle(), CURLOPT_QUOTE, list);
  CURLcode result;
  try {
    result = perform();
  } catch (...) {
    curl_slist_free_all(list);
    throw;
  }
  curl_slist_free_all(list);
  if (result != CURLE_OK && result != CURLE_QUOTE_ERROR) fail(result, "");
  // The reply to each of ours, not to what the library sent around them.
  int code = 0;
  for (const std::string& line : lines) {
    const std::string command = line.starts_with('*') ? line.substr(1) : line;
    auto answered = std::find_if(exchanges_.begin(), exchanges_.end(),
                                 [&](const Exchange& exchange) { return exchange.command == command; });
    if (answered == exchanges_.end()) break;
    code = answered->reply;
    lastReply_ = answered->reply;
    lastReplyText_ = answered->text;
    if (code >= 400) break;
  }
  return code;
}

void FtpChannel::commandsOrFail(const std::vector<std::string>& lines, const std::string& path) {
  const int reply = commands(lines);
  if (reply >= 400) throw VerIRException(codeOfReply(reply), "the server refused the command", lastReplyText_ + " " + path);
}

std::optional<FtpChannel::FileFacts> FtpChannel::fileFacts(const std::string& path, bool withTime) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
  if (withTime) curl_easy_setopt(transfer_.handle(), CURLOPT_FILETIME, 1L);
  CURLcode result = perform();
  if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_FTP_COULDNT_RETR_FILE ||
      result == CURLE_REMOTE_ACCESS_DENIED)
    return std::nullopt;
  if (result != CURLE_OK) fail(result, path);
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

bool FtpChannel::folderExists(const std::string& path) {
  const int reply = commands({"*CWD " + wirePath(path)});
  return reply >= 200 && reply < 300;
}

FtpChannel::Probe FtpChannel::probe(const std::string& path) {
  if (path == "/") return Probe::kFolder;
  if (option("FastFileExists", "1") == "0") {
    std::vector<NetDirEntry> entries;
    try {
      listPath(ParentOf(path), entries);
    } catch (const VerIRException& e) {
      if (e.code() == kNetResourceDoesntExist) return Probe::kMissing;
      throw;
    }
    for (const NetDirEntry& entry : entries)
      if (entry.name == NameOf(path))
        return entry.kind == kNetItemFolder || entry.linkTargetKind == kNetItemFolder ? Probe::kFolder : Probe::kFile;
    return Probe::kMissing;
  }
  if (fileFacts(path, false)) return Probe::kFile;
  return folderExists(path) ? Probe::kFolder : Probe::kMissing;
}

void FtpChannel::connect(const URI& address, NetCallback* callback) {
  run("connect", address, callback, [this, address] {
    if (!address.IsOfType("ftp") || address.GetHost().empty())
      throw VerIRException(kNetBadParameters, "not an FTP address", address.ToString());
    transfer_.reconnect();
    connected_ = false;
    serverTimeDiff_ = 0;
    serverTimeDiffKnown_ = false;
    charset_ = option("PathnameCharacterSet");
    server_ = address;
    prepare(urlFor("", true));
    curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(transfer_.handle(), CURLOPT_FRESH_CONNECT, 1L);
    CURLcode result = perform();
    if (result != CURLE_OK) fail(result, "");
    char* entry = nullptr;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
    std::optional<std::string> entryPath = entry ? Transcoder::toUTF8(entry, charset_) : std::string("/");
    const URI root("ftp://" + address.GetAuthority() + "/");
    std::string folder = address.GetPath().size() > 1 ? address.GetPath() : entryPath.value_or("/");
    if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
    connected_ = true;
    if (folder != "/" && !folderExists(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1)
                                                                                : folder)) {
      connected_ = false;
      throw VerIRException(kNetResourceDoesntExist, "no such folder on the server", folder);
    }
    if (folder.back() != '/') folder += '/';
    URI working = root;
    working.SetPath(folder);
    setRootAddress(root);
    setWorkingFolder(working);
  });
}

void FtpChannel::disconnect(NetCallback* callback) {
  run("disconnect", getWorkingFolder(), callback, [this] {
    connected_ = false;
    transfer_.reconnect();
  });
}

void FtpChannel::download(const std::string& path, std::ostream& out) {
  prepare(urlFor(path, false));
  transfer_.setSink(&out);
  setProgress(0, 0, true);
  CURLcode result = perform();
  if (result != CURLE_OK) fail(result, path);
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_DOWNLOAD_T, &done);
  setProgress(done, done, true);
}

void FtpChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  run("get", address, callback, [this, address, &out] {
    requireConnected();
    download(remotePath(address), out);
  });
}

void FtpChannel::upload(std::istream& in, const std::string& path) {
  prepare(urlFor(path, false));
  curl_easy_setopt(transfer_.handle(), CURLOPT_UPLOAD, 1L);
  transfer_.setSource(&in);
  setProgress(0, std::max<int64_t>(transfer_.sourceSize(), 0), true);
  CURLcode result;
  try {
    result = perform();
  } catch (const VerIRException&) {
    result = CURLE_ABORTED_BY_CALLBACK;
  }
  if (result != CURLE_OK) {
    if (storSent_) {
      // A cut-off upload would pass for the whole file: take it away.
      const int cause = lastReply_;
      const std::string causeText = lastReplyText_;
      try {
        if (!aborted()) commands({"*DELE " + wirePath(path)});
      } catch (const VerIRException&) {
      }
      lastReply_ = cause;
      lastReplyText_ = causeText;
    }
    fail(result, path);
  }
  curl_off_t done = 0;
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_UPLOAD_T, &done);
  setProgress(done, done, true);
}

void FtpChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = remotePath(address);
    if ((flags & kNetPutExclusive) && probe(path) != Probe::kMissing)
      throw VerIRException(kNetResourceExists, "the item exists", path);
    upload(in, path);
  });
}

void FtpChannel::exists(const URI& address, bool& found, NetCallback* callback) {
  run("exists", address, callback, [this, address, &found] {
    requireConnected();
    found = probe(remotePath(address)) != Probe::kMissing;
  });
}

void FtpChannel::isFolder(const URI& address, bool& folder, NetCallback* callback) {
  run("isfolder", address, callback, [this, address, &folder] {
    requireConnected();
    const std::string path = remotePath(address);
    Probe kind = probe(path);
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    folder = kind == Probe::kFolder;
  });
}

void FtpChannel::getFileSize(const URI& address, int64_t& size, NetCallback* callback) {
  run("size", address, callback, [this, address, &size] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<FileFacts> facts = fileFacts(path, false);
    if (!facts) {
      if (folderExists(path)) throw VerIRException(kNetNotFile, "a folder, not a file", path);
      throw VerIRException(kNetResourceDoesntExist, "no such file", path);
    }
    size = facts->size;
  });
}

void FtpChannel::getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                              NetCallback* callback) {
  run("times", address, callback, [this, address, &created, &modified, &accessed] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<FileFacts> facts = fileFacts(path, true);
    if (!facts) {
      if (folderExists(path)) throw VerIRException(kNetNotFile, "the server gives no times for a folder", path);
      throw VerIRException(kNetResourceDoesntExist, "no such file", path);
    }
    // FTP knows the modification time only.
    created = 0;
    modified = facts->modified;
    accessed = 0;
  });
}

void FtpChannel::rename(const URI& from, const URI& to, NetCallback* callback) {
  run("rename", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = remotePath(from);
    const std::string target = remotePath(to);
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    if (option("RenameStyle", "0") == "1")
      commandsOrFail({"CWD " + wirePath(ParentOf(source)), "RNFR " + wirePath(NameOf(source)), "RNTO " + wirePath(target)},
                     source);
    else
      commandsOrFail({"RNFR " + wirePath(source), "RNTO " + wirePath(target)}, source);
  });
}

void FtpChannel::copy(const URI& from, const URI& to, NetCallback* callback) {
  run("copy", from, callback, [this, from, to] {
    requireConnected();
    const std::string source = remotePath(from);
    const std::string target = remotePath(to);
    Probe kind = probe(source);
    if (kind == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", source);
    if (kind == Probe::kFolder) throw VerIRException(kNetNotFile, "FTP copies files only", source);
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    // FTP has no copy: the file passes through a local scratch file.
    std::FILE* scratch = std::tmpfile();
    if (!scratch) throw VerIRException(kNetLocalIoError, "cannot make a scratch file");
    std::string scratchPath = "/proc/self/fd/" + std::to_string(fileno(scratch));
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

void FtpChannel::changeFolder(const URI& address, NetCallback* callback) {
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

void FtpChannel::makeFolder(const URI& address, NetCallback* callback) {
  run("mkdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"*MKD " + wirePath(path)}) < 400) return;
    const int reply = lastReply_;
    const std::string text = lastReplyText_;
    if (probe(path) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the item exists", path);
    if (!folderExists(ParentOf(path))) throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(path));
    throw VerIRException(reply == 550 ? kNetAccessDenied : codeOfReply(reply), "cannot make the folder", text);
  });
}

void FtpChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"*DELE " + wirePath(path)}) < 400) return;
    const int reply = lastReply_;
    const std::string text = lastReplyText_;
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such file", path);
      case Probe::kFolder: throw VerIRException(kNetNotFile, "a folder, not a file", path);
      case Probe::kFile:
        throw VerIRException(reply == 550 ? kNetAccessDenied : codeOfReply(reply), "cannot delete", text);
    }
  });
}

void FtpChannel::removeFolder(const URI& address, NetCallback* callback) {
  run("rmdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"*RMD " + wirePath(path)}) < 400) return;
    const int reply = lastReply_;
    const std::string text = lastReplyText_;
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
      case Probe::kFile: throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      case Probe::kFolder: {
        std::vector<NetDirEntry> entries;
        listPath(path, entries);
        if (!entries.empty()) throw VerIRException(kNetNotEmpty, "the folder is not empty", path);
        throw VerIRException(reply == 550 ? kNetAccessDenied : codeOfReply(reply), "cannot remove", text);
      }
    }
  });
}

void FtpChannel::setPermissions(const URI& address, int mode, NetCallback* callback) {
  run("chmod", address, callback, [this, address, mode] {
    requireConnected();
    if (mode < 0 || mode > 07777) throw VerIRException(kNetBadParameters, "bad mode", std::to_string(mode));
    const std::string path = remotePath(address);
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    commandsOrFail({std::string("SITE CHMOD ") + octal + " " + wirePath(path)}, path);
  });
}

int64_t FtpChannel::listedTime(const FtpListLine& line) const {
  if (!line.hasTime) return 0;
  std::tm time = line.time;
  int64_t seconds = timegm(&time);
  if (option("DirListUTC", "0") != "1") seconds -= serverTimeDiff_;
  return FileTimeOfUnix(seconds);
}

void FtpChannel::measureServerTimeDiff(const std::string& folder, const std::vector<FtpListLine>& lines) {
  if (serverTimeDiffKnown_ || option("DirListUTC", "0") == "1") return;
  for (const FtpListLine& line : lines) {
    if (line.kind != kNetItemFile || !line.hasClock) continue;
    std::optional<std::string> name = Transcoder::toUTF8(line.name, charset_);
    if (!name) continue;
    std::optional<FileFacts> facts = fileFacts((folder == "/" ? "" : folder) + "/" + *name, true);
    serverTimeDiffKnown_ = true;  // one try per connection, answered or not
    if (!facts || !facts->modified) return;
    std::tm time = line.time;
    const int64_t listed = timegm(&time);
    const int64_t actual = facts->modified / 10000000LL - kSecondsFrom1601To1970;
    // Listings show minutes at best: the offset is whole quarter hours.
    serverTimeDiff_ = static_cast<int64_t>(std::llround(static_cast<double>(listed - actual) / kQuarterHour)) *
                      kQuarterHour;
    return;
  }
}

void FtpChannel::listPath(const std::string& path, std::vector<NetDirEntry>& entries) {
  std::string text;
  prepare(urlFor(path, true));
  transfer_.setTextSink(&text);
  CURLcode result = perform();
  if (result != CURLE_OK) {
    if ((result == CURLE_REMOTE_ACCESS_DENIED || result == CURLE_FTP_COULDNT_RETR_FILE) && lastReply_ == 550)
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    fail(result, path);
  }
  const std::time_t nowSeconds = std::time(nullptr);
  std::tm now{};
  gmtime_r(&nowSeconds, &now);
  std::vector<FtpListLine> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    if (std::optional<FtpListLine> parsed = ParseFtpListLine(line, now)) lines.push_back(std::move(*parsed));
  measureServerTimeDiff(path, lines);
  std::vector<NetDirEntry> found;
  for (const FtpListLine& line : lines) {
    std::optional<std::string> name = Transcoder::toUTF8(line.name, charset_);
    if (!name) continue;  // a name the set cannot read could not be asked for again
    NetDirEntry entry;
    entry.name = std::move(*name);
    entry.kind = line.kind;
    entry.size = line.size;
    entry.modified = listedTime(line);
    if (entry.kind == kNetItemLink) {
      const std::string linkPath = (path == "/" ? "" : path) + "/" + entry.name;
      entry.linkTargetKind = folderExists(linkPath) ? kNetItemFolder : kNetItemFile;
    }
    found.push_back(std::move(entry));
  }
  entries = std::move(found);
}

void FtpChannel::listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int /*flags*/,
                            NetCallback* callback) {
  run("list", folder, callback, [this, folder, &entries] {
    requireConnected();
    listPath(remotePath(folder), entries);
  });
}

NetOptions FtpChannel::getOptions() {
  NetOptions options = ChannelBase::getOptions();
  options.emplace_back("SrvTimeDiff", std::to_string(serverTimeDiff_.load()));
  return options;
}

void FtpChannel::transferLine(bool outgoing, std::string_view text) {
  std::string line(text);
  if (outgoing) {
    if (line.starts_with("STOR ")) storSent_ = true;
    sentCommand_ = line;
    // The password never leaves the channel.
    if (line.starts_with("PASS")) line = "PASS";
    reportLine(" > " + line);
    return;
  }
  if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && line[3] == ' ') {
    lastReply_ = std::atoi(line.substr(0, 3).c_str());
    lastReplyText_ = line;
    exchanges_.push_back({std::move(sentCommand_), lastReply_, line});
    sentCommand_.clear();
  }
  reportLine(" < " + line);
}

}  // namespace QVVerIR
