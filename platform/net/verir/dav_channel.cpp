/*
 * Carries out a channel's file, folder and lock operations as WebDAV requests over HTTP. The
 * public methods hand a job to run, and the jobs that work on an item turn its address into a
 * server path with remotePath, build the URL with urlFor and go through send; a refused status
 * becomes a VerIRException in failStatus. stat, built on a PROPFIND of depth 0, supplies item
 * facts and also sharpens vague refusals into clearer errors. connect has to succeed first, since
 * it fills server_ and settings_, which the requests are built from. Lock tokens are kept in
 * tokens_ under the server path, so that later writes, moves and deletes can present them.
 */
#include "platform/net/verir/dav_channel.h"

#include <istream>
#include <ostream>

#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

// Expects a path without a final "/": "/a/b" gives "/a", while "/a" and a text with no slash both
// give "/".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Maps a status that was not accepted to the channel's error code. The listed 501 and 507 are
// taken out before the default, which makes any other status from 500 up a remote I/O error and
// the rest a protocol error: 502 gives kNetRemoteIoError, 400 gives kNetProtocolError.
int CodeOfStatus(long status) {
  switch (status) {
    case 401:
    case 407: return kNetLoginFailed;
    case 403: return kNetAccessDenied;
    case 404:
    case 409:  // a missing parent folder
    case 410: return kNetResourceDoesntExist;
    case 405: return kNetMethodNotAllowed;
    case 412: return kNetResourceExists;
    case 413:
    case 507: return kNetOutOfDisk;
    case 423: return kNetLocked;
    case 501: return kNetNotImplemented;
    case 301:
    case 302:
    case 303:
    case 307:
    case 308: return kNetResourceRedirected;
    default: return status >= 500 ? kNetRemoteIoError : kNetProtocolError;
  }
}

bool Success(long status) { return status >= 200 && status <= 299; }

// The form in which paths are compared and used as keys of tokens_: "/docs//" becomes "/docs",
// while the root "/" stays as it is.
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// True only when the redirect adds nothing but the final slash: for "/docs" the Location's path
// must be "/docs/". The Location's host is not looked at, because propfind repeats the request on
// server_ and does not go to the Location itself.
bool RedirectsToFolder(const HttpResponse& response, const std::string& path) {
  if (response.status != 301 && response.status != 302 && response.status != 307 && response.status != 308)
    return false;
  const std::string location = response.header("Location");
  if (location.empty()) return false;
  return URI(location).GetPath() == WithoutSlash(path) + "/";
}

}  // namespace

DavChannel::DavChannel() : http_(*this) {}

// The worker has to stop while http_ and tokens_ still exist: the jobs capture this and use both,
// and members are destroyed right after this body.
DavChannel::~DavChannel() { stopWorker(); }

// Called inside the job rather than before run, so a closed channel is reported the same way as
// any other failure of the operation.
void DavChannel::requireConnected() const {
  if (!connected_) throw VerIRException(kNetChannelClosed, "not connected");
}

void DavChannel::transferLine(bool outgoing, std::string_view line) {
  reportLine((outgoing ? " > " : " < ") + std::string(line));
}

// Gives the absolute path on the server with no final slash, except for the root. Every lookup in
// tokens_ depends on this one form, or a lock taken as "/a/" would not be found for "/a".
std::string DavChannel::remotePath(const URI& address) const {
  // A full address must agree with server_ in scheme, host and port. Without this, a path meant
  // for another server would be applied to this one, as only the path is kept below.
  if (!address.IsRelative() && (address.GetScheme() != server_.GetScheme() || address.GetHost() != server_.GetHost() ||
                                address.GetPort() != server_.GetPort()))
    throw VerIRException(kNetBadParameters, "not an address on this channel's server", address.ToString());
  std::string path = resolve(address).GetPath();
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return WithoutSlash(path);
}

std::string DavChannel::urlFor(const std::string& path, bool folder) const {
  std::string url = server_.GetScheme() + "://" + server_.GetHost();
  if (server_.GetHost().find(':') != std::string::npos && server_.GetHost().front() != '[')
    url = server_.GetScheme() + "://[" + server_.GetHost() + "]";
  if (server_.GetPort()) url += ":" + std::to_string(server_.GetPort());
  url += URI::Escape(path, "/");
  if (folder && url.back() != '/') url += '/';
  return url;
}

// Takes the request by value, so a caller that means to send it again passes a copy and the others
// move theirs in.
HttpResponse DavChannel::send(HttpRequest request) { return http_.send(settings_, request); }

// Does not return: callers go on to parse a body or report success on the strength of that. The
// message is the first header line, or the bare number when there are no headers.
void DavChannel::failStatus(const HttpResponse& response, const std::string& path) {
  std::string line = response.headers.empty() ? std::to_string(response.status) : response.headers.front();
  // The server's challenge tells a caller which login to try next.
  if (response.status == 401) {
    // Only the scheme's name is shown, up to the first space: a challenge of Basic realm="x" adds
    // "(Basic)".
    const std::string challenge = response.header("WWW-Authenticate");
    if (!challenge.empty()) line += " (" + challenge.substr(0, challenge.find(' ')) + ")";
  }
  throw VerIRException(CodeOfStatus(response.status), line, path);
}

// An If header without an address applies to the request's own URL, so this form suits requests
// that touch one locked item. With no token held nothing is added, and a locked item is then left
// for the server to refuse.
void DavChannel::addLockTokens(HttpRequest& request, const std::string& path) const {
  auto held = tokens_.find(path);
  if (held != tokens_.end()) request.headers.push_back("If: (<" + held->second + ">)");
}

// Asks for the properties named in body, at depth "0" for the item alone or "1" to include its
// children. The status is left to the caller, since a 404 is an answer for some and an error for
// others.
HttpResponse DavChannel::propfind(const std::string& path, bool folder, const char* depth, std::string body) {
  HttpRequest request;
  request.method = "PROPFIND";
  request.url = urlFor(path, folder);
  request.headers = {std::string("Depth: ") + depth, "Content-Type: application/xml; charset=utf-8"};
  request.body = body;
  request.hasBody = true;
  // Sent as a copy, because the request may be needed again below under the folder's address.
  HttpResponse response = send(request);
  // Servers that name folders only with their "/" send a folder asked for
  // without it there; only that one redirect is followed.
  if (!folder && RedirectsToFolder(response, path)) {
    request.url = urlFor(path, true);
    request.body = std::move(body);
    response = send(std::move(request));
  }
  return response;
}

// Unlike stat, raises an error for a missing item too. An empty optional means that the answer
// could not be read as a multistatus; the callers decide whether that is an error.
std::optional<std::vector<DavResource>> DavChannel::lockDiscovery(const std::string& path) {
  HttpResponse response = propfind(path, false, "0", LockDiscoveryBody());
  if (response.status != 207) failStatus(response, path);
  return ParseMultistatus(response.body);
}

// Empty only for a 404; any other refusal is raised, so a login or access error is not mistaken
// for a missing item. When it is called to explain an earlier refusal, its own error replaces that
// one if it fails as well.
std::optional<DavResource> DavChannel::stat(const std::string& path) {
  HttpResponse response = propfind(path, false, "0", PropfindBody());
  if (response.status == 404) return std::nullopt;
  if (response.status != 207) failStatus(response, path);
  std::optional<std::vector<DavResource>> resources = ParseMultistatus(response.body);
  if (!resources || resources->empty())
    throw VerIRException(kNetProtocolError, "the server's answer is not a WebDAV status", path);
  return resources->front();
}

// Returns the direct children with path cut down to the bare name. It always asks under the
// address with a final slash, so propfind has no redirect to follow here.
std::vector<DavResource> DavChannel::listPath(const std::string& path) {
  HttpResponse response = propfind(path, true, "1", PropfindBody());
  if (response.status == 404) {
    // A file's address as a folder's is not found at all.
    std::optional<DavResource> found = stat(path);
    // When the item is a folder or is missing altogether, the 404 stands and failStatus raises it
    // below.
    if (found && !found->collection) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
  }
  if (response.status != 207) failStatus(response, path);
  std::optional<std::vector<DavResource>> resources = ParseMultistatus(response.body);
  if (!resources) throw VerIRException(kNetProtocolError, "the server's answer is not a WebDAV status", path);
  const std::string folder = WithoutSlash(path);
  std::vector<DavResource> children;
  for (DavResource& resource : *resources) {
    const std::string itemPath = WithoutSlash(resource.path);
    // An answer of depth 1 includes the folder itself, which must not appear among its own
    // children.
    if (itemPath == folder) {
      if (!resource.collection) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
      continue;
    }
    // Only the folder's own children: a server naming anything else is not
    // believed.
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    // The prefix ends in "/", so for "/docs" an item "/docsold/x" does not pass, while
    // "/docs/a.txt" yields "a.txt".
    if (!itemPath.starts_with(prefix)) continue;
    const std::string name = itemPath.substr(prefix.size());
    // "/docs/a/b" leaves "a/b", which is a deeper item and not a child. A name of ".." joined to a
    // folder's path would lead out of that folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
    resource.path = name;
    children.push_back(std::move(resource));
  }
  return children;
}

// Checks the address, then forgets the former session before it fills server_ and settings_. The
// order matters: stat already sends a request with both, and it takes a plain path because the
// working folder is not set yet.
void DavChannel::connect(const URI& address, NetCallback* callback) {
  run("connect", address, callback, [this, address] {
    if ((!address.IsOfType("http") && !address.IsOfType("https")) || address.GetHost().empty())
      throw VerIRException(kNetBadParameters, "not a WebDAV address", address.ToString());
    http_.reconnect();
    // Stays false until the folder has been found, so a failed connect leaves a channel whose
    // operations answer "not connected".
    connected_ = false;
    tokens_.clear();
    server_ = address;
    settings_ = HttpSettings{};
    settings_.user = address.GetUser();
    settings_.password = address.GetPassword();
    settings_.auth = option("HttpAuth");
    settings_.connectTimeout = optionInt("CnTOut", 30);
    // As on the other channels, a transfer that keeps moving never times
    // out: the operation limit bounds only a silence.
    settings_.silence = optionInt("TimeOut", 60);
    const long operation = optionInt("OpTOut", 0);
    // The shorter positive limit wins: 60 with an OpTOut of 20 gives 20, and 60 with 90 stays 60.
    // A silence limit of 0 or less gives way to any positive OpTOut.
    if (operation > 0 && (settings_.silence <= 0 || operation < settings_.silence)) settings_.silence = operation;
    settings_.proxyInfo = option("ProxyInfo");
    settings_.trustedCertificates = option("trusted_certificates");
    std::string folder = address.GetPath().empty() ? "/" : address.GetPath();
    std::optional<DavResource> found = stat(WithoutSlash(folder));
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such folder on the server", folder);
    if (!found->collection) throw VerIRException(kNetNotDirectory, "a file, not a folder", folder);
    // The final slash matters when names are resolved against the folder: by the usual rules for
    // relative references "a.txt" against "/docs" gives "/a.txt", against "/docs/" it gives
    // "/docs/a.txt".
    if (folder.back() != '/') folder += '/';
    URI root(address.GetScheme() + "://" + address.GetAuthority() + "/");
    URI working = root;
    working.SetPath(folder);
    setRootAddress(root);
    setWorkingFolder(working);
    connected_ = true;
  });
}

// Sends no UNLOCK, so locks still held stay on the server and only their tokens are forgotten
// here. lock can pick such a lock up again through its owner.
void DavChannel::disconnect(NetCallback* callback) {
  run("disconnect", getWorkingFolder(), callback, [this] {
    connected_ = false;
    tokens_.clear();
    http_.reconnect();
  });
}

// The job holds out by reference, so the stream must outlive the operation; the address is copied.
void DavChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  run("get", address, callback, [this, address, &out] {
    requireConnected();
    const std::string path = remotePath(address);
    HttpRequest request;
    request.url = urlFor(path, false);
    request.sink = &out;
    setProgress(0, 0, true);
    HttpResponse response = send(std::move(request));
    if (!Success(response.status)) {
      // Servers differ in how they refuse a GET on a folder, so any failure is checked against
      // stat before the plain status is reported.
      std::optional<DavResource> found = stat(path);
      if (found && found->collection) throw VerIRException(kNetNotFile, "a folder, not a file", path);
      failStatus(response, path);
    }
    // A 2xx status speaks only for the server; the local stream may still have failed to take the
    // data.
    if (!out) throw VerIRException(kNetLocalIoError, "cannot write the local stream", path);
    int64_t done = 0, total = 0;
    getProgress(done, total);
    // Ends at full progress by making the total equal to what arrived, whatever total was recorded
    // before: 500 of 0 becomes 500 of 500.
    setProgress(done, done, true);
  });
}

// The job holds in by reference, so the stream must outlive the operation.
void DavChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = remotePath(address);
    HttpRequest request;
    request.method = "PUT";
    request.url = urlFor(path, false);
    request.source = &in;
    // The server refuses at once when the item exists: no window between
    // a look and the write.
    if (flags & kNetPutExclusive) request.headers.push_back("If-None-Match: *");
    addLockTokens(request, path);
    setProgress(0, 0, true);
    HttpResponse response = send(std::move(request));
    if (!Success(response.status)) {
      // Both statuses can mean that the target is a folder. Otherwise they keep their usual sense,
      // 409 being a missing parent folder.
      if (response.status == 405 || response.status == 409) {
        std::optional<DavResource> found = stat(path);
        if (found && found->collection) throw VerIRException(kNetNotFile, "a folder, not a file", path);
      }
      failStatus(response, path);
    }
    int64_t done = 0, total = 0;
    getProgress(done, total);
    setProgress(total, total, true);
  });
}

// Reports false only for a 404. Other refusals are raised and leave found untouched.
void DavChannel::exists(const URI& address, bool& found, NetCallback* callback) {
  run("exists", address, callback, [this, address, &found] {
    requireConnected();
    found = stat(remotePath(address)).has_value();
  });
}

void DavChannel::isFolder(const URI& address, bool& folder, NetCallback* callback) {
  run("isfolder", address, callback, [this, address, &folder] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    folder = found->collection;
  });
}

void DavChannel::getFileSize(const URI& address, int64_t& size, NetCallback* callback) {
  run("size", address, callback, [this, address, &size] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such file", path);
    if (found->collection) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    // A negative size from the parsed answer is passed on as 0, so callers never see a negative
    // length.
    size = found->size < 0 ? 0 : found->size;
  });
}

void DavChannel::getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                              NetCallback* callback) {
  run("times", address, callback, [this, address, &created, &modified, &accessed] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such item", path);
    created = found->created;
    modified = found->modified;
    // WebDAV defines properties for creation and last modification but none for the last access.
    accessed = 0;
  });
}

// Shared by MOVE and COPY. The two differ in locks: MOVE takes the source away and so needs its
// token, while COPY leaves the source unchanged and presents only the target's.
void DavChannel::transferTo(const char* method, const std::string& source, const std::string& target, bool overwrite) {
  HttpRequest request;
  request.method = method;
  request.url = urlFor(source, false);
  request.headers = {"Destination: " + urlFor(target, false), overwrite ? "Overwrite: T" : "Overwrite: F"};
  const auto targetToken = tokens_.find(target);
  if (overwrite && targetToken != tokens_.end()) {
    // Both resources' locks, each tagged with its own address.
    std::string tagged = "If: <" + urlFor(target, false) + "> (<" + targetToken->second + ">)";
    if (auto held = tokens_.find(source); held != tokens_.end() && std::string(method) == "MOVE")
      tagged += " <" + urlFor(source, false) + "> (<" + held->second + ">)";
    request.headers.push_back(tagged);
  } else if (std::string(method) == "MOVE") {
    addLockTokens(request, source);
  }
  HttpResponse response = send(std::move(request));
  if (Success(response.status)) {
    // A lock does not travel with a moved item, so the source's token is of no more use. The
    // target's token stays, as its lock may go on.
    if (auto held = tokens_.find(source); held != tokens_.end() && std::string(method) == "MOVE") tokens_.erase(held);
    return;
  }
  // The 409 is about the target's side once the source is known to exist, so the error names the
  // target's parent: moving "/a" to "/x/b" without "/x" reports "/x" and not "/a".
  if (response.status == 409 && stat(source))
    throw VerIRException(kNetResourceDoesntExist, "no such folder", ParentOf(target));
  failStatus(response, source);
}

void DavChannel::rename(const URI& from, const URI& to, NetCallback* callback) {
  run("rename", from, callback, [this, from, to] {
    requireConnected();
    transferTo("MOVE", remotePath(from), remotePath(to));
  });
}

void DavChannel::replace(const URI& from, const URI& to, NetCallback* callback) {
  run("replace", from, callback, [this, from, to] {
    requireConnected();
    transferTo("MOVE", remotePath(from), remotePath(to), true);
  });
}

void DavChannel::copy(const URI& from, const URI& to, NetCallback* callback) {
  run("copy", from, callback, [this, from, to] {
    requireConnected();
    transferTo("COPY", remotePath(from), remotePath(to));
  });
}

void DavChannel::changeFolder(const URI& address, NetCallback* callback) {
  run("cd", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    if (!found->collection) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
    URI folder = resolve(address);
    // Like connect, keeps the working folder with a final slash; the root already is one and must
    // not become "//".
    folder.SetPath(path == "/" ? path : path + "/");
    setWorkingFolder(folder);
  });
}

void DavChannel::makeFolder(const URI& address, NetCallback* callback) {
  run("mkdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    HttpRequest request;
    request.method = "MKCOL";
    request.url = urlFor(path, true);
    HttpResponse response = send(std::move(request));
    if (Success(response.status)) return;
    // MKCOL answers 405 for an address already taken.
    if (response.status == 405 && stat(path)) throw VerIRException(kNetResourceExists, "the item exists", path);
    failStatus(response, path);
  });
}

void DavChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    // The kind is checked before anything is sent, since DELETE on a folder's address would remove
    // the whole tree.
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such file", path);
    if (found->collection) throw VerIRException(kNetNotFile, "a folder, not a file", path);
    HttpRequest request;
    request.method = "DELETE";
    request.url = urlFor(path, false);
    addLockTokens(request, path);
    HttpResponse response = send(std::move(request));
    if (!Success(response.status)) failStatus(response, path);
    // The lock ends with the file. A token left behind would be sent for a new file created later
    // under the same path. After a refusal this line is not reached and the token stays.
    tokens_.erase(path);
  });
}

void DavChannel::removeFolder(const URI& address, NetCallback* callback) {
  run("rmdir", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<DavResource> found = stat(path);
    if (!found) throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    if (!found->collection) throw VerIRException(kNetNotDirectory, "a file, not a folder", path);
    // DELETE would take the contents too; a folder is removed only empty.
    if (!listPath(path).empty()) throw VerIRException(kNetNotEmpty, "the folder is not empty", path);
    HttpRequest request;
    request.method = "DELETE";
    request.url = urlFor(path, true);
    HttpResponse response = send(std::move(request));
    if (!Success(response.status)) failStatus(response, path);
  });
}

// Raised within run like other failures, yet needs no connection, as nothing is sent.
void DavChannel::setPermissions(const URI& address, int, NetCallback* callback) {
  run("chmod", address, callback,
      [address] { throw VerIRException(kNetNotImplemented, "WebDAV has no permissions", address.ToString()); });
}

void DavChannel::listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int /*flags*/,
                            NetCallback* callback) {
  run("list", folder, callback, [this, folder, &entries] {
    requireConnected();
    // Collected apart and moved over at the end, so a failure halfway leaves the caller's entries
    // as they were.
    std::vector<NetDirEntry> found;
    for (DavResource& resource : listPath(remotePath(folder))) {
      NetDirEntry entry;
      // listPath has already cut path down to the bare name.
      entry.name = std::move(resource.path);
      entry.kind = resource.collection ? kNetItemFolder : kNetItemFile;
      entry.size = resource.collection || resource.size < 0 ? 0 : resource.size;
      entry.modified = resource.modified;
      found.push_back(std::move(entry));
    }
    entries = std::move(found);
  });
}

void DavChannel::queryLock(const URI& address, NetLockInfo& info, NetCallback* callback) {
  run("lockquery", address, callback, [this, address, &info] {
    requireConnected();
    const std::string path = remotePath(address);
    std::optional<std::vector<DavResource>> resources = lockDiscovery(path);
    if (!resources) throw VerIRException(kNetProtocolError, "the server's answer is not a WebDAV status", path);
    // Cleared first, so an unlocked item gives an empty NetLockInfo and not what the caller passed
    // in. Of several locks only the first is reported.
    info = NetLockInfo{};
    if (!resources->empty() && !resources->front().locks.empty()) info = resources->front().locks.front();
  });
}

// info goes both ways: it describes the wanted lock for LockBody and comes back as the lock
// granted, token included. It is written only on success.
void DavChannel::lock(const URI& address, NetLockInfo& info, NetCallback* callback) {
  run("lock", address, callback, [this, address, &info] {
    requireConnected();
    const std::string path = remotePath(address);
    HttpRequest request;
    request.method = "LOCK";
    request.url = urlFor(path, false);
    request.headers = {"Depth: 0", "Timeout: Infinite", "Content-Type: application/xml; charset=utf-8"};
    request.body = LockBody(info);
    request.hasBody = true;
    HttpResponse response = send(std::move(request));
    if (response.status == 423) {
      // A lock this owner took in an earlier session (another run, a cut
      // connection): its token is the server's to tell, and it is ours.
      if (std::optional<NetLockInfo> earlier = ownLockOnServer(path, info.owner)) {
        tokens_[path] = earlier->token;
        info = *earlier;
        return;
      }
    }
    if (!Success(response.status)) failStatus(response, path);
    std::string token = response.header("Lock-Token");
    // Stored without its angle brackets, because addLockTokens, transferTo and unlock put them
    // around it again: "<T1>" is kept as "T1".
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') token = token.substr(1, token.size() - 2);
    std::vector<NetLockInfo> locks = ParseLockDiscovery(response.body);
    // The server's description is preferred, since it may grant other terms than were asked for.
    // The token comes from the header first and from the body only when the header has none.
    NetLockInfo granted = locks.empty() ? info : locks.front();
    if (token.empty()) token = granted.token;
    // A lock without a token could be neither used for writing nor released, so it counts as a
    // failure.
    if (token.empty()) throw VerIRException(kNetProtocolError, "the server gave no lock token", path);
    granted.token = token;
    tokens_[path] = token;
    info = granted;
  });
}

std::optional<NetLockInfo> DavChannel::ownLockOnServer(const std::string& path, const std::string& owner) {
  // An empty owner would match any lock that names none, and so might claim somebody else's.
  if (owner.empty()) return std::nullopt;
  std::optional<std::vector<DavResource>> resources = lockDiscovery(path);
  if (!resources || resources->empty()) return std::nullopt;
  for (const NetLockInfo& held : resources->front().locks)
    if (held.owner == owner && !held.token.empty()) return held;
  return std::nullopt;
}

// Looks for the token in the caller's info first, then in tokens_, and asks the server only when
// both are empty.
void DavChannel::unlock(const URI& address, const NetLockInfo& info, NetCallback* callback) {
  run("unlock", address, callback, [this, address, info] {
    requireConnected();
    const std::string path = remotePath(address);
    std::string token = info.token;
    if (token.empty())
      if (auto held = tokens_.find(path); held != tokens_.end()) token = held->second;
    if (token.empty()) {
      // A lock taken in an earlier session: the server names its token.
      std::optional<std::vector<DavResource>> resources = lockDiscovery(path);
      if (resources && !resources->empty() && !resources->front().locks.empty())
        token = resources->front().locks.front().token;
    }
    if (token.empty()) throw VerIRException(kNetNotLocked, "the item is not locked", path);
    HttpRequest request;
    request.method = "UNLOCK";
    request.url = urlFor(path, false);
    request.headers = {"Lock-Token: <" + token + ">"};
    HttpResponse response = send(std::move(request));
    tokens_.erase(path);
    if (Success(response.status)) return;
    // For UNLOCK these statuses are about the token. CodeOfStatus would call a 409 a missing item
    // and a 412 an existing one, which would mislead here.
    if (response.status == 400 || response.status == 409 || response.status == 412)
      throw VerIRException(kNetNotLocked, "the item is not locked with that token", path);
    failStatus(response, path);
  });
}

}  // namespace QVVerIR
