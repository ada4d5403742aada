#include "platform/net/verir/uri.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace QVVerIR {
namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int DefaultPort(const std::string& scheme) {
  if (scheme == "ftp") return 21;
  if (scheme == "sftp") return 22;
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return 0;
}

// The length of a leading "scheme:", or 0. One-letter schemes are drive
// letters, not schemes.
size_t SchemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  size_t i = 1;
  while (i < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
    ++i;
  return (i >= 2 && i < text.size() && text[i] == ':') ? i : 0;
}

bool ValidHost(std::string_view host) {
  if (host.empty()) return true;
  if (host.front() == '[') return host.back() == ']' && host.size() > 2;
  return std::all_of(host.begin(), host.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80; });
}

// Removes "." and ".." segments; nullopt when ".." would climb above the root.
std::optional<std::string> RemoveDotSegments(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> segments;
  size_t start = absolute ? 1 : 0;
  bool endsAsFolder = false;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == ".") {
      endsAsFolder = last;
    } else if (segment == "..") {
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
      endsAsFolder = last;
    } else if (!segment.empty() || last) {
      segments.push_back(segment);
      endsAsFolder = false;
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  if (endsAsFolder && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a segment of an escaped path decodes to a separator, a NUL or a
// dot segment: read decoded, such a segment would move the address
// somewhere its spelling does not show.
bool DisguisesSegment(std::string_view escapedPath) {
  size_t start = 0;
  while (start <= escapedPath.size()) {
    size_t end = escapedPath.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = escapedPath.size();
    const std::string_view segment = escapedPath.substr(start, end - start);
    if (segment.find('%') != std::string_view::npos) {
      const std::string decoded = URI::Unescape(segment);
      constexpr std::string_view kHidden("/\\\0", 3);
      if (decoded == "." || decoded == ".." || decoded.find_first_of(kHidden) != std::string::npos) return true;
    }
    start = end + 1;
  }
  return false;
}

// The native path of a decoded path that names a drive ("/C|/a/", "/C:"),
// or nothing when it names none or the drive is not mapped.
std::optional<std::string> NativeDrivePath(const std::string& path) {
  if (path.size() < 3 || path[0] != '/' || !std::isalpha(static_cast<unsigned char>(path[1])) ||
      (path[2] != '|' && path[2] != ':') || (path.size() > 3 && path[3] != '/')) {
    return std::nullopt;
  }
  std::string windows = {path[1], ':', '\\'};
  windows += path.substr(path.size() > 3 ? 4 : 3);
  std::replace(windows.begin(), windows.end(), '/', '\\');
  std::string native;
  if (pl::ToNative(pl::FromUtf8(windows), pl::PathLookup::kLexical, native) != 0) return std::nullopt;
  if (path.back() == '/' && native.back() != '/') native += '/';
  return native;
}

std::string WithoutTrailingSlash(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

URI::URI(std::string_view text) {
  size_t schemeLength = SchemeLength(text);
  if (schemeLength) {
    scheme_ = Lower(text.substr(0, schemeLength));
    text.remove_prefix(schemeLength + 1);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    size_t end = text.find_first_of("/?#");
    std::string_view authority = text.substr(0, end == std::string_view::npos ? text.size() : end);
    text.remove_prefix(authority.size());
    if (!SetAuthority(authority) || (host_.empty() && scheme_ != "file")) {
      *this = URI();
      return;
    }
  }
  size_t pathEnd = text.find_first_of("?#");
  const std::string_view escapedPath = text.substr(0, pathEnd == std::string_view::npos ? text.size() : pathEnd);
  path_ = Unescape(escapedPath);
  disguised_ = DisguisesSegment(escapedPath);
  if (pathEnd == std::string_view::npos) return;
  text.remove_prefix(pathEnd);
  if (text.front() == '?') {
    size_t queryEnd = text.find('#');
    query_ = text.substr(1, queryEnd == std::string_view::npos ? std::string_view::npos : queryEnd - 1);
    if (queryEnd == std::string_view::npos) return;
    text.remove_prefix(queryEnd);
  }
  fragment_ = text.substr(1);
}

bool URI::IsOfType(std::string_view scheme) const { return scheme_ == Lower(scheme); }

std::string URI::GetAuthority() const {
  std::string out;
  if (!user_.empty()) out += Escape(user_, "") + "@";
  out += host_;
  if (port_) {
    out += ':';
    out += std::to_string(port_);
  }
  return out;
}

bool URI::SetAuthority(std::string_view authority) {
  std::string user, password, host;
  int port = 0;
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userInfo = authority.substr(0, at);
    size_t colon = userInfo.find(':');
    user = Unescape(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) password = Unescape(userInfo.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  std::string_view portText;
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (!portText.empty()) {
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit)) return false;
    port = std::stoi(std::string(portText));
    if (port < 1 || port > 65535) return false;
  }
  if (!ValidHost(host)) return false;
  hasAuthority_ = true;
  user_ = std::move(user);
  if (at != std::string_view::npos && !password.empty()) password_ = std::move(password);
  if (user_.empty()) password_.clear();
  host_ = Lower(host);
  port_ = port;
  return true;
}

std::string URI::ToString() const {
  std::string out;
  if (!scheme_.empty()) out += scheme_ + ":";
  if (hasAuthority_) out += "//" + GetAuthority();
  // A relative path's first segment must not read as a scheme.
  out += Escape(path_, scheme_.empty() && !hasAuthority_ ? "/@!$&'()*+,;=" : "/:@!$&'()*+,;=");
  if (!query_.empty()) out += "?" + query_;
  if (!fragment_.empty()) out += "#" + fragment_;
  return out;
}

std::string URI::GetFilename() const {
  size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string URI::GetExtension() const {
  std::string name = GetFilename();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool URI::ChDir(std::string_view path, bool asFolder) {
  if (SchemeLength(path)) {
    URI whole(path);
    if (whole.IsEmpty()) return false;
    if (asFolder && !whole.IsDirectory()) whole.path_ += '/';
    *this = std::move(whole);
    return true;
  }
  std::string merged;
  if (path.starts_with('/')) {
    merged = path;
  } else {
    merged = path_.empty() ? (hasAuthority_ ? "/" : "") : path_;
    if (!merged.empty() && merged.back() != '/') merged += '/';
    merged += path;
  }
  std::optional<std::string> clean = RemoveDotSegments(merged);
  if (!clean) return false;
  if (asFolder && (clean->empty() || clean->back() != '/')) *clean += '/';
  path_ = std::move(*clean);
  query_.clear();
  fragment_.clear();
  return true;
}

bool URI::MakeAbsoluteURI(const URI& base) {
  if (!IsRelative()) return true;
  if (base.IsRelative()) return false;
  // Against a server address a backslash in a link separates, as browsers
  // read it; left as a name it would hide a ".." from the resolution.
  if (base.hasAuthority_) std::replace(path_.begin(), path_.end(), '\\', '/');
  std::string merged;
  if (path_.empty()) {
    merged = base.path_;
    if (query_.empty()) query_ = base.query_;
  } else if (path_.front() == '/') {
    merged = path_;
  } else {
    merged = FolderOf(base.path_);
    if (merged.empty() && base.hasAuthority_) merged.push_back('/');
    merged += path_;
  }
  std::optional<std::string> clean = RemoveDotSegments(merged);
  if (!clean) return false;
  disguised_ = disguised_ || base.disguised_;
  scheme_ = base.scheme_;
  hasAuthority_ = base.hasAuthority_;
  user_ = base.user_;
  password_ = base.password_;
  host_ = base.host_;
  port_ = base.port_;
  path_ = std::move(*clean);
  return true;
}

bool URI::MakeRelativeURI(const URI& base, bool allowParent) {
  if (IsRelative() || !SameServer(base) || disguised_ || base.disguised_) return false;
  // Compared in their clean forms: "/site/../x" does not lie under "/site/".
  const std::optional<std::string> path = SitePath(path_);
  const std::optional<std::string> basePath = SitePath(base.path_);
  if (!path || !basePath) return false;
  const std::string baseFolder = FolderOf(*basePath);
  std::string relative;
  if (path->starts_with(baseFolder)) {
    relative = path->substr(baseFolder.size());
  } else {
    if (!allowParent) return false;
    size_t common = 0;
    for (size_t i = 0; i < baseFolder.size() && i < path->size() && baseFolder[i] == (*path)[i]; ++i)
      if (baseFolder[i] == '/') common = i + 1;
    for (size_t i = common; i < baseFolder.size(); ++i)
      if (baseFolder[i] == '/') relative += "../";
    relative += path->substr(common);
  }
  if (relative.empty()) relative = "./";
  scheme_.clear();
  hasAuthority_ = false;
  user_.clear();
  password_.clear();
  host_.clear();
  port_ = 0;
  path_ = std::move(relative);
  return true;
}

bool URI::SameServer(const URI& other) const {
  if (scheme_ != other.scheme_ || host_ != other.host_) return false;
  int port = port_ ? port_ : DefaultPort(scheme_);
  int otherPort = other.port_ ? other.port_ : DefaultPort(other.scheme_);
  return port == otherPort;
}

int URI::GetRelation(const URI& other, bool ignoreCase) const {
  if (!SameServer(other) || disguised_ || other.disguised_) return 0;
  std::optional<std::string> minePath = SitePath(path_);
  std::optional<std::string> theirPath = SitePath(other.path_);
  if (!minePath || !theirPath) return 0;
  std::string mine = WithoutTrailingSlash(ignoreCase ? Lower(*minePath) : *minePath);
  std::string theirs = WithoutTrailingSlash(ignoreCase ? Lower(*theirPath) : *theirPath);
  if (mine == theirs) return 2;
  if (theirs.starts_with(mine + "/")) return 3;
  if (mine.starts_with(theirs + "/")) return 1;
  return 0;
}

std::optional<std::string> URI::SitePath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return RemoveDotSegments(slashed);
}

std::string URI::ToLocalPath() const {
  if (!IsRelative() && (!IsOfType("file") || (!host_.empty() && host_ != "localhost"))) return {};
  return NativeDrivePath(path_).value_or(path_);
}

URI URI::WithNativeDrivePath() const {
  if (!IsOfType("file") || (!host_.empty() && host_ != "localhost")) return *this;
  const std::optional<std::string> native = NativeDrivePath(path_);
  if (!native) return *this;
  URI local = *this;
  local.host_.clear();
  local.path_ = *native;
  return local;
}

URI URI::LocalPathToURI(std::string_view path) {
  URI uri;
  uri.scheme_ = "file";
  uri.hasAuthority_ = true;
  std::string absolute = path.starts_with('/') ? std::string(path) : std::filesystem::absolute(path).string();
  if (!path.empty() && path.back() == '/' && absolute.back() != '/') absolute += '/';
  uri.path_ = std::move(absolute);
  return uri;
}

bool URI::UnknownToURI(std::string_view text, URI& out, std::string_view defaultScheme) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return false;
  if (text.front() == '/') {
    out = LocalPathToURI(text);
    return true;
  }
  URI uri;
  if (SchemeLength(text)) {
    uri = URI(text);
    if (uri.IsEmpty() || (!uri.hasAuthority_ && uri.path_.empty())) return false;
  } else {
    std::string_view host = text.substr(0, text.find_first_of("/?#"));
    if (host.empty() || host.find_first_of(" \t\\") != std::string_view::npos) return false;
    uri = URI(std::string(defaultScheme) + "://" + std::string(text));
    if (uri.IsEmpty() || uri.host_.empty()) return false;
  }
  if (uri.hasAuthority_ && uri.path_.empty() && !uri.IsOfType("file")) uri.path_.push_back('/');
  out = std::move(uri);
  return true;
}

std::string URI::Escape(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool kept = c < 0x80 && c > 0x20 && c != '%' && c != '#' && c != '?' &&
                      (IsUnreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos);
    if (kept) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string URI::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace QVVerIR
