/*
 * Turns typed text and page links into addresses the browser can load, and addresses into relative
 * paths for kept copies. The scheme tests decide the route: an address with a scheme of its own is
 * kept as such, others are completed. The functions hold no state between calls.
 */
#include "media/browser/browse_address.h"

#include <curl/curl.h>

#include <filesystem>
#include <string>

#include "foundation/urls/url_links.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "shell/controls/choosers/file_urls.h"

namespace {

bool HasScheme(const CString& address, const char16_t* scheme) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(scheme));
  return address.GetLength() >= length && address.Left(length).CompareNoCase(scheme) == 0;
}

// An address with a scheme of letters before its first ":" (a drive letter
// is none).
bool NamesScheme(const CString& address) {
  const int colon = address.Find(u':');
  // Below 2 covers a missing colon (-1), a leading one (0) and the drive letter of "C:" (1).
  if (colon < 2) return false;
  for (int i = 0; i < colon; ++i) {
    const char16_t c = address[i];
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' || c == u'-' || c == u'.')) return false;
  }
  return true;
}

// The URL as libcurl writes it back; unchanged when it does not parse.
CString Parsed(const CString& address) {
  CURLU* parts = curl_url();
  if (!parts) return address;
  char* written = nullptr;
  CString result = address;
  if (curl_url_set(parts, CURLUPART_URL, pl::ToUtf8(address.View()).c_str(),
                   CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_URL, &written, 0) == CURLUE_OK) {
    result = CString(pl::FromUtf8(written));
  }
  // The pointer is still null if either call failed, which curl_free accepts; both releases
  // therefore run on success and failure alike.
  curl_free(written);
  curl_url_cleanup(parts);
  return result;
}

}  // namespace

bool IsMailOrScriptAddress(const CString& address) {
  return HasScheme(address, u"mailto:") || HasScheme(address, u"javascript:");
}

CString NormalizeBrowseAddress(const CString& address) {
  CString url;
  AddressToURL(address, url);
  // Paths are converted before the scheme tests, so a typed folder path also passes through the
  // file branch and gets its closing slash.
  if (url.Left(1) == u"/") url = CString(pl::PathToFileURL(url.View()));
  if (IsMailOrScriptAddress(url) || HasScheme(url, u"about:") || url == u"http:///") return url;
  if (HasScheme(url, u"file:")) {
    std::string native;
    std::error_code error;
    // Only an existing directory gets the slash. ResolveLink cuts an address at its last slash, so
    // without it links would resolve against the parent folder. The error_code overload keeps a
    // failed lookup from throwing.
    if (url.Right(1) != u"/" && pl::ToNative(pl::FileURLToPath(url.View()), pl::PathLookup::kExisting, native) == 0 &&
        std::filesystem::is_directory(native, error))
      url += u"/";
    return url;
  }
  return Parsed(NamesScheme(url) ? url : u"http://" + url);
}

std::string CachePathOf(const CString& address) {
  std::string text = pl::ToUtf8(address.View());
  const size_t cut = text.find_first_of("?#");
  if (cut != std::string::npos) text.resize(cut);
  const size_t scheme = text.find("://");
  if (scheme != std::string::npos) text = text.substr(scheme + 3);
  std::string path;
  for (char c : text) path += c == ':' || c == '\\' ? '_' : c;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty() || path.back() == '/') path += "index.htm";
  if (path.find('/') == std::string::npos) path += "/index.htm";
  return path;
}

CString ResolveLink(const CString& address, const CString& link) {
  if (NamesScheme(link)) return link;
  const int slash = address.ReverseFind(u'/');
  const CString folder = slash >= 0 ? address.Left(slash) : address;
  const int hostStart = address.Find(u"://");
  const int hostEnd = hostStart >= 0 ? address.Find(u'/', hostStart + 3) : -1;
  // A file URL's root is its drive.
  const int driveEnd = HasScheme(address, u"file:") ? address.Find(u'|') : -1;
  const CString root = driveEnd >= 0 ? address.Left(driveEnd + 1) : hostEnd >= 0 ? address.Left(hostEnd) : CString();
  CString absolute;
  const int answer = MakeAbsoluteURL(folder, root.IsEmpty() ? nullptr : root.GetString(), link, absolute);
  return answer == kAbsoluteOtherScheme || absolute.IsEmpty() ? link : absolute;
}
