/*
 * Carries out file operations over SFTP by way of libcurl, with transfer_ as the shared request
 * state. Each public operation passes a lambda to run(); the lambda turns its address into a
 * server path, then either moves data through a URL from urlFor() or sends text commands through
 * commands(). prepare() sets up login and host key checking for a request, and onHostKey() leaves
 * its findings in hostKeyProblem_ and hostKeyHash_ for fail() and getOptions() to read. A refused
 * command says little about its cause, so probe() or folderExists() is asked to choose the error
 * code. connect() has to come first, because the file operations begin with requireConnected().
 */
#include "platform/net/verir/sftp_channel.h"

#include <ctime>

#include "platform/net/verir/ftp_listing.h"
#include "platform/net/verir/sftp_listing.h"
#include "platform/net/verir/ssh_known_hosts.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

// A path as one argument of an SFTP command.
std::string Quoted(const std::string& path) {
  // libcurl splits a command at blanks unless the path stands in double quotes, and inside them a
  // backslash escapes the next character. A file named a"b therefore goes out as "a\"b", and one
  // with a blank stays a single argument.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

SftpChannel::SftpChannel() : RemotePathChannel("sftp", 22) {}

// The worker is stopped here and not left to the base: once the base destructor runs, the two host
// key strings are gone and calls to overrides such as fail() no longer reach this class.
SftpChannel::~SftpChannel() { stopWorker(); }

// Serves as the key of the known hosts record. With the port in it, servers on one host at ports
// 22 and 2222 have separate records.
std::string SftpChannel::hostPort() const { return server_.GetHost() + ":" + std::to_string(portOf(server_)); }

void SftpChannel::checkPath(const std::string& path) const {
  // The length 3 keeps the NUL in the search set; built from the bare literal, the string would
  // end after the line feed. A NUL inside a path would cut short the C string handed to libcurl.
  if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    throw VerIRException(kNetBadPathname, "a path cannot hold a line break", path);
  // "/~/" would name the login folder instead.
  if (path.starts_with("/~")) throw VerIRException(kNetBadPathname, "a path cannot start with ~", path);
}

std::string SftpChannel::urlFor(const std::string& path, bool folder) const {
  std::string url = "sftp://" + server_.GetHost() + ":" + std::to_string(portOf(server_)) + URI::Escape(path, "/");
  // A trailing slash makes libcurl list a folder, and its absence makes it open a file. The folder
  // /pub becomes /pub/, while / already ends in a slash and stays as it is.
  if (folder && url.back() != '/') url += '/';
  return url;
}

// Callers add options of their own, such as CURLOPT_DIRLISTONLY, after this call and before
// transfer_.perform(). User and password go in as options, so the URL, which may show up in
// messages, does not hold them.
void SftpChannel::prepare(const std::string& url) {
  CURL* easy = transfer_.prepare(url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "sftp");
  // libcurl copies string options, so the pointers need to live only until each call returns.
  curl_easy_setopt(easy, CURLOPT_USERNAME, server_.GetUser().c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, server_.GetPassword().c_str());
  // curl_easy_setopt() is variadic and reads a long for this option, hence the cast here and the L
  // on the two octal modes below.
  curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES,
                   static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_KEYBOARD));
  const std::string key = option("ssh_private_key");
  if (!key.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
    // Empty: libssh2 derives the public key from the private one.
    curl_easy_setopt(easy, CURLOPT_SSH_PUBLIC_KEYFILE, "");
  }
  // libcurl calls onHostKey() during the SSH handshake, before it logs in, so a server whose key
  // is refused is not sent the password.
  curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYFUNCTION, &SftpChannel::onHostKey);
  curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYDATA, this);
  curl_easy_setopt(easy, CURLOPT_NEW_FILE_PERMS, 0644L);
  curl_easy_setopt(easy, CURLOPT_NEW_DIRECTORY_PERMS, 0755L);
  applyCommonOptions(easy);
}

// Runs inside transfer_.perform(). A key passes when its hash equals the recorded one or
// "accept_hostkey_hash"; the latter is tested for unknown and changed keys alike, so it can
// replace a differing record.
int SftpChannel::onHostKey(void* self, int, const char* key, size_t size) {
  auto* channel = static_cast<SftpChannel*>(self);
  const std::string hash = SshKnownHosts::KeyHash(reinterpret_cast<const unsigned char*>(key), size);
  // Stored before the verdict, because a refusal has to hand this hash to the caller as the
  // error's detail.
  channel->hostKeyHash_ = hash;
  const SshKnownHosts known(channel->option("known_hosts_file", SshKnownHosts::DefaultFile()));
  const std::optional<std::string> recorded = known.find(channel->hostPort());
  // An empty optional never equals a string, so a host without a record falls through to the
  // acceptance test.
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

NetOptions SftpChannel::getOptions() {
  NetOptions options = RemotePathChannel::getOptions();
  // hostKeyHash_ is filled for a refused key too, so a hash alone does not show that a connection
  // stands.
  if (connected_ && hostKeyProblem_.empty() && !hostKeyHash_.empty())
    options.emplace_back("connected_hostkey_hash", hostKeyHash_);
  return options;
}

void SftpChannel::transferLine(bool outgoing, std::string_view line) {
  reportLine((outgoing ? " > " : " < ") + std::string(line));
}

// Gives a code for the two results that have a plain meaning here; nullopt leaves the choice to
// the caller.
std::optional<int> SftpChannel::protocolCode(CURLcode result) const {
  switch (result) {
    case CURLE_REMOTE_ACCESS_DENIED: return kNetAccessDenied;
    case CURLE_REMOTE_FILE_EXISTS: return kNetResourceExists;
    default: return std::nullopt;
  }
}

void SftpChannel::fail(CURLcode result, const std::string& path) {
  // A refused key ends the request with some general libcurl result, so the stored problem takes
  // precedence over result and path.
  if (!hostKeyProblem_.empty()) throw VerIRException(kNetLoginFailed, hostKeyProblem_, hostKeyHash_);
  const std::string said = transfer_.errorText();
  throw VerIRException(codeOf(result), said.empty() ? curl_easy_strerror(result) : said, path);
}

// CURLE_QUOTE_ERROR is libcurl's result for a command that failed, and it alone returns false, so
// that the caller can look for the cause. Other failures, such as a lost connection, throw through
// fail().
bool SftpChannel::commands(const std::vector<std::string>& lines) {
  const CURLcode result = sendCommands(lines);
  if (result == CURLE_QUOTE_ERROR) return false;
  if (result != CURLE_OK) fail(result, "");
  return true;
}

bool SftpChannel::runCommand(Command command, const std::string& path) {
  return commands({(command == Command::kMakeFolder ? "mkdir " : "rmdir ") + Quoted(path)});
}

SftpChannel::Refusal SftpChannel::lastRefusal() const { return {kNetAccessDenied, transfer_.errorText()}; }

void SftpChannel::changePermissions(const std::string& path, const std::string& octalMode) {
  if (commands({"chmod " + octalMode + " " + Quoted(path)})) return;
  if (probe(path) == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
  throw VerIRException(kNetAccessDenied, "cannot change the permissions", transfer_.errorText());
}

// Returns nullopt for a missing item and throws when the question stays open, so callers can take
// an empty answer as proof of absence.
std::optional<SftpChannel::FileFacts> SftpChannel::fileFacts(const std::string& path, bool withTime) {
  const CURLcode result = askFacts(path, withTime);
  if (result == CURLE_REMOTE_FILE_NOT_FOUND) return std::nullopt;
  if (result != CURLE_OK) {
    // Some servers refuse to open a folder as a file.
    if ((result == CURLE_SSH || result == CURLE_REMOTE_ACCESS_DENIED) && folderExists(path)) {
      // Only the folder mark is set; size and time keep the values of a new FileFacts.
      FileFacts facts;
      facts.folder = true;
      return facts;
    }
    fail(result, path);
  }
  return answeredFacts(withTime);
}

bool SftpChannel::folderExists(const std::string& path) {
  if (path == "/") return true;
  // Only a folder can be listed. The names are read to the end: a listing
  // cut short closes the connection, and making an SSH connection again
  // costs far more than reading a folder's names.
  prepare(urlFor(path, true));
  curl_easy_setopt(transfer_.handle(), CURLOPT_DIRLISTONLY, 1L);
  const CURLcode result = transfer_.perform();
  if (result == CURLE_OK) return true;
  // False means that nothing could be listed at path: a file, a missing item and a denied listing
  // all end here. Other failures throw.
  if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_SSH || result == CURLE_REMOTE_ACCESS_DENIED)
    return false;
  fail(result, path);
}

SftpChannel::Probe SftpChannel::probe(const std::string& path) {
  std::optional<FileFacts> facts = fileFacts(path, false);
  if (!facts) return Probe::kMissing;
  // A server may open a folder as if it were a file, which leaves the folder mark unset, so a
  // listing has the last word before the item counts as a file.
  return facts->folder || folderExists(path) ? Probe::kFolder : Probe::kFile;
}

void SftpChannel::connect(const URI& address, NetCallback* callback) {
  run("connect", address, callback, [this, address] {
    if (!address.IsOfType("sftp") || address.GetHost().empty())
      throw VerIRException(kNetBadParameters, "not an SFTP address", address.ToString());
    transfer_.reconnect();
    connected_ = false;
    // Has to be set before prepare(), since urlFor(), hostPort() and the login options read
    // server_.
    server_ = address;
    // fail() prefers a stored problem, so one left from an earlier attempt would be reported for
    // this one, whatever its real error.
    hostKeyProblem_.clear();
    hostKeyHash_.clear();
    prepare(urlFor("/", true));
    // Logging in is all that is wanted here, so the listing of / is left out.
    curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
    const CURLcode result = transfer_.perform();
    if (result != CURLE_OK) {
      transfer_.reconnect();
      fail(result, "");
    }
    char* entry = nullptr;
    // Despite its name, this also gives the folder an SFTP login starts in. The string belongs to
    // the handle; entry stays null when no folder is known, and / stands in.
    curl_easy_getinfo(transfer_.handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
    enterStartFolder(address, entry ? entry : "/");
  });
}

void SftpChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  // The lambda copies address but holds out by reference, so the stream must live until the
  // operation has ended.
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

// Returning leaves the error to the caller. Once a partial file has been dealt with, this throws
// the upload's error itself.
void SftpChannel::uploadFailed(CURLcode result, const std::string& path) {
  curl_off_t sent = 0;
  // Read before the rm below, which is a request of its own and starts the count afresh.
  curl_easy_getinfo(transfer_.handle(), CURLINFO_SIZE_UPLOAD_T, &sent);
  // A cut-off upload would pass for the whole file: take it away. When
  // nothing was sent the server refused the file and it is as it was;
  // after a time-out the silent server takes no command.
  if (sent <= 0 || aborted() || result == CURLE_OPERATION_TIMEDOUT) return;
  const std::string said = transfer_.errorText();
  try {
    // A refused rm and one that throws are both passed over, because the upload's failure is the
    // one to report.
    commands({"rm " + Quoted(path)});
  } catch (const VerIRException&) {
  }
  throw VerIRException(
      result == CURLE_READ_ERROR || result == CURLE_ABORTED_BY_CALLBACK ? kNetLocalIoError : kNetRemoteIoError,
      said.empty() ? curl_easy_strerror(result) : said, path);
}

void SftpChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = remotePath(address);
    try {
      if (flags & kNetPutExclusive) {
        uploadExclusive(in, path);
      } else {
        upload(in, path);
      }
    } catch (const VerIRException& e) {
      // After a cancel the server is asked nothing more. Otherwise a listing tells whether the
      // target was a folder.
      if (e.code() != kNetCancelled && folderExists(path))
        throw VerIRException(kNetNotFile, "a folder, not a file", path);
      throw;
    }
  });
}

void SftpChannel::getFileSize(const URI& address, int64_t& size, NetCallback* callback) {
  run("size", address, callback, [this, address, &size] {
    requireConnected();
    const std::string path = remotePath(address);
    // Asked first, because a folder that opens like a file could otherwise yield a size.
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
    // Folders are welcome here, unlike in getFileSize().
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
    // Servers differ in what they do with a rename onto an existing item, so the target is checked
    // before the command is sent.
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    if (commands({"rename " + Quoted(source) + " " + Quoted(target)})) return;
    // Copied before the probes below, which run requests of their own on transfer_.
    const std::string said = transfer_.errorText();
    if (probe(source) == Probe::kMissing) throw VerIRException(kNetResourceDoesntExist, "no such item", source);
    if (!folderExists(ParentOf(target)))
      throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(target));
    throw VerIRException(kNetAccessDenied, "cannot rename", said);
  });
}

void SftpChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    // The probe comes first because a refused rm would not tell a folder from a missing item.
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such file", path);
      case Probe::kFolder: throw VerIRException(kNetNotFile, "a folder, not a file", path);
      case Probe::kFile: break;
    }
    if (!commands({"rm " + Quoted(path)}))
      throw VerIRException(kNetAccessDenied, "cannot delete", transfer_.errorText());
  });
}

void SftpChannel::listPath(const std::string& path, std::vector<NetDirEntry>& entries) {
  std::string text;
  const CURLcode result = fetchListing(path, text);
  if (result != CURLE_OK) {
    if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_SSH) {
      if (fileFacts(path, false)) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    }
    fail(result, path);
  }
  // Long lines alone do not show where a name with blanks or line breaks starts and ends, so the
  // bare names are fetched too and both texts go to the parser.
  std::string names;
  prepare(urlFor(path, true));
  curl_easy_setopt(transfer_.handle(), CURLOPT_DIRLISTONLY, 1L);
  transfer_.setTextSink(&names);
  if (const CURLcode namesResult = transfer_.perform(); namesResult != CURLE_OK) fail(namesResult, path);
  std::vector<NetDirEntry> found;
  for (FtpListLine& parsed : ParseSftpListing(text, names)) {
    if (parsed.name == "." || parsed.name == "..") continue;
    NetDirEntry entry;
    entry.name = std::move(parsed.name);
    entry.kind = parsed.kind;
    entry.size = parsed.size;
    entry.permissions = parsed.permissions;
    if (parsed.hasTime) {
      // timegm() may normalise the fields it is given, so it works on a copy. It reads them as
      // UTC, whatever the local time zone.
      std::tm time = parsed.time;
      entry.modified = FileTimeOfUnix(timegm(&time));
    }
    // A link counts as a folder when its path can be listed and as a file otherwise, a dangling
    // link included. This costs one request per link. For the root, the prefix is empty, giving
    // /name and not //name.
    if (entry.kind == kNetItemLink)
      entry.linkTargetKind = folderExists((path == "/" ? "" : path) + "/" + entry.name) ? kNetItemFolder : kNetItemFile;
    found.push_back(std::move(entry));
  }
  // Handed over only when complete: if a request in the loop throws, the caller's entries stay as
  // they were.
  entries = std::move(found);
}

}  // namespace QVVerIR
