/*
 * Carries out file operations over FTP through one libcurl handle. Each public operation hands its
 * work to run, turns addresses into server paths and then either transfers by URL or sends quoted
 * commands. prepare clears the reply records, transferLine fills them as lines pass, and commands,
 * protocolCode and lastRefusal read them to explain the outcome. Those records describe the latest
 * request only, so a caller that sends another one must first copy what it still needs.
 */
#include "platform/net/verir/ftp_channel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "platform/net/verir/curl_transfer.h"
#include "platform/net/verir/ftp_listing.h"
#include "platform/net/verir/transcoder.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

constexpr int64_t kQuarterHour = 15 * 60;

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

FtpChannel::FtpChannel() : RemotePathChannel("ftp", 21) {}

// Stopped here and not left to the base class, because the work uses members and overrides that
// are gone once this destructor ends.
FtpChannel::~FtpChannel() { stopWorker(); }

std::string FtpChannel::wirePath(const std::string& path) const {
  // A line break would end the command and start another one.
  if (path.find_first_of("\r\n", 0) != std::string::npos || path.find('\0') != std::string::npos)
    throw VerIRException(kNetBadPathname, "a path cannot hold a line break", path);
  std::optional<std::string> wire = Transcoder::fromUTF8(path, charset_);
  if (!wire) throw VerIRException(kNetBadPathname, "the path has letters the server's character set lacks", path);
  return *wire;
}

// An empty path means the login folder, which connect uses before any path is known. "/pub" as a
// folder on port 21 ends in ":21/%2Fpub/"; the closing slash is what makes libcurl treat the URL
// as a folder.
std::string FtpChannel::urlFor(const std::string& path, bool folder) const {
  std::string url = "ftp://" + server_.GetHost() + ":" + std::to_string(portOf(server_));
  if (path.empty()) return url + "/";
  // An absolute path spares the walk back to the login folder.
  if (path == "/") return url + "/%2F";
  // "%2F" makes the path absolute rather than relative to the login folder.
  url += "/%2F" + URI::Escape(wirePath(path.substr(1)), "/");
  if (folder && url.back() != '/') url += '/';
  return url;
}

// Sets up the handle for one request and forgets the replies of the one before. libcurl copies
// string options, so the local user name may go out of scope.
void FtpChannel::prepare(const std::string& url) {
  CURL* easy = transfer_.prepare(url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  std::string user = server_.GetUser().empty() ? "anonymous" : server_.GetUser();
  curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, server_.GetPassword().c_str());
  // The full path goes into each command, with no CWD for every folder on the way.
  curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  // The data connection goes to the host of the control connection,
  // whatever address a passive reply names.
  curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  if (!optionFlag("IsPASV", true)) {
    // "-" lets libcurl choose the local address for the server to connect to; with EPRT off it
    // sends PORT.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
  } else {
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, textTransfers() ? 1L : 0L);
  const long silence = applyCommonOptions(easy);
  // With 0 libcurl keeps its own limits. The second option counts milliseconds, so 60 seconds
  // becomes 60000.
  if (silence > 0) {
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, silence);
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, silence * 1000);
  }
  lastReply_ = 0;
  lastReplyText_.clear();
  storSent_ = false;
  sentCommand_.clear();
  exchanges_.clear();
}

bool FtpChannel::textTransfers() const {
  std::string type = option("XfrTyp", "I");
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return type == "A" || type == "ASCII";
}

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

// These results say only that the server refused something, so the recorded reply gives the finer
// reason; 0 means no reply was recorded. An empty answer leaves the result to the caller.
std::optional<int> FtpChannel::protocolCode(CURLcode result) const {
  switch (result) {
    case CURLE_FTP_ACCEPT_TIMEOUT: return kNetTimedOut;
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST: return lastReply_ ? codeOfReply(lastReply_) : kNetProtocolError;
    default: return std::nullopt;
  }
}

void FtpChannel::fail(CURLcode result, const std::string& path) {
  std::string message = curl_easy_strerror(result);
  throw VerIRException(codeOf(result), message, lastReplyText_.empty() ? path : lastReplyText_);
}

// A leading '*' tells libcurl to carry on after a refusal and is not sent, so it is dropped before
// the lookup: "*DELE /a" is found as "DELE /a". Without it a refusal ends the request with
// CURLE_QUOTE_ERROR, which is let through here because the reply tells more. The answer is the
// code of the last line that was matched, or 0 if none was.
int FtpChannel::commands(const std::vector<std::string>& lines) {
  const CURLcode result = sendCommands(lines);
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
  if (reply >= 400)
    throw VerIRException(codeOfReply(reply), "the server refused the command", lastReplyText_ + " " + path);
}

bool FtpChannel::runCommand(Command command, const std::string& path) {
  return commands({(command == Command::kMakeFolder ? "*MKD " : "*RMD ") + wirePath(path)}) < 400;
}

// 550 can mean missing or forbidden. Here it is read as forbidden, which suits deleteFile: it uses
// this refusal only after probe has found the file.
FtpChannel::Refusal FtpChannel::lastRefusal() const {
  return {lastReply_ == 550 ? kNetAccessDenied : codeOfReply(lastReply_), lastReplyText_};
}

void FtpChannel::changePermissions(const std::string& path, const std::string& octalMode) {
  commandsOrFail({"SITE CHMOD " + octalMode + " " + wirePath(path)}, path);
}

// An empty answer means the server would not give facts for a file of this name, which may still
// be a folder; callers ask folderExists to tell the two apart. Other failures throw.
std::optional<FtpChannel::FileFacts> FtpChannel::fileFacts(const std::string& path, bool withTime) {
  const CURLcode result = askFacts(path, withTime);
  if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_FTP_COULDNT_RETR_FILE ||
      result == CURLE_REMOTE_ACCESS_DENIED)
    return std::nullopt;
  if (result != CURLE_OK) fail(result, path);
  return answeredFacts(withTime);
}

bool FtpChannel::folderExists(const std::string& path) {
  const int reply = commands({"*CWD " + wirePath(path)});
  return reply >= 200 && reply < 300;
}

// The fast way asks for file facts first and tries CWD only if there are none. The slow way looks
// for the exact name in the parent's listing, and a link to a folder counts as a folder.
FtpChannel::Probe FtpChannel::probe(const std::string& path) {
  if (path == "/") return Probe::kFolder;
  if (!optionFlag("FastFileExists", true)) {
    std::vector<NetDirEntry> entries;
    try {
      listPath(ParentOf(path), entries);
    } catch (const VerIRException& e) {
      // With no parent folder the item cannot exist either; other listing errors say nothing about
      // it and go on up.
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
    // What was learned from an earlier server is dropped first. server_ has to be set before
    // urlFor, which takes the host and port from it.
    transfer_.reconnect();
    connected_ = false;
    serverTimeDiff_ = 0;
    serverTimeDiffKnown_ = false;
    charset_ = option("PathnameCharacterSet");
    server_ = address;
    prepare(urlFor("", true));
    // Logs in without listing anything, and on a new connection, so the new address and password
    // are really tried.
    curl_easy_setopt(transfer_.handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(transfer_.handle(), CURLOPT_FRESH_CONNECT, 1L);
    const CURLcode result = transfer_.perform();
    if (result != CURLE_OK) fail(result, "");
    char* entry = nullptr;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
    // The start folder falls back to "/" when the server names none or its name cannot be
    // converted.
    std::optional<std::string> entryPath = entry ? Transcoder::toUTF8(entry, charset_) : std::string("/");
    enterStartFolder(address, entryPath.value_or("/"));
  });
}

void FtpChannel::getFile(const URI& address, std::ostream& out, NetCallback* callback) {
  run("get", address, callback, [this, address, &out] {
    requireConnected();
    download(remotePath(address), out);
  });
}

void FtpChannel::uploadFailed(CURLcode, const std::string& path) {
  // Before STOR went out the server had not touched the target, so a file already there must stay.
  if (!storSent_) return;
  // A cut-off upload would pass for the whole file: take it away.
  const int cause = lastReply_;
  // DELE brings a reply of its own. The saved one is put back so that the error reported is that
  // of the upload; for the same reason a failed cleanup is swallowed.
  const std::string causeText = lastReplyText_;
  try {
    if (!aborted()) commands({"*DELE " + wirePath(path)});
  } catch (const VerIRException&) {
  }
  lastReply_ = cause;
  lastReplyText_ = causeText;
}

void FtpChannel::putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) {
  run("put", address, callback, [this, address, flags, &in] {
    requireConnected();
    const std::string path = remotePath(address);
    if (flags & kNetPutExclusive) {
      uploadExclusive(in, path);
      return;
    }
    upload(in, path);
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
    // Checked beforehand because many servers let RNTO replace an existing file without a word.
    if (probe(target) != Probe::kMissing) throw VerIRException(kNetResourceExists, "the target exists", target);
    // To move /a/x to /b/x, style 2 sends "CWD /a", "RNFR x", "RNTO /b/x"; any other value sends
    // "RNFR /a/x", "RNTO /b/x". No line has a '*', so a refused one stops those after it.
    if (const std::string style = option("RenameStyle", "0"); style == "1" || style == "style2")
      commandsOrFail(
          {"CWD " + wirePath(ParentOf(source)), "RNFR " + wirePath(NameOf(source)), "RNTO " + wirePath(target)},
          source);
    else
      commandsOrFail({"RNFR " + wirePath(source), "RNTO " + wirePath(target)}, source);
  });
}

void FtpChannel::deleteFile(const URI& address, NetCallback* callback) {
  run("delete", address, callback, [this, address] {
    requireConnected();
    const std::string path = remotePath(address);
    if (commands({"*DELE " + wirePath(path)}) < 400) return;
    // Taken before probe, whose own requests overwrite the last reply.
    const Refusal refusal = lastRefusal();
    switch (probe(path)) {
      case Probe::kMissing: throw VerIRException(kNetResourceDoesntExist, "no such file", path);
      case Probe::kFolder: throw VerIRException(kNetNotFile, "a folder, not a file", path);
      case Probe::kFile: throw VerIRException(refusal.code, "cannot delete", refusal.text);
    }
  });
}

// Reads the listed clock as if it were UTC and then takes off the server's lead: 14:00 with an
// offset of 7200 becomes 12:00. 0 stands for an unknown time.
int64_t FtpChannel::listedTime(const FtpListLine& line) const {
  if (!line.hasTime) return 0;
  std::tm time = line.time;
  int64_t seconds = timegm(&time);
  if (!optionFlag("DirListUTC", false)) seconds -= serverTimeDiff_;
  return FileTimeOfUnix(seconds);
}

// Compares the listed time of the first usable file with the time the server gives for that file
// alone. Listed 14:07 against 12:07:42 UTC differs by 7158 seconds, or 7.95 quarter hours, which
// rounds to 8 and gives 7200. If no line has both a clock and a readable name, the next listing
// tries again.
void FtpChannel::measureServerTimeDiff(const std::string& folder, const std::vector<FtpListLine>& lines) {
  if (serverTimeDiffKnown_ || optionFlag("DirListUTC", false)) return;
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
    serverTimeDiff_ =
        static_cast<int64_t>(std::llround(static_cast<double>(listed - actual) / kQuarterHour)) * kQuarterHour;
    return;
  }
}

void FtpChannel::listPath(const std::string& path, std::vector<NetDirEntry>& entries) {
  std::string text;
  const CURLcode result = fetchListing(path, text);
  if (result != CURLE_OK) {
    if ((result == CURLE_REMOTE_ACCESS_DENIED || result == CURLE_FTP_COULDNT_RETR_FILE) && lastReply_ == 550)
      throw VerIRException(kNetResourceDoesntExist, "no such folder", path);
    fail(result, path);
  }
  const std::vector<FtpListLine> lines = ParseListing(text);
  // Must come before the loop, since listedTime uses the offset found here.
  measureServerTimeDiff(path, lines);
  std::vector<NetDirEntry> found;
  for (const FtpListLine& line : lines) {
    std::optional<std::string> name = Transcoder::toUTF8(line.name, charset_);
    if (!name) continue;  // a name the set cannot read could not be asked for again
    NetDirEntry entry;
    entry.name = std::move(*name);
    entry.kind = line.kind;
    entry.size = line.size;
    entry.permissions = line.permissions;
    entry.modified = listedTime(line);
    // Costs one CWD for each link; a link that cannot be entered, a broken one included, is taken
    // for a file.
    if (entry.kind == kNetItemLink) {
      const std::string linkPath = (path == "/" ? "" : path) + "/" + entry.name;
      entry.linkTargetKind = folderExists(linkPath) ? kNetItemFolder : kNetItemFile;
    }
    found.push_back(std::move(entry));
  }
  // Handed over only at the end, so a failure on the way leaves the caller's list as it was.
  entries = std::move(found);
}

NetOptions FtpChannel::getOptions() {
  NetOptions options = ChannelBase::getOptions();
  options.emplace_back("SrvTimeDiff", std::to_string(serverTimeDiff_.load()));
  // Listed even when unset, with the values they stand at, so a caller that
  // sets only listed options can change them.
  const std::pair<const char*, const char*> defaults[] = {
      {"XfrTyp", "BINARY"},    {"IsPASV", "true"}, {"FastFileExists", "yes"}, {"RenameStyle", "style1"},
      {"DirListUTC", "false"}, {"CnTOut", "30"},   {"OpTOut", "0"},
  };
  // Values already set win. These texts must lead to the same branches as the fallbacks used
  // elsewhere: "BINARY" acts like "I", and "style1" like "0".
  for (const auto& option : defaults) {
    const bool set =
        std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == option.first; });
    if (!set) options.emplace_back(option.first, option.second);
  }
  return options;
}

// commands compares whole lines with what is stored here, so text has to come without its line
// ending.
void FtpChannel::transferLine(bool outgoing, std::string_view text) {
  std::string line(text);
  if (outgoing) {
    if (line.starts_with("STOR ")) storSent_ = true;
    sentCommand_ = line;
    // Neither password leaves the channel.
    if (line.starts_with("PASS")) line = "PASS";
    if (line.starts_with("ACCT")) line = "ACCT";
    reportLine(" > " + line);
    return;
  }
  // Only the last line of a reply has a space after the code: "226 Done" is recorded, while
  // "226-More" is merely reported.
  if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && line[3] == ' ') {
    lastReply_ = std::atoi(line.substr(0, 3).c_str());
    lastReplyText_ = line;
    // Pairs the reply with the command before it. If a command gets two replies, such as 150 and
    // then 226, the second is stored with an empty command, so a lookup finds the first.
    exchanges_.push_back({std::move(sentCommand_), lastReply_, line});
    sentCommand_.clear();
  }
  reportLine(" < " + line);
}

}  // namespace QVVerIR
