// An address as the networking library takes it: scheme, authority (user,
// password, host, port), path, query and fragment. The path is kept decoded
// (UTF-8) and escaped only when the address is written out, so "#", "%" and
// non-ASCII letters in names survive every round trip. A URI without a
// scheme is relative and is resolved against a base (ChDir,
// MakeAbsoluteURI). The password is kept for connecting and never written
// by ToString.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QVVerIR {

class URI {
 public:
  URI() = default;
  // Parses escaped UTF-8 text; a malformed address (bad port, empty host
  // after "//" for a non-file scheme) leaves an empty URI.
  explicit URI(std::string_view text);

  bool IsEmpty() const { return scheme_.empty() && !hasAuthority_ && path_.empty(); }
  bool IsRelative() const { return scheme_.empty(); }
  bool IsOfType(std::string_view scheme) const;
  // "ends in /": the address names a folder.
  bool IsDirectory() const { return !path_.empty() && path_.back() == '/'; }

  // The escaped address without the password.
  std::string ToString() const;

  const std::string& GetScheme() const { return scheme_; }
  const std::string& GetUser() const { return user_; }
  const std::string& GetPassword() const { return password_; }
  const std::string& GetHost() const { return host_; }
  int GetPort() const { return port_; }  // 0: the scheme's default
  void SetUser(std::string_view user) { user_ = user; }
  void SetPassword(std::string_view password) { password_ = password; }
  // user@host:port, escaped, without the password.
  std::string GetAuthority() const;
  // Replaces user, host and port (and the password when the text has one);
  // false for a malformed authority, which leaves the address unchanged.
  bool SetAuthority(std::string_view authority);

  const std::string& GetPath() const { return path_; }  // decoded
  void SetPath(std::string_view path) { path_ = path; }
  const std::string& GetQuery() const { return query_; }  // as escaped
  void SetQuery(std::string_view query) { query_ = query; }
  const std::string& GetFragment() const { return fragment_; }
  void SetFragment(std::string_view fragment) { fragment_ = fragment; }
  // The last path segment (empty for a folder address) and its extension
  // after the last dot, without the dot.
  std::string GetFilename() const;
  std::string GetExtension() const;

  // Resolves a relative path (or a whole address) against this address;
  // the result names a folder when asFolder is set. False, leaving the
  // address unchanged, when ".." would climb above the root.
  bool ChDir(std::string_view path, bool asFolder);
  // Makes this relative address absolute against base; true on success
  // (also when it already was absolute).
  bool MakeAbsoluteURI(const URI& base);
  // Makes this address relative to the folder of base; with allowParent the
  // result may climb with "../", else this must lie under base. False when
  // scheme or authority differ.
  bool MakeRelativeURI(const URI& base, bool allowParent);
  // 0 unrelated, 1 this lies under other, 2 the same item, 3 other lies
  // inside this address. Scheme and host always compare without case; the
  // path does with ignoreCase. Paths compare in their SitePath form, so
  // "/site/../x" is not under "/site/"; a path that climbs out, or that
  // HasDisguisedSegment, relates to nothing.
  int GetRelation(const URI& other, bool ignoreCase = false) const;
  bool IsUnderDirectory(const URI& folder) const { return GetRelation(folder) == 1; }
  // The address as parsed spelled a path segment that decodes to "/", "\",
  // NUL, "." or ".." ("a%2F..", "%2e%2e"): no site serves it. Kept through
  // MakeAbsoluteURI, and by the address a link resolves against.
  bool HasDisguisedSegment() const { return disguised_; }

  // A decoded path as a site reads it: a backslash separates like "/", "." and ".."
  // segments are gone. Nothing when ".." climbs above its start or the
  // path holds NUL. Every mapping of an address into a site goes through
  // it, so no spelling of ".." reaches a server or a local folder.
  static std::optional<std::string> SitePath(std::string_view path);

  // "file" addresses and local paths (POSIX form). A path naming a drive
  // ("/C|/a", as the program writes local pages, or "/C:/a") is that
  // drive's native folder; an unmapped drive's is left as written.
  std::string ToLocalPath() const;
  // A "file" address whose path names a mapped drive, with the drive's
  // native path instead: the one form two spellings of a local file compare
  // in. Any other address as it is.
  URI WithNativeDrivePath() const;
  static URI LocalPathToURI(std::string_view path);
  // A typed address: a full address, a local path or "host/path" taking
  // defaultScheme. False for text that cannot be an address.
  static bool UnknownToURI(std::string_view text, URI& out, std::string_view defaultScheme = "http");

  // Percent-escapes everything but unreserved characters and the ones in
  // keep; "%" and "#" and every non-ASCII byte are always escaped.
  static std::string Escape(std::string_view text, std::string_view keep = "/");
  // Decodes %XX sequences; a malformed one is kept as it stands.
  static std::string Unescape(std::string_view text);

 private:
  bool SameServer(const URI& other) const;

  std::string scheme_;  // lower case
  bool hasAuthority_ = false;
  std::string user_;
  std::string password_;
  std::string host_;
  int port_ = 0;
  std::string path_;
  bool disguised_ = false;
  std::string query_;
  std::string fragment_;
};

}  // namespace QVVerIR
