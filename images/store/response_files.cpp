/*
 * Follows one picture through an outside editing session by way of a small text file. Reload
 * compares the file's stamp with the last one and, when it differs, ReadResponse parses the last
 * line and may close the session, record a new address or do both. A caller then checks
 * HasResponse and collects the move with TakeResult, which makes the new address current. Close
 * can come before TakeResult, since it leaves the addresses alone.
 */
#include "images/store/response_files.h"

#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "images/store/local_copies.h"
#include "images/store/store_addresses.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace {

// An editor writes one short line per answer; a response file larger than
// this is no answer and is not read into memory.
constexpr DWORD kLargestResponseFile = 64 * 1024;

// The last line of the text that is not blank, trimmed.
CString LastLine(const CString& text) {
  CString last;
  int start = 0;
  // Runs while start equals the length too, which covers an empty text and one ending in a line
  // break; start then becomes length + 1 and ends the loop.
  while (start <= text.GetLength()) {
    int end = text.Find(u'\n', start);
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    line.Trim();
    if (!line.IsEmpty()) last = line;
    start = end + 1;
  }
  return last;
}

// A response line: a first word, a status word and a double-quoted path.
// The count of parts read, as a scan with the format %ls %ls "%l[^"]"
// counts them.
int ParseResponseLine(const CString& line, CString& status, CString& path) {
  auto blank = [&line](int i) { return line[i] == u' ' || line[i] == u'\t'; };
  const int length = line.GetLength();
  int i = 0;
  auto word = [&](CString& out) {
    while (i < length && blank(i)) ++i;
    const int start = i;
    while (i < length && !blank(i)) ++i;
    out = line.Mid(start, i - start);
    return i > start;
  };
  CString first;
  if (!word(first)) return 0;
  // Each early return gives the parts read so far: the line kq cancel gives 2, and kq update
  // "a.gif" gives 3 with a.gif as the path.
  if (!word(status)) return 1;
  while (i < length && blank(i)) ++i;
  if (i >= length || line[i] != u'"') return 2;
  const int close = line.Find(u'"', i + 1);
  // A missing closing quote is accepted and the path runs to the end of the line; empty quotes
  // count as no path.
  const int end = close < 0 ? length : close;
  if (end == i + 1) return 2;
  path = line.Mid(i + 1, end - i - 1);
  return 3;
}

// Editors on this system name the saved file by its native path.
CString ResponsePathInProgramForm(const CString& path) {
  // A leading slash marks a native path; anything else is taken to be in program form already.
  if (path.IsEmpty() || path[0] != u'/') return path;
  return CString(pl::FromNative(pl::ToUtf8(path.View())).c_str());
}

CString PathOfAddress(const CString& address) {
  CString path;
  FileURLToPath(address, path);
  return path;
}

}  // namespace

CorvelResponseFile::CorvelResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath,
                                       const CString& key, const CString& htmlFile, int kind)
    : StoredURLObject(key, responsePath, kind), document_(document), htmlFile_(htmlFile) {
  URLObjectStoreHost& host = GetURLObjectStoreHost();
  page_ = host.AddressesOfPage(document);
  launchAddress_ = address.IsEmpty() ? CString() : AbsoluteAddress(page_.pageURL, page_.siteRootURL, address);
  currentAddress_ = launchAddress_;
  // Stamped at the start, so that an unforced Reload reads nothing until the editor changes the
  // file.
  responseStamp_.Read(responsePath);
  if (!htmlFile_.IsEmpty()) {
    host.AddTempFile(htmlFile_);
    ::SetFileAttributesW(htmlFile_, FILE_ATTRIBUTE_HIDDEN);
  }
  // The session's own reference, which Close releases.
  AddRef();
}

CorvelResponseFile::~CorvelResponseFile() {
  if (LocalFileExists(GetLocalPath())) ::DeleteFileW(GetLocalPath());
}

int CorvelResponseFile::Reload(int force) {
  FileStamp now;
  now.Read(GetLocalPath());
  if (!force && now == responseStamp_) return 1;
  ReadResponse();
  // The stamp was taken before the read, so a write that comes in between shows up as a change
  // next time. It is kept even when the read failed, so an unchanged file is not tried again
  // unless forced.
  responseStamp_ = now;
  return 0;
}

int CorvelResponseFile::GetSize(SIZE* size) {
  if (size) *size = {0, 0};
  return E_FAIL;
}

HRESULT CorvelResponseFile::ReservedOperation(DWORD_PTR) { return E_FAIL; }

HRESULT CorvelResponseFile::ReservedOperation(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) { return E_FAIL; }

BOOL CorvelResponseFile::Draw(CDC32*, const RECT&, const RECT&, BOOL) { return 1; }

BOOL CorvelResponseFile::DrawWithSmallFallback(CDC32*, const RECT&, const RECT&, BOOL) { return 1; }

BOOL CorvelResponseFile::DrawTiled(CDC32*, const RECT&, const RECT&, BOOL, BOOL) { return 1; }

BOOL CorvelResponseFile::DrawTiledWithSmallFallback(CDC32*, const RECT&, const RECT&, BOOL, BOOL) { return 1; }

void CorvelResponseFile::Load(int) {}

void CorvelResponseFile::Close() {
  // Keeps a second call from releasing a reference that is not the session's own.
  if (closed_) return;
  closed_ = true;
  if (!htmlFile_.IsEmpty()) {
    GetURLObjectStoreHost().RemoveTempFile(htmlFile_);
    htmlFile_.Empty();
  }
  Release();
}

void CorvelResponseFile::Cancel() {
  // After an update from old.gif to other.gif the launch address becomes the new one, so
  // TakeResult reports a move back; without an earlier update there is nothing to undo.
  if (launchAddress_ != currentAddress_) newAddress_ = launchAddress_;
  Close();
}

int CorvelResponseFile::ReadResponse() {
  if (!LocalFileExists(GetLocalPath())) {
    Close();
    return 0;
  }
  FileStamp stamp;
  if (!stamp.Read(GetLocalPath()) || stamp.size > kLargestResponseFile) return 0;
  CString text;
  if (!ReadTextFile(GetLocalPath(), text)) return 0;
  const CString line = LastLine(text);
  if (line.IsEmpty()) return 1;
  CString status, path;
  const int parts = ParseResponseLine(line, status, path);
  // Only the first letter of the status decides, so "cancel" and "Cancel" act alike.
  const char16_t letter = status.IsEmpty() ? u'\0' : status[0];
  if (parts == 3) {
    CString fileAddress;
    PathToFileURL(ResponsePathInProgramForm(path), fileAddress);
    const CString reported = AbsoluteAddress(page_.pageURL, page_.siteRootURL, fileAddress);
    switch (letter) {
      case u'C':
      case u'c':
      case u'E':
      case u'e': Cancel(); break;
      case u'D':
      case u'd':
      case u'U':
      case u'u': {
        const bool done = letter == u'D' || letter == u'd';
        // Reported under the address the page still uses, even when the picture was saved in place
        // and no move follows.
        if (done) GetURLObjectStoreHost().PictureAddressChanged(currentAddress_);
        if (reported.CompareNoCase(currentAddress_) != 0) newAddress_ = reported;
        if (done) Close();
        break;
      }
      default: break;
    }
  } else if (parts == 2 && (letter == u'C' || letter == u'c')) {
    // Without a path a cancel still counts, while an update, a done or an error is ignored.
    Cancel();
  }
  return 1;
}

CString CorvelResponseFile::GetEditedFilePath() const { return PathOfAddress(currentAddress_); }

FileMove CorvelResponseFile::TakeResult() {
  FileMove move{PathOfAddress(currentAddress_), PathOfAddress(newAddress_), page_.pageLocalURL, page_.siteRootURL};
  currentAddress_ = newAddress_;
  newAddress_.Empty();
  return move;
}

CorvelKQResponseFile::CorvelKQResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath,
                                           const CString& key, const CString& htmlFile)
    : CorvelResponseFile(document, address, responsePath, key, htmlFile, kUrlObjectKQResponse) {}

CorvelVyrelResponseFile::CorvelVyrelResponseFile(CorvelDoc* document, const CString& address,
                                                 const CString& responsePath, const CString& key,
                                                 const CString& htmlFile)
    : CorvelResponseFile(document, address, responsePath, key, htmlFile, kUrlObjectVyrelResponse) {}

int CorvelVyrelResponseFile::Reload(int force) {
  const int result = CorvelResponseFile::Reload(force);
  // 0 means that the file changed or the read was forced, so the movie is reloaded even after a
  // line with an unknown status.
  if (result == 0) GetURLObjectStoreHost().ReloadSelectedMovie(GetDocument());
  return result;
}
