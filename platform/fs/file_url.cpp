/*
 * Converts between program paths and "file:" URLs. Going out, a path is resolved and each name is
 * escaped byte by byte in its native UTF-8 form; coming in, FileURLToPath peels off scheme, query,
 * host and drive in that order before it decodes names. PathToFileURL keeps the drive form, while
 * PathToNativeFileURL writes the POSIX path. Input that cannot be converted gives an empty string
 * instead of an error.
 */
#include "platform/fs/file_url.h"

#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_path.h"
#include "platform/fs/win_path.h"

namespace pl {
namespace {

// "/", "%" and "|" are not kept, so inside a name they are escaped and cannot be taken for a
// separator, an escape or the drive bar.
bool KeptInURL(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@': return true;
    default: return false;
  }
}

void AppendEscaped(std::u16string& url, std::u16string_view windowsName) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  // Works on native bytes, not UTF-16 units: U+00E9 is the bytes C3 A9 and comes out as "%C3%A9",
  // one hex digit from each half of a byte.
  for (unsigned char c : WindowsNameToNative(windowsName)) {
    if (KeptInURL(c)) {
      url += static_cast<char16_t>(c);
    } else {
      url += u'%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
}

// One URL path component, unescaped, as a Windows name.
std::u16string DecodeName(std::u16string_view component) {
  // Decoded bytes are gathered before conversion, because one character may span several escapes,
  // as in "%C3%A9".
  std::string bytes;
  size_t plain = 0;  // start of the text not yet converted
  for (size_t i = 0; i < component.size(); ++i) {
    int hi = 0;
    int lo = 0;
    // A "%" without two hex digits after it stays as plain text, so "100%" decodes to itself.
    if (component[i] != u'%' || i + 2 >= component.size() || (hi = HexValue(component[i + 1])) < 0 ||
        (lo = HexValue(component[i + 2])) < 0) {
      continue;
    }
    // For "a%20b" this adds the pending "a" and then the byte 0x20; plain moves to index 4, and
    // "b" is added after the loop.
    bytes += ToUtf8(component.substr(plain, i - plain));
    bytes += static_cast<char>(hi * 16 + lo);
    i += 2;
    plain = i + 1;
  }
  bytes += ToUtf8(component.substr(plain));
  return NativeNameToWindows(bytes);
}

// Folds as the file system compares names, not ASCII letters only.
bool StartsWithNameNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && NamesEqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::u16string PathToFileURL(std::u16string_view path) {
  WinPath full;
  if (GetFullPath(path, full) != ERROR_SUCCESS) return {};
  std::u16string url = u"file://";
  if (full.root == WinPath::Root::kUnc) {
    AppendEscaped(url, full.server);
    url += u'/';
    AppendEscaped(url, full.share);
  } else {
    url += u'/';
    url += full.drive;
    url += u'|';
  }
  for (const std::u16string& part : full.parts) {
    url += u'/';
    AppendEscaped(url, part);
  }
  if (full.parts.empty() || full.trailingSeparator) url += u'/';
  return url;
}

std::u16string PathToNativeFileURL(std::u16string_view path) {
  std::string native;
  if (ToNative(path, PathLookup::kExisting, native) != ERROR_SUCCESS || native.empty() || native[0] != '/') return {};
  std::u16string url = u"file://";
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (unsigned char c : native) {
    if (c == '/' || KeptInURL(c)) {
      url += static_cast<char16_t>(c);
    } else {
      url += u'%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::u16string FileURLToPath(std::u16string_view url) {
  if (!StartsWithNameNoCase(url, u"file:")) return {};
  std::u16string_view rest = url.substr(5);
  // The query and fragment are cut before any decoding, so an escaped "%23" stays part of a name.
  size_t end = rest.find_first_of(u"?#");
  if (end != std::u16string_view::npos) rest = rest.substr(0, end);

  std::u16string host;
  if (rest.size() >= 2 && rest[0] == u'/' && rest[1] == u'/') {
    size_t slash = rest.find(u'/', 2);
    host = DecodeName(rest.substr(2, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - 2));
    rest = slash == std::u16string_view::npos ? std::u16string_view{} : rest.substr(slash);
    if (NamesEqualNoCase(host, u"localhost")) host.clear();
  }
  std::u16string path;
  if (!host.empty()) {
    // Only the server goes in here; the share and folders are still in rest and are added by the
    // loop at the end.
    path = u"\\\\" + host;
  } else {
    std::u16string_view drive = !rest.empty() && rest[0] == u'/' ? rest.substr(1) : rest;
    // Browsers hand the drive's bar back percent-encoded.
    size_t bar = 0;
    if (drive.size() >= 2 && (drive[1] == u'|' || drive[1] == u':'))
      bar = 1;
    else if (drive.size() >= 4 && NamesEqualNoCase(drive.substr(1, 3), u"%7C"))
      bar = 3;
    // bar is the index where the drive mark ends, 1 for "C|" and 3 for "C%7C". The mark must be
    // followed by a slash or nothing; otherwise the text is not read as a drive.
    if (bar && IsDriveLetter(drive[0]) && (drive.size() == bar + 1 || drive[bar + 1] == u'/')) {
      path = {drive[0], u':'};
      rest = drive.substr(bar + 1);
      if (rest.empty()) rest = u"/";
    } else if (rest.empty() || rest[0] != u'/') {
      return {};
    } else {
      // A POSIX path: its names are native names.
      std::string native;
      size_t i = 1;
      while (i <= rest.size()) {
        size_t slash = rest.find(u'/', i);
        if (slash == std::u16string_view::npos) slash = rest.size();
        native += '/';
        native += WindowsNameToNative(DecodeName(rest.substr(i, slash - i)));
        i = slash + 1;
      }
      std::u16string windows = FromNative(native);
      // Puts back the closing slash of a folder URL if the conversion from the native path did not
      // keep it.
      if (rest.back() == u'/' && !windows.empty() && windows.back() != u'\\') windows += u'\\';
      return windows;
    }
  }
  size_t i = 0;
  // i rests on a slash at each pass and the name after it is decoded. A final slash yields an
  // empty name and so a closing backslash.
  while (i < rest.size()) {
    size_t slash = rest.find(u'/', i + 1);
    if (slash == std::u16string_view::npos) slash = rest.size();
    path += u'\\';
    path += DecodeName(rest.substr(i + 1, slash - i - 1));
    i = slash;
  }
  return path;
}

}  // namespace pl
