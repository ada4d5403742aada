/*
 * Converts clipboard and drag data both ways between the blocks the program uses and the toolkit's
 * MIME entries. MimeOfName picks the entry for a format, and its empty answer makes the other
 * functions treat the format as unsupported. PutFormatBytes writes a block into the MIME data;
 * FormatBytes first asks HasFormat, then builds a block back, adding the terminators or headers
 * that the MIME form lacks. FormatsOf runs the same HasFormat test over the standard formats and
 * the registered atoms.
 */
#include "platform/win/clipboard/mime_formats.h"

#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"
#include "platform/text/multibyte.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/messages/atom_table.h"

namespace {

constexpr char16_t kHtmlFormatName[] = u"HTML Format";
constexpr char kHtmlMime[] = "text/html";

// Up to the first zero unit, or the whole block.
std::u16string WideText(const QByteArray& bytes) {
  // Halving drops an odd last byte: 5 bytes give 2 units. Without a zero unit, find answers npos
  // and substr keeps the whole text.
  std::u16string text(static_cast<size_t>(bytes.size()) / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

std::string MimeOfName(UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) return "text/plain";
  if (format == CF_HDROP) return "text/uri-list";
  const std::u16string name = pl::UserAtomName(static_cast<ATOM>(format));
  // Registered formats start at 0xC000, so a lower number not handled above has no MIME type,
  // whatever name the atom table gives.
  if (format < 0xC000 || name.empty()) return {};
  if (QString::fromStdU16String(name).compare(QString::fromStdU16String(kHtmlFormatName), Qt::CaseInsensitive) == 0)
    return kHtmlMime;
  std::string mime = "application/x-quillory-";
  // Lowers A to Z and turns other characters outside a-z, 0-9, dot and hyphen into a hyphen, which
  // keeps the type plain ASCII: "My Format_2" ends as "my-format-2".
  for (char16_t c : name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    if (c >= u'A' && c <= u'Z') {
      mime += static_cast<char>(c - u'A' + 'a');
    } else {
      mime += plain ? static_cast<char>(c) : '-';
    }
  }
  return mime;
}

QList<QUrl> DroppedFiles(const QByteArray& bytes) {
  QList<QUrl> urls;
  DROPFILES header;
  if (static_cast<size_t>(bytes.size()) < sizeof header) return urls;
  std::memcpy(&header, bytes.data(), sizeof header);
  // The list must start behind the header and within the block. An offset equal to the size passes
  // and yields no names.
  if (header.pFiles < sizeof header || header.pFiles > static_cast<DWORD>(bytes.size())) return urls;
  const QByteArray list = bytes.mid(header.pFiles);
  std::vector<std::u16string> names;
  if (header.fWide) {
    std::u16string all(static_cast<size_t>(list.size()) / 2, u'\0');
    std::memcpy(all.data(), list.data(), all.size() * 2);
    for (size_t at = 0; at < all.size() && all[at] != u'\0';) {
      const size_t end = std::min(all.find(u'\0', at), all.size());
      names.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  } else {
    // The same walk over single bytes. Each name is converted from the ANSI code page in two
    // calls, the first only measuring the wide length.
    for (qsizetype at = 0; at < list.size() && list[at] != '\0';) {
      qsizetype end = list.indexOf('\0', at);
      if (end < 0) end = list.size();
      const QByteArray name = list.mid(at, end - at);
      const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
      std::u16string wide(static_cast<size_t>(length), u'\0');
      MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
      names.push_back(wide);
      at = end + 1;
    }
  }
  for (const std::u16string& name : names) {
    std::string native;
    // A name that can't be turned into a native path is left out; the others are kept.
    if (pl::ToNative(name, pl::PathLookup::kLexical, native) == ERROR_SUCCESS)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(native)));
  }
  return urls;
}

QByteArray DropFilesBlock(const QList<QUrl>& urls) {
  std::u16string list;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    list += pl::FromNative(url.toLocalFile().toStdString());
    list += u'\0';
  }
  if (list.empty()) return {};
  // Each name already ends in a zero; this one more is the empty name that ends the list.
  list += u'\0';
  // The names start right behind the header and are wide; the point is 0,0, marked as in the
  // client area.
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  QByteArray block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(list.data()), static_cast<qsizetype>(list.size() * 2));
  return block;
}

// Html from another program may come as UTF-16 with a byte-order mark.
std::string HtmlAsUtf8(const QByteArray& bytes) {
  // The two bytes of the mark are left out of the text: 8 bytes give 3 units. Bytes without the
  // mark are passed on unchanged.
  if (bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
    std::u16string wide(static_cast<size_t>(bytes.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
    return QString::fromStdU16String(wide).toStdString();
  }
  return bytes.toStdString();
}

}  // namespace

namespace pl {

std::string MimeOfFormat(UINT format) { return MimeOfName(format); }

bool PutFormatBytes(QMimeData& data, UINT format, const QByteArray& bytes) {
  const std::string mime = MimeOfName(format);
  if (mime.empty()) return false;
  // Both text formats fill the same text/plain entry, so when both are put, the later one stands.
  if (format == CF_UNICODETEXT) {
    data.setText(QString::fromStdU16String(WideText(bytes)));
  } else if (format == CF_TEXT) {
    // The text ends at its first zero byte, or with the block when there is none; the cap keeps
    // the length within an int.
    const int size =
        static_cast<int>(std::min<qsizetype>(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'), INT32_MAX));
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    data.setText(QString::fromStdU16String(wide));
  } else if (format == CF_HDROP) {
    const QList<QUrl> urls = DroppedFiles(bytes);
    if (urls.isEmpty()) return false;
    data.setUrls(urls);
  } else if (mime == kHtmlMime) {
    std::string html, fragment;
    if (!HtmlFormatFragment(bytes.toStdString(), html, fragment)) return false;
    data.setData(kHtmlMime, QByteArray::fromStdString(html));
  } else {
    data.setData(QString::fromStdString(mime), bytes);
  }
  return true;
}

QByteArray FormatBytes(const QMimeData& data, UINT format) {
  if (!HasFormat(data, format)) return {};
  const std::string mime = MimeOfName(format);
  QByteArray block;
  if (format == CF_UNICODETEXT) {
    const std::u16string text = data.text().toStdU16String();
    // The + 1 takes the closing zero of c_str into the block: "ab" gives 6 bytes.
    block = QByteArray(reinterpret_cast<const char*>(text.c_str()), static_cast<qsizetype>((text.size() + 1) * 2));
  } else if (format == CF_TEXT) {
    const std::u16string text = data.text().toStdU16String();
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // The second call is told of length bytes only, so the extra byte stays zero and ends the
    // text.
    block = QByteArray(length + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), block.data(), length, nullptr, nullptr);
  } else if (format == CF_HDROP) {
    block = DropFilesBlock(data.urls());
  } else if (mime == kHtmlMime) {
    const std::string made = MakeHtmlFormat(HtmlAsUtf8(data.data(kHtmlMime)));
    block = QByteArray(made.c_str(), static_cast<qsizetype>(made.size() + 1));
  } else {
    block = data.data(QString::fromStdString(mime));
  }
  return block;
}

bool HasFormat(const QMimeData& data, UINT format) {
  const std::string mime = MimeOfName(format);
  if (mime.empty() || !data.hasFormat(QString::fromStdString(mime))) return false;
  if (format == CF_HDROP) {
    const QList<QUrl> urls = data.urls();
    // A URI list may hold nothing but web links, from which DropFilesBlock would make an empty
    // block, so one local file is required.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
  }
  return true;
}

std::vector<UINT> FormatsOf(const QMimeData& data) {
  std::vector<UINT> formats;
  // One text/plain entry answers for both text formats, so plain text is listed twice, the wide
  // form first.
  for (UINT format : {static_cast<UINT>(CF_UNICODETEXT), static_cast<UINT>(CF_TEXT), static_cast<UINT>(CF_HDROP)}) {
    if (HasFormat(data, format)) formats.push_back(format);
  }
  // Registered formats are atoms made one after another from 0xC000.
  for (UINT atom = 0xC000; atom <= 0xFFFF; ++atom) {
    if (UserAtomName(static_cast<ATOM>(atom)).empty()) break;
    if (HasFormat(data, atom)) formats.push_back(atom);
  }
  return formats;
}

}  // namespace pl
