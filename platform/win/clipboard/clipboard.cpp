/*
 * Emulates the Win32 clipboard on top of the toolkit's. One process-wide record, guarded by a
 * mutex, holds which thread has the clipboard open, the formats set so far and the memory blocks
 * it must free later. Between opening and closing, new formats gather in a pending set that reads
 * see in place of the toolkit's data, and closing publishes that set in one step. Two further
 * functions build and check the offset header of "HTML Format" text.
 */
#include "platform/win/clipboard/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/base/threads/thread.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/messages/atom_table.h"

namespace {

// Helpers that take a State expect the caller to hold its mutex. An openedBy of 0 means that no
// thread has the clipboard open.
struct State {
  std::mutex mutex;
  DWORD openedBy = 0;
  // Null, unlike an empty set, means that nothing was changed, so reads go to the toolkit and
  // closing publishes nothing.
  std::unique_ptr<QMimeData> pending;  // what is set since opening
  std::vector<HGLOBAL> kept;           // blocks handed out or taken over
};

// The object is never deleted, so code that runs while statics are destroyed at exit can still use
// it.
State& Clip() {
  static State* state = new State;
  return *state;
}

// Handles from the previous session become invalid here, both those read and those given to the
// clipboard.
void FreeKept(State& state) {
  for (HGLOBAL block : state.kept) GlobalFree(block);
  state.kept.clear();
}

bool OpenedHere(State& state) {
  if (state.openedBy == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

QByteArray BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  QByteArray copy(bytes, static_cast<qsizetype>(GlobalSize(block)));
  GlobalUnlock(block);
  return copy;
}

// Returns null only when the allocation fails. The caller owns the block until it is recorded in
// State::kept.
HGLOBAL NewBlock(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

// Takes the first place where the key and a colon stand. The number is read from there, and what
// follows its digits is ignored. Spaces are skipped by hand because std::from_chars does not
// accept them.
bool ReadNumber(const std::string& block, const char* key, long long& value) {
  const std::string tag = std::string(key) + ":";
  const size_t at = block.find(tag);
  if (at == std::string::npos) return false;
  const char* start = block.data() + at + tag.size();
  const char* end = block.data() + block.size();
  while (start < end && *start == ' ') ++start;
  return std::from_chars(start, end, value).ec == std::errc();
}

const QMimeData* Source(State& state) {
  if (state.pending) return state.pending.get();
  return QApplication::clipboard()->mimeData();
}

}  // namespace

// The text ends at the first zero byte, or at the block's end without one, and offsets are checked
// against that length. The two outputs are written only after the checks pass, so on false they
// keep their old values.
bool HtmlFormatFragment(const std::string& block, std::string& html, std::string& fragment) {
  const size_t size = block.find('\0') == std::string::npos ? block.size() : block.find('\0');
  long long startHtml = 0, endHtml = 0, startFragment = 0, endFragment = 0;
  // The header runs up to the markup; numbers are not looked for inside it.
  const std::string header = block.substr(0, std::min(size, block.find('<')));
  if (!ReadNumber(header, "StartHTML", startHtml) || !ReadNumber(header, "EndHTML", endHtml) ||
      !ReadNumber(header, "StartFragment", startFragment) || !ReadNumber(header, "EndFragment", endFragment))
    return false;
  const long long total = static_cast<long long>(size);
  // This order also keeps both substr calls below in range and their lengths from going negative.
  // With a size of 87, offsets 60, 55, 56, 50 fail because 60 is greater than 55.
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
  // A first pass with zeros measures the header, since the offsets must count the header itself.
  // Numbers are padded to ten digits, so the second pass has the same length, 105 bytes. An
  // unmarked page of 8 bytes then gets 105 and 113 for both pairs.
  const size_t headerSize =
      static_cast<size_t>(std::snprintf(header, sizeof header, kTemplate, size_t{0}, size_t{0}, size_t{0}, size_t{0}));
  constexpr std::string_view kStart = "<!--StartFragment-->";
  constexpr std::string_view kEnd = "<!--EndFragment-->";
  size_t fragmentStart = 0;
  size_t fragmentEnd = html.size();
  const size_t start = html.find(kStart);
  // The end mark counts only after the start mark; if either is missing, the whole page is the
  // fragment.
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
  // The same thread may open again. Opens are not counted, so a single close ends them all.
  if (state.openedBy != 0 && state.openedBy != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  state.openedBy = GetCurrentThreadId();
  FreeKept(state);
  return TRUE;
}

BOOL CloseClipboard() {
  State& state = Clip();
  // Published after the lock is released: setMimeData can emit dataChanged, and a slot calling
  // back into these functions would block on the mutex this thread still held.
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
  state.pending = std::make_unique<QMimeData>();
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  if (!OpenedHere(state)) return nullptr;
  HGLOBAL block = reinterpret_cast<HGLOBAL>(hMem);
  if (pl::MimeOfFormat(uFormat).empty() || !block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QByteArray bytes = BlockBytes(block);
  // The new format is added to a copy of the pending set, which replaces the old one only on
  // success, so a refused block leaves the earlier formats as they were.
  auto data = std::make_unique<QMimeData>();
  if (state.pending) {
    for (const QString& format : state.pending->formats()) data->setData(format, state.pending->data(format));
  }
  if (!pl::PutFormatBytes(*data, uFormat, bytes)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  state.pending = std::move(data);
  // Only now does the block change owner; after any null return the caller must still free it.
  state.kept.push_back(block);
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  if (!OpenedHere(state)) return nullptr;
  const QMimeData* data = Source(state);
  if (!data || !pl::HasFormat(*data, uFormat)) return nullptr;
  const QByteArray block = pl::FormatBytes(*data, uFormat);
  if (block.isEmpty()) return nullptr;
  HGLOBAL handle = NewBlock(block.constData(), static_cast<size_t>(block.size()));
  // Kept for freeing at the next open, so the caller must not free the handle or use it after
  // that.
  if (handle) state.kept.push_back(handle);
  return handle;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  gdi::EnsureGuiApplication();
  State& state = Clip();
  std::lock_guard lock(state.mutex);
  const QMimeData* data = Source(state);
  return data && pl::HasFormat(*data, format) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
  const ATOM atom = lpszFormat ? pl::AddUserAtom(lpszFormat) : 0;
  if (atom == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return atom;
}

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
  const std::u16string name = format >= 0xC000 ? pl::UserAtomName(static_cast<ATOM>(format)) : std::u16string();
  if (name.empty() || !lpszFormatName || cchMaxCount <= 0) return 0;
  // Leaves room for the ending zero: "HTML Format" with a cchMaxCount of 5 gives "HTML" and
  // returns 4.
  const size_t count = std::min<size_t>(name.size(), static_cast<size_t>(cchMaxCount - 1));
  std::copy_n(name.begin(), count, lpszFormatName);
  lpszFormatName[count] = u'\0';
  return static_cast<int>(count);
}
