/*
 * Reads, writes and locates style sheet files. Reading settles the encoding from the bytes in a
 * fixed order and hands it back, so that writing can give the same form again; bytes that would
 * not survive the round trip are kept beside the text. Writing goes through a temporary file that
 * then replaces the old one. ResolveStyleSheetPath turns an address found in a page or sheet into
 * a file path, and returns an empty string for one that names no local file.
 */
#include "engine/css/sheets/style_sheet_file.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"

namespace {

// Accepts only well-formed UTF-8, as the answer decides how a file is decoded. Empty input and
// plain ASCII pass.
bool IsValidUtf8(const BYTE* bytes, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    const BYTE lead = bytes[i];
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      // The lead bytes C0 and C1 could only start overlong forms, and those from F5 up would
      // exceed U+10FFFF. Both fall through to the refusal below, as do stray continuation bytes.
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    // The sequence would run past the end of the data, so this must be checked before the
    // continuation bytes are read.
    if (i + static_cast<std::size_t>(extra) >= length) return false;
    for (int k = 1; k <= extra; ++k) {
      const BYTE next = bytes[i + static_cast<std::size_t>(k)];
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Catches what the lead byte alone does not show. E0 80 80 gives 0, an overlong form; ED A0 80
    // gives D800, a surrogate; F4 90 80 80 gives 110000, beyond the last code point.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

CString Decode(int codePage, const BYTE* bytes, int length) {
  if (codePage == 65001) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return CString(pl::FromUtf8(text));
  }
  CString text;
  DecodeToString(codePage, bytes, length, text);
  return text;
}

// The encoding a leading @charset names, when it reads the bytes and writes
// them back unchanged. A UTF-16 or UTF-32 name in bytes that are read as
// bytes means UTF-8.
bool CharsetRuleEncoding(const BYTE* bytes, int length, int& codePage, CString& text) {
  // When this function returns false the text may already have been filled. The caller assigns it
  // anew in the branch it takes next.
  if (!CssCharsetCodePage(bytes, length, codePage)) return false;
  if (codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001) codePage = 65001;
  if (codePage == 65001) {
    // Decoding would hide malformed bytes, so a wrong UTF-8 claim is turned down here and the
    // caller goes on to its other guesses.
    if (!IsValidUtf8(bytes, static_cast<std::size_t>(length))) return false;
    text = Decode(codePage, bytes, length);
    return true;
  }
  text = Decode(codePage, bytes, length);
  // Encodes the decoded text again and compares it with the input. A rule that names the wrong
  // code page often fails this, and the file is then not taken at its word.
  std::string again;
  StyleSheetEncoding ruleEncoding;
  ruleEncoding.codePage = codePage;
  return EncodeStyleSheetText(text, ruleEncoding, again) &&
         again == std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// %XX escapes as UTF-8 bytes.
std::u16string DecodePercentEscapes(std::u16string_view text) {
  // Escapes in a row are collected before decoding, because one character may take several:
  // "%C3%A9" is a single letter. A character that is not escaped ends the run.
  std::string bytes;
  std::u16string out;
  auto flush = [&]() {
    if (!bytes.empty()) out += pl::FromUtf8(bytes);
    bytes.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it is, so "50%.css" comes through
    // unchanged.
    if (text[i] == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      flush();
      out += text[i];
    }
  }
  flush();
  return out;
}

bool IsSlash(char16_t c) { return c == u'/' || c == u'\\'; }

// A scheme of two or more letters ("http:", "qvres:"); "C:" is a drive.
bool HasUrlScheme(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z') ||
          (i > 0 && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'+' || text[i] == u'-' || text[i] == u'.'))))
    ++i;
  // For "C:" the scan stops at 1, too short for a scheme. For "http:" it stops at 4, on the colon.
  return i >= 2 && i < text.size() && text[i] == u':';
}

bool IsFileScheme(std::u16string_view text) {
  constexpr std::u16string_view kScheme = u"file:";
  if (text.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
    if (c != kScheme[i]) return false;
  }
  return true;
}

bool IsDrivePath(std::u16string_view text) {
  return text.size() >= 2 && text[1] == u':' &&
         ((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z'));
}

// Joins a folder and a relative path with the folder's separator, folding
// "." and ".." segments (never above the folder's root).
std::u16string JoinPath(std::u16string_view folder, std::u16string_view relative) {
  // One backslash anywhere in the folder decides for backslashes. The relative part may use either
  // slash.
  const char16_t separator = folder.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
  std::size_t rootLength = 0;
  if (IsDrivePath(folder)) {
    rootLength = folder.size() > 2 && IsSlash(folder[2]) ? 3 : 2;
  } else if (!folder.empty() && IsSlash(folder[0])) {
    // Two leading slashes are both part of the root, so the result still starts with two.
    rootLength = folder.size() > 1 && IsSlash(folder[1]) ? 2 : 1;
  }
  std::vector<std::u16string> segments;
  auto addSegments = [&](std::u16string_view text) {
    std::size_t i = 0;
    while (i <= text.size()) {
      std::size_t end = i;
      while (end < text.size() && !IsSlash(text[end])) ++end;
      const std::u16string_view segment = text.substr(i, end - i);
      if (segment == u"..") {
        // With no segment left the ".." is simply dropped, which keeps the path from climbing
        // above the root.
        if (!segments.empty()) segments.pop_back();
      } else if (!segment.empty() && segment != u".") {
        segments.emplace_back(segment);
      }
      i = end + 1;
    }
  };
  addSegments(folder.substr(rootLength));
  addSegments(relative);
  std::u16string path(folder.substr(0, rootLength));
  for (char16_t& c : path) {
    if (IsSlash(c)) c = separator;
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) path += separator;
    path += segments[i];
  }
  return path;
}

// The slash at the end is kept. A bare file name has no folder and gives an empty view.
std::u16string_view FolderOf(std::u16string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsSlash(path[i - 1])) --i;
  return path.substr(0, i);
}

}  // namespace

// The stamp is reset first, so after a failure it does not hold values from an earlier file. A
// folder of that name counts as a failure.
bool GetStyleSheetFileStamp(const CString& path, StyleSheetStamp& stamp) {
  stamp = StyleSheetStamp();
  CFileStatus status;
  if (path.IsEmpty() || !CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) return false;
  stamp.time = static_cast<long long>(status.m_mtime.GetTime());
  stamp.size = static_cast<long long>(status.m_size);
  return true;
}

// The order is byte order mark, @charset rule, valid UTF-8, and last the caller's code page. That
// code page is therefore used only for bytes that are not UTF-8 and that nothing else explains.
bool ReadStyleSheetFile(const CString& path, int codePage, CString& text, StyleSheetEncoding* encoding) {
  text.Empty();
  std::vector<BYTE> bytes;
  try {
    CFile file;
    // Sharing is not denied, so the file can be read while another program has it open.
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const ULONGLONG length = file.GetLength();
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (length > static_cast<ULONGLONG>(kMaxStyleSheetFileBytes)) return false;
    bytes.resize(static_cast<std::size_t>(length));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return false;
  } catch (CException* error) {
    error->Delete();
    return false;
  }
  const int size = static_cast<int>(bytes.size());
  StyleSheetEncoding found;
  int markCodePage = 0;
  int ruleCodePage = 0;
  if (SniffByteOrderMark(bytes.data(), size, markCodePage)) {
    // The mark is left out of the text and remembered as a flag, from which the encoder puts it
    // back.
    const int skip = ByteOrderMarkLength(bytes.data(), size);
    found.codePage = markCodePage;
    found.byteOrderMark = true;
    text = Decode(markCodePage, bytes.data() + skip, size - skip);
  } else if (CharsetRuleEncoding(bytes.data(), size, ruleCodePage, text)) {
    found.codePage = ruleCodePage;
  } else if (IsValidUtf8(bytes.data(), bytes.size())) {
    text = Decode(65001, bytes.data(), size);
  } else {
    found.codePage = codePage;
    text = Decode(codePage, bytes.data(), size);
  }
  if (encoding) {
    std::string again;
    const std::string_view read(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Encodes the text with the encoding just found. If the bytes differ, both the bytes and the
    // text are kept, so that WriteStyleSheetFile can still write the unchanged sheet exactly.
    if (!EncodeStyleSheetText(text, found, again) || again != read) {
      found.keptBytes.assign(read);
      found.keptText.assign(text.View());
    }
    *encoding = std::move(found);
  }
  return true;
}

// Returns false when the text cannot be expressed in the encoding. The bytes may then already hold
// the mark, so callers must not use them after a failure.
bool EncodeStyleSheetText(const CString& text, const StyleSheetEncoding& encoding, std::string& bytes) {
  bytes.clear();
  if (encoding.byteOrderMark) {
    BYTE mark[4];
    const int length = WriteByteOrderMark(mark, sizeof mark, encoding.codePage);
    bytes.assign(reinterpret_cast<const char*>(mark), static_cast<std::size_t>(length));
  }
  if (encoding.codePage == 65001) {
    bytes += pl::ToUtf8(text.View());
    return true;
  }
  const int count = text.GetLength();
  // An empty text yields the mark alone, or nothing.
  if (count == 0) return true;
  std::vector<BYTE> buffer(static_cast<std::size_t>(EncodedBufferSize(encoding.codePage, count)));
  HRESULT result = S_OK;
  const int written = ConvertFromUnicode(encoding.codePage, text.View().data(), count, buffer.data(),
                                         static_cast<int>(buffer.size()), result, 0);
  if (FAILED(result) || written < 0) return false;
  // A character the code page has no form for comes back as another.
  if (Decode(encoding.codePage, buffer.data(), written) != text) return false;
  bytes.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written));
  return true;
}

// Returns true only once the new file stands in place of the old one. On a failure before that the
// old file is left as it was.
bool WriteStyleSheetFile(const CString& path, const CString& text, const StyleSheetEncoding& encoding) {
  std::string bytes;
  if (path.IsEmpty()) return false;
  if (!encoding.keptBytes.empty()) {
    // The original bytes stand only for the text they were read as. Any edit makes them useless,
    // and the encoding is known not to reproduce them, so the write is refused.
    if (text.View() != encoding.keptText) return false;
    bytes = encoding.keptBytes;
  } else if (!EncodeStyleSheetText(text, encoding, bytes)) {
    return false;
  }
  // Placed next to the target, so that the move stays within one folder.
  const CString temporary = path + u".new~";
  try {
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite)) return false;
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Closed inside the try block, as closing may report a write error, and before the move, which
    // needs the file to be released.
    file.Close();
  } catch (CException* error) {
    error->Delete();
    DeleteFile(temporary);
    return false;
  }
  if (MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFile(temporary);
  return false;
}

// An address is either a URL with a scheme, a drive path, a path from the site root or a path
// relative to the naming file, and it is tested in that order.
CString ResolveStyleSheetPath(const CString& basePath, const CString& address, const CString& siteRootFolder) {
  std::u16string_view text = address.View();
  while (!text.empty() &&
         (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\n' || text.front() == u'\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\n' || text.back() == u'\r'))
    text.remove_suffix(1);
  if (text.empty()) return CString();
  if (HasUrlScheme(text)) {
    // Other schemes such as "http:" name no local file. File URLs are converted as a whole,
    // without the cutting and decoding below.
    if (!IsFileScheme(text)) return CString();
    return CString(pl::FileURLToPath(text));
  }
  // Cut before the escapes are decoded, so "a.css?v=2" becomes "a.css" while a "%23" in a file
  // name survives as a number sign.
  const std::size_t cut = text.find_first_of(u"?#");
  if (cut != std::u16string_view::npos) text = text.substr(0, cut);
  const std::u16string decoded = DecodePercentEscapes(text);
  if (decoded.empty()) return CString();
  if (IsDrivePath(decoded)) {
    const std::size_t root = decoded.size() > 2 && IsSlash(decoded[2]) ? 3 : 2;
    // Joining the root with the rest folds "." and ".." here too. "C:a.css" has no slash after the
    // colon, so its root is the two characters "C:".
    return CString(JoinPath(std::u16string_view(decoded).substr(0, root), std::u16string_view(decoded).substr(root)));
  }
  if (IsSlash(decoded[0])) {
    if (decoded.size() > 1 && IsSlash(decoded[1])) return CString();  // a network address
    // Without a site root there is nothing to hang a path like "/css/a.css" on.
    if (siteRootFolder.IsEmpty()) return CString();
    return CString(JoinPath(siteRootFolder.View(), decoded));
  }
  const std::u16string_view folder = FolderOf(basePath.View());
  // The naming file has no folder, as with a page without a path, so a relative address cannot be
  // placed.
  if (folder.empty()) return CString();
  return CString(JoinPath(folder, decoded));
}
