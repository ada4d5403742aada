/*
 * Works out which file on disk an image source stands for and rewrites image files at a new size
 * with Qt. ResamplableImagePath decides what may be overwritten: it resolves the source against
 * the page's folder and compares it with the root twice, as URL and as native path, answering with
 * an empty string to refuse. The remaining functions take a path and check no folder, so a path
 * for ResampleImageFile has to come from there.
 */
#include "engine/edit/commands/image_resampling.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"

namespace {

QString ToQString(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

// The URL with "." and ".." segments resolved; false when ".." climbs above
// the URL's root.
bool ResolveDots(const CString& url, CString& out) {
  const int schemeEnd = url.Find(u":///");
  if (schemeEnd < 0) return false;
  const int pathStart = schemeEnd + 4;
  std::vector<CString> segments;
  int i = pathStart;
  // The <= allows a last pass at the very end, where a trailing slash yields an empty segment that
  // is dropped.
  while (i <= url.GetLength()) {
    int slash = url.Find(u'/', i);
    if (slash < 0) slash = url.GetLength();
    const CString segment = url.Mid(i, slash - i);
    if (segment == CString(u"..")) {
      if (segments.empty()) return false;
      segments.pop_back();
    } else if (!segment.IsEmpty() && segment != CString(u".")) {
      segments.push_back(segment);
    }
    i = slash + 1;
  }
  out = url.Left(pathStart);
  for (size_t s = 0; s < segments.size(); ++s) {
    if (s) out += u'/';
    out += segments[s];
  }
  return true;
}

}  // namespace

CString ResamplableImagePath(CorvelDoc& doc, const CString& src) {
  const CString& folder = doc.GetBaseURL();
  const CString& root = doc.GetSiteRootURL().IsEmpty() ? folder : doc.GetSiteRootURL();
  if (src.IsEmpty() || folder.IsEmpty() || root.IsEmpty()) return CString();
  // Another server, a scheme, a root-relative or a backslashed reference
  // names no file of the page's folder tree.
  if (src.Find(u':') >= 0 || src.Find(u'\\') >= 0 || src.GetAt(0) == u'/' || src.Find(u'?') >= 0 || src.Find(u'#') >= 0)
    return CString();
  CString joined = folder;
  if (joined.Right(1) != CString(u"/")) joined += u'/';
  joined += src;
  CString url;
  if (!ResolveDots(joined, url)) return CString();
  // The root goes through the same resolution, so both have one form.
  CString rootPrefix;
  if (!ResolveDots(root, rootPrefix)) return CString();
  // The result of ResolveDots has no slash at its end. Without this one a root "site" would also
  // match a sibling folder "site2".
  rootPrefix += u'/';
  if (url.GetLength() <= rootPrefix.GetLength() || url.Left(rootPrefix.GetLength()) != rootPrefix) return CString();
  // Escapes are decoded only now ("%2e%2e" is ".."): the native paths are
  // compared again.
  std::string nativeFile;
  std::string nativeRoot;
  if (pl::ToNative(pl::FileURLToPath(url.View()), pl::PathLookup::kLexical, nativeFile) != 0 ||
      pl::ToNative(pl::FileURLToPath(rootPrefix.View()), pl::PathLookup::kLexical, nativeRoot) != 0 ||
      nativeRoot.empty())
    return CString();
  if (nativeRoot.back() != '/') nativeRoot += '/';
  if (nativeFile.size() <= nativeRoot.size() || nativeFile.compare(0, nativeRoot.size(), nativeRoot) != 0 ||
      nativeFile.find("/../") != std::string::npos)
    return CString();
  return CString(pl::FromUtf8(nativeFile));
}

bool IsEditableImageFileType(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  if (dot < 0) return false;
  // The last extension counts, so "a.png.txt" is judged by ".txt" and refused.
  const CString extension = path.Mid(dot);
  for (const char16_t* editable : {u".jpg", u".jpeg", u".gif", u".png", u".jpe"})
    if (extension.CompareNoCase(editable) == 0) return true;
  return false;
}

bool ImageFileAcceptsResampling(const CString& path) {
  const QByteArray format = QImageReader::imageFormat(ToQString(path));
  // A GIF passes the extension check above but is refused here when Qt has no writer for it.
  return !format.isEmpty() && QImageWriter::supportedImageFormats().contains(format);
}

bool ImageFileSize(const CString& path, int* width, int* height) {
  QImageReader reader(ToQString(path));
  // Asks the reader for the size without loading the image; on failure both outputs are left
  // untouched.
  const QSize size = reader.size();
  if (!size.isValid()) return false;
  *width = size.width();
  *height = size.height();
  return true;
}

bool ResampleImageFile(const CString& path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const QString name = ToQString(path);
  // The format found in the file is used for loading and saving alike, so the file keeps it
  // whatever its extension says.
  const QByteArray format = QImageReader::imageFormat(name);
  QImage image;
  if (format.isEmpty() || !image.load(name, format.constData())) return false;
  const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed save leaves
  // the old image on disk.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!scaled.save(&file, format.constData())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
