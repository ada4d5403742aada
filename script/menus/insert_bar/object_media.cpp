// Sizes of inserted pictures and movies, read from the files they show.
#include <QByteArray>
#include <QFile>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"
#include "images/store/url_object_store.h"
#include "platform/fs/native_path.h"
#include "script/menus/insert_bar/object_insertion.h"

namespace {

bool IsMovieSource(CString source) {
  const int query = source.Find(u'?');
  if (query >= 0) source = source.Left(query);
  source.MakeLower();
  return source.Right(4) == u".swf" || source.Right(4) == u".swt";
}

bool IsServerMarkup(const CString& text) { return text.Find(u"<%") >= 0 || text.Find(u"<?") >= 0; }

// The movie an OBJECT plays: its "movie" or "src" parameter, else DATA.
CString MovieOfObject(Run* object) {
  for (Run* child = object->GetFirstChild(); child; child = child->NextRaw()) {
    if (child->tag != TAG_PARAM) continue;
    const CString name = child->GetAttribute(ATTR_NAME, u"", false);
    if (name.CompareNoCase(u"movie") == 0 || name.CompareNoCase(u"src") == 0) {
      return child->GetAttribute(ATTR_VALUE, u"", false);
    }
  }
  return object->GetAttribute(ATTR_DATA, u"", false);
}

void SetSize(Run* run, int width, int height) {
  CString text;
  text.Format(u"%d", width);
  run->SetAttribute(ATTR_WIDTH, text, nullptr);
  text.Format(u"%d", height);
  run->SetAttribute(ATTR_HEIGHT, text, nullptr);
}

void SetMovieSize(Run* run, CorvelDoc* document) {
  const CString source = run->tag == TAG_OBJECT ? MovieOfObject(run) : CString(run->GetAttribute(ATTR_SRC, u"", false));
  if (source.IsEmpty() || IsServerMarkup(source) || !IsMovieSource(source)) return;
  CString absolute;
  const CString& base = document->GetBaseURL();
  const CString& root = document->GetSiteRootURL();
  MakeAbsoluteURL(base.IsEmpty() ? nullptr : base.GetString(), root.IsEmpty() ? nullptr : root.GetString(), source,
                  absolute);
  CString path;
  URLToPath(absolute, path);
  int width = -1;
  int height = -1;
  if (path.IsEmpty() || !ReadSWFSize(path, width, height)) return;
  SetSize(run, width, height);
  if (run->tag != TAG_OBJECT) return;
  for (Run* child = run->GetFirstChild(); child; child = child->NextRaw()) {
    if (child->tag == TAG_EMBED) SetSize(child, width, height);
  }
}

// Reads n bits, most significant first, from the bytes at bit position at.
int Bits(const QByteArray& bytes, int& at, int n) {
  int value = 0;
  for (int i = 0; i < n; ++i, ++at) {
    const int byte = at / 8;
    if (byte >= bytes.size()) return -1;
    value = (value << 1) | ((static_cast<unsigned char>(bytes[byte]) >> (7 - at % 8)) & 1);
  }
  return value;
}

}  // namespace

bool ReadSWFSize(const CString& path, int& width, int& height) {
  width = height = -1;
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return false;
  QFile file(QString::fromStdString(native));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(8);
  if (head.size() < 8 || head.mid(1, 2) != "WS") return false;
  QByteArray body;
  if (head[0] == 'F') {
    body = file.read(32);
  } else if (head[0] == 'C') {
    // The rest is one zlib stream; the toolkit takes it behind a length.
    QByteArray packed = file.readAll();
    const quint32 length = 64;
    packed.prepend(static_cast<char>(length & 0xff));
    packed.prepend(static_cast<char>((length >> 8) & 0xff));
    packed.prepend(static_cast<char>((length >> 16) & 0xff));
    packed.prepend(static_cast<char>((length >> 24) & 0xff));
    body = qUncompress(packed);
  } else {
    return false;
  }
  int at = 0;
  const int n = Bits(body, at, 5);
  if (n <= 0) return false;
  const int xMin = Bits(body, at, n);
  const int xMax = Bits(body, at, n);
  const int yMin = Bits(body, at, n);
  const int yMax = Bits(body, at, n);
  if (xMin < 0 || xMax < 0 || yMin < 0 || yMax < 0) return false;
  // Twips, twenty to the pixel.
  width = (xMax - xMin) / 20;
  height = (yMax - yMin) / 20;
  return true;
}

void SetMediaSizeAttributes(Run* run, CorvelDoc* document) {
  if (!run || !run->IsTagged() || !document) return;
  if (run->tag == TAG_OBJECT || run->tag == TAG_EMBED) {
    SetMovieSize(run, document);
    return;
  }
  const bool imageInput =
      run->tag == TAG_INPUT && CString(run->GetAttribute(ATTR_TYPE, u"", false)).CompareNoCase(u"image") == 0;
  if (run->tag != TAG_IMG && !imageInput) return;
  const bool hasWidth = run->GetAttribute(ATTR_WIDTH, nullptr, false) != nullptr;
  const bool hasHeight = run->GetAttribute(ATTR_HEIGHT, nullptr, false) != nullptr;
  if (hasWidth && hasHeight) return;
  CorvelURLObjectStore* store = GetURLObjectStore();
  const CString source = run->GetAttribute(ATTR_SRC, u"", false);
  if (!store || source.IsEmpty() || IsServerMarkup(source)) return;
  SIZE size{-1, -1};
  store->GetImageDimensions(&size, document->GetBaseURL(), document->GetSiteRootURL(), source, false, false);
  CString text;
  if (!hasWidth && size.cx >= 1) {
    text.Format(u"%d", static_cast<int>(size.cx));
    run->SetAttribute(ATTR_WIDTH, text, nullptr);
  }
  if (!hasHeight && size.cy >= 1) {
    text.Format(u"%d", static_cast<int>(size.cy));
    run->SetAttribute(ATTR_HEIGHT, text, nullptr);
  }
}
