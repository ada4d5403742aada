/*
 * Offers the Win32 clipboard calls on top of Qt's clipboard. One shared state, guarded by a mutex,
 * records which thread has the clipboard open, what that thread has set so far and which global
 * memory blocks the clipboard owns. Formats are mapped to MIME types, and block contents are
 * converted on the way in and out. Data set after opening is gathered in a pending object, which
 * reads see first, and reaches Qt only when the clipboard is closed. Blocks live until the next
 * OpenClipboard.
 */
#include "platform/win/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/thread.h"
#include "platform/base/winerror.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/text/multibyte.h"
#include "platform/win/atom_table.h"

namespace {

constexpr char16_t kHtmlFormatName[] = u"HTML Format";
constexpr char kHtmlMime[] = "text/html";

struct State {
  std::mutex mutex;
  // Id of the thread that has the clipboard open, or 0 while it is closed.
  DWORD openedBy = 0;
  // Null means nothing was changed; an object without formats means the clipboard was emptied.
  std::unique_ptr<QMimeData> pending;  // what is set since opening
  std::vector<HGLOBAL> kept;           // blocks handed out or taken over
};

State& Clip() {
  // The state is not destroyed at exit, so late callers still find it whole.
  static State* state = new State;
  return *state;
}

// Handles given out by GetClipboardData are dead after this. The caller holds the mutex.
void FreeKept(State& state) {
  for (HGLOBAL block : state.kept) GlobalFree(block);
  state.kept.clear();
}

// The caller holds the mutex. Having the clipboard open belongs to a thread, so another thread of
// the same program is refused too.
bool OpenedHere(State& state) {
  if (state.openedBy == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

// Copies the block at its full GlobalSize. The text formats therefore look for their closing zero
// themselves.
QByteArray BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  QByteArray copy(bytes, static_cast<qsizetype>(GlobalSize(block)));
  GlobalUnlock(block);
  return copy;
}

HGLOBAL NewBlock(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

// Up to the first zero unit, or the whole block.
std::u16string WideText(const QByteArray& bytes) {
  // An odd last byte is dropped: five bytes give two units.
  std::u16string text(static_cast<size_t>(bytes.size()) / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

// Gives the MIME type that a format is stored under, or an empty string if it has none. Both text
// formats share one type, so setting either makes the other available too.
std::string MimeOf(UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) return "text/plain";
  if (format == CF_HDROP) return "text/uri-list";
  const std::u16string name = pl::UserAtomName(static_cast<ATOM>(format));
  // Registered formats start at 0xC000. A lower number other than the three handled above has no
  // MIME type here.
  if (format < 0xC000 || name.empty()) return {};
  if (QString::fromStdU16String(name).compare(QString::fromStdU16String(kHtmlFormatName), Qt::CaseInsensitive) == 0)
    return kHtmlMime;
  std::string mime = "application/x-quillory-";
  // Makes the name fit for a MIME type: capitals become small letters and anything but letters,
  // digits, dots and hyphens becomes a hyphen. My Format_1 ends up as my-format-1.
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

// Reads the decimal number after the first occurrence of the key and its colon. Leading zeros are
// fine, so 0000000105 gives 105. A missing key, a missing number or one too large for the type
// gives false.
bool ReadNumber(const std::string& block, const char* key, long long& value) {
  const std::string tag = std::string(key) + ":";
  const size_t at = block.find(tag);
  if (at == std::string::npos) return false;
  const char* start = block.data() + at + tag.size();
  const char* end = block.data() + block.size();
  while (start < end && *start == ' ') ++start;
  return std::from_chars(start, end, value).ec == std::errc();
}

// Unpacks a DROPFILES block: a header, then names that each end in a zero, with an empty name
// closing the list. A header that does not fit the block gives an empty list.
QList<QUrl> DroppedFiles(const QByteArray& bytes) {
  QList<QUrl> urls;
  DROPFILES header;
  if (static_cast<size_t>(bytes.size()) < sizeof header) return urls;
  std::memcpy(&header, bytes.data(), sizeof header);
  // The offset to the names must lie behind the header and within the block, or the copy below
  // would start at the wrong place.
  if (header.pFiles < sizeof header || header.pFiles > static_cast<DWORD>(bytes.size())) return urls;
  const QByteArray list = bytes.mid(header.pFiles);
  std::vector<std::u16string> names;
  if (header.fWide) {
    std::u16string all(static_cast<size_t>(list.size()) / 2, u'\0');
    std::memcpy(all.data(), list.data(), all.size() * 2);
    // For the units a, 0, b, 0, 0 the position goes from 0 to 2 to 4 and stops there with two
    // names. A last name without its zero runs to the end of the block.
    for (size_t at = 0; at < all.size() && all[at] != u'\0';) {
      const size_t end = std::min(all.find(u'\0', at), all.size());
      names.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  } else {
    for (qsizetype at = 0; at < list.size() && list[at] != '\0';) {
      qsizetype end = list.indexOf('\0', at);
      if (end < 0) end = list.size();
      const QByteArray name = list.mid(at, end - at);
      // Narrow names are in the ANSI code page and are widened, so that both kinds take the same
      // way below.
      const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
      std::u16string wide(static_cast<size_t>(length), u'\0');
      MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
      names.push_back(wide);
      at = end + 1;
    }
  }
  for (const std::u16string& name : names) {
    std::string native;
    // A name that cannot be turned into a native path is left out, so the result may be shorter
    // than the list or empty.
    if (pl::ToNative(name, pl::PathLookup::kLexical, native) == ERROR_SUCCESS)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(native)));
  }
  return urls;
}

// The reverse of DroppedFiles, always with wide names. Addresses that are not local files are
// skipped; if none is left, the result is empty and GetClipboardData returns null.
QByteArray DropFilesBlock(const QList<QUrl>& urls) {
  std::u16string list;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    list += pl::FromNative(url.toLocalFile().toStdString());
    list += u'\0';
  }
  if (list.empty()) return {};
  // A second zero after the last name closes the list.
  list += u'\0';
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  QByteArray block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(list.data()), static_cast<qsizetype>(list.size() * 2));
  return block;
}

// Html from another program may come as UTF-16 with a byte-order mark.
std::string HtmlAsUtf8(const QByteArray& bytes) {
  // FF FE marks little-endian UTF-16 and is not part of the text: FF FE 3C 00 gives a single <.
  // Without the mark the bytes are passed on as they are.
  if (bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
    std::u16string wide(static_cast<size_t>(bytes.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
    return QString::fromStdU16String(wide).toStdString();
  }
  return bytes.toStdString();
}

// The opening thread reads back its own changes before they are published. The result stays owned
// by the state or by Qt. The caller holds the mutex.
const QMimeData* Source(State& state) {
  if (state.pending) return state.pending.get();
  return QApplication::clipboard()->mimeData();
}

}  // namespace

// Takes a block in the HTML clipboard format apart. The four numbers in its header are byte
// offsets from the start of the block, so both parts are cut from the block and not from the text
// after the header.
bool HtmlFormatFragment(const std::string& block, std::string& html, std::string& fragment) {
  // The block may be longer than its text, which ends at the first zero.
  const size_t size = block.find('\0') == std::string::npos ? block.size() : block.find('\0');
  long long startHtml = 0, endHtml = 0, startFragment = 0, endFragment = 0;
  // The header runs up to the markup; numbers are not looked for inside it.
  const std::string header = block.substr(0, std::min(size, block.find('<')));
  if (!ReadNumber(header, "StartHTML", startHtml) || !ReadNumber(header, "EndHTML", endHtml) ||
      !ReadNumber(header, "StartFragment", startFragment) || !ReadNumber(header, "EndFragment", endFragment))
    return false;
  const long long total = static_cast<long long>(size);
  // The offsets must rise in this order and end within the text. That keeps the lengths below from
  // going negative, and an offset of -1 is refused.
  if (!(0 <= startHtml && startHtml <= startFragment && startFragment <= endFragment && endFragment <= endHtml &&
        endHtml <= total))
    return false;
  html = block.substr(static_cast<size_t>(startHtml), static_cast<size_t>(endHtml - startHtml));
  fragment = block.substr(static_cast<size_t>(startFragment), static_cast<size_t>(endFragment - startFragment));
  return true;
}

std::string MakeHtmlFormat(const std::string& html) {
  constexpr char kTemplate[] =
      "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  char header[160];
  // The numbers have a fixed width of ten digits, so a trial run with zeros gives the header's
  // final length, 105 bytes, before the offsets that depend on it are known. For eight bytes of
  // html StartHTML is 105 and EndHTML 113.
  const size_t headerSize = static_cast<size_t>(std::snprintf(header, sizeof header, kTemplate, size_t{0}, size_t{0},
                                                              size_t{0}, size_t{0}));
  constexpr std::string_view kStart = "<!--StartFragment-->";
  constexpr std::string_view kEnd = "<!--EndFragment-->";
  size_t fragmentStart = 0;
  size_t fragmentEnd = html.size();
  const size_t start = html.find(kStart);
  // The end marker counts only after the start marker. Unless both are found, the whole html is
  // the fragment.
  const size_t end = start == std::string::npos ? std::string::npos : html.find(kEnd, start + kStart.size());
  if (end != std::string::npos) {
    fragmentStart = start + kStart.size();
    fragmentEnd = end;
  }
  std::snprintf(header, sizeof header, kTemplate, headerSize, headerSize + html.size(), headerSize + fragmentStart,
                headerSize + fragmentEnd);
  return std::string(header, headerSize) + html;
}

BOOL OpenClipboard(HWND) {
  gdi::EnsureGuiApplication();
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  // The thread that has the clipboard open may open it again and keeps its pending data.
  if (state.openedBy != 0 && state.openedBy != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  state.openedBy = GetCurrentThreadId();
  // Blocks are freed here and not on closing, so a handle from GetClipboardData can still be read
  // after CloseClipboard, until the next opening.
  FreeKept(state);
  return TRUE;
}

BOOL CloseClipboard() {
  State& state = Clip();
  // The data is moved out under the lock and published after it. Qt may run handlers of its change
  // signal while the data is set, and one that called back into these functions would otherwise
  // wait forever on the mutex.
  std::unique_ptr<QMimeData> publish;
  {
    std::lock_guard lock(state.mutex);
    if (!OpenedHere(state)) return FALSE;
    state.openedBy = 0;
    publish = std::move(state.pending);
  }
  // The toolkit's clipboard takes the data over.
  if (publish) QApplication::clipboard()->setMimeData(publish.release());
  return TRUE;
}

BOOL EmptyClipboard() {
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  if (!OpenedHere(state)) return FALSE;
  // An object without formats, not null: reads now find nothing instead of falling back to Qt, and
  // closing publishes the emptiness.
  state.pending = std::make_unique<QMimeData>();
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  if (!OpenedHere(state)) return nullptr;
  const std::string mime = MimeOf(uFormat);
  HGLOBAL block = reinterpret_cast<HGLOBAL>(hMem);
  // A null handle, which in Win32 promises the data for later, is not accepted.
  if (mime.empty() || !block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QByteArray bytes = BlockBytes(block);
  // The new set is built beside the old one and swapped in at the end, so a refused block leaves
  // the pending data as it was. Nothing is taken from Qt's clipboard: even without EmptyClipboard,
  // closing replaces all of its content.
  auto data = std::make_unique<QMimeData>();
  if (state.pending) {
    for (const QString& format : state.pending->formats()) data->setData(format, state.pending->data(format));
  }
  if (uFormat == CF_UNICODETEXT) {
    data->setText(QString::fromStdU16String(WideText(bytes)));
  } else if (uFormat == CF_TEXT) {
    // The text ends at the first zero, or with the block if there is none.
    const int size = static_cast<int>(std::min<qsizetype>(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'), INT32_MAX));
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    data->setText(QString::fromStdU16String(wide));
  } else if (uFormat == CF_HDROP) {
    const QList<QUrl> urls = DroppedFiles(bytes);
    if (urls.isEmpty()) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    data->setUrls(urls);
  } else if (mime == kHtmlMime) {
    std::string html, fragment;
    if (!HtmlFormatFragment(bytes.toStdString(), html, fragment)) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    // The html is stored without its header. GetClipboardData builds a new one with fresh offsets.
    data->setData(kHtmlMime, QByteArray::fromStdString(html));
  } else {
    data->setData(QString::fromStdString(mime), bytes);
  }
  state.pending = std::move(data);
  // From here on the clipboard owns the block and the caller must not free it. After a failure
  // above it still belongs to the caller.
  state.kept.push_back(block);
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  if (!OpenedHere(state)) return nullptr;
  const QMimeData* data = Source(state);
  const std::string mime = MimeOf(uFormat);
  if (!data || mime.empty() || !data->hasFormat(QString::fromStdString(mime))) return nullptr;
  QByteArray block;
  if (uFormat == CF_UNICODETEXT) {
    const std::u16string text = data->text().toStdU16String();
    // The closing zero is counted in: two characters make six bytes.
    block = QByteArray(reinterpret_cast<const char*>(text.c_str()), static_cast<qsizetype>((text.size() + 1) * 2));
  } else if (uFormat == CF_TEXT) {
    const std::u16string text = data->text().toStdU16String();
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // The length leaves out the closing zero, so the array is one byte longer and already filled
    // with zeros.
    block = QByteArray(length + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), block.data(), length, nullptr, nullptr);
  } else if (uFormat == CF_HDROP) {
    block = DropFilesBlock(data->urls());
  } else if (mime == kHtmlMime) {
    const std::string made = MakeHtmlFormat(HtmlAsUtf8(data->data(kHtmlMime)));
    block = QByteArray(made.c_str(), static_cast<qsizetype>(made.size() + 1));
  } else {
    block = data->data(QString::fromStdString(mime));
  }
  // A format present without any bytes is treated like a missing one.
  if (block.isEmpty()) return nullptr;
  HGLOBAL handle = NewBlock(block.constData(), static_cast<size_t>(block.size()));
  // The clipboard keeps ownership of what it hands out. The caller copies the contents and does
  // not free the handle.
  if (handle) state.kept.push_back(handle);
  return handle;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // This may be asked without opening the clipboard first, so Qt's application has to be set up
  // here as well.
  gdi::EnsureGuiApplication();
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  const std::string mime = MimeOf(format);
  const QMimeData* data = Source(state);
  if (mime.empty() || !data || !data->hasFormat(QString::fromStdString(mime))) return FALSE;
  // A list of addresses may hold only web links, from which GetClipboardData could make no file
  // list. At least one local file is needed for the two to agree.
  if (format == CF_HDROP) {
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }) ? TRUE : FALSE;
  }
  return TRUE;
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
  // The atom itself is the format number, which lets MimeOf and GetClipboardFormatNameW find the
  // name again.
  const ATOM atom = lpszFormat ? pl::AddUserAtom(lpszFormat) : 0;
  if (atom == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return atom;
}

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
  const std::u16string name = format >= 0xC000 ? pl::UserAtomName(static_cast<ATOM>(format)) : std::u16string();
  if (name.empty() || !lpszFormatName || cchMaxCount <= 0) return 0;
  // One place is kept for the closing zero and a longer name is cut: with room for 5, HTML Format
  // gives HTML and a result of 4.
  const size_t count = std::min<size_t>(name.size(), static_cast<size_t>(cchMaxCount - 1));
  std::copy_n(name.begin(), count, lpszFormatName);
  lpszFormatName[count] = u'\0';
  return static_cast<int>(count);
}
