/*
 * Turns a message box call into a button id. The setters store the log path, the hook, the
 * presenter and the framework handler in one mutex-guarded State, and MessageBoxW reads it to
 * choose who answers. AfxMessageBox tries the framework handler first and otherwise ends in
 * MessageBoxW. The log stays well-formed because each record overwrites the closing root tag and
 * writes it again behind itself.
 */
#include "platform/win/system/message_box.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"
#include "resources/afxres.h"

namespace pl {
namespace {

struct State {
  // Held for a whole append to the log as well, but released before a hook, presenter or handler
  // is called, since those may show boxes themselves.
  std::mutex mutex;
  MessageBoxHook hook;
  ScriptedMessageBoxes* scripted = nullptr;
  std::string log;  // native path of the automated-test log; empty when off
  AfxMessageBoxHandler afxHandler = nullptr;
  MessageBoxPresenter presenter = nullptr;
};

State& Boxes() {
  // Allocated once and not deleted, so a box shown while static objects are being destroyed still
  // finds a live mutex.
  static State* state = new State;
  return *state;
}

constexpr std::string_view kRootOpen = "<messages>\n";
constexpr std::string_view kRootClose = "</messages>\n";

// Two passes: UTF-16 units that XML cannot hold become U+FFFD, then the UTF-8 form is escaped byte
// by byte. That works because the bytes of a multi-byte sequence are all 0x80 or above and match
// none of the cases.
void AppendEscaped(std::string& out, std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool pair = IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    const bool lone = (IsHighSurrogate(c) && !pair) || IsLowSurrogate(c);
    // XML 1.0 cannot hold these even as references.
    if (lone || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
      clean += u'\uFFFD';
    } else {
      clean += c;
      // Takes the low half along with the high one; met on its own in the next round, it would
      // count as lone and be replaced.
      if (pair) clean += text[++i];
    }
  }
  for (char c : ToUtf8(clean)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A parser turns raw line breaks and tabs in an attribute into spaces; as references they
      // survive in the caption.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
}

std::string Record(const MessageBoxRequest& request) {
  std::string record = "<message caption=\"";
  AppendEscaped(record, request.caption);
  record += "\" type=\"" + std::to_string(request.type) + "\">";
  AppendEscaped(record, request.text);
  record += "</message>\n";
  return record;
}

// pwrite may take fewer bytes than asked, so view and offset advance together until nothing is
// left. A call interrupted by a signal is repeated, and a write of zero bytes counts as failure,
// which keeps the loop from spinning.
bool WriteAt(int fd, off_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

// Where the closing root tag of a log starts, or -1 when the log does not
// end with it.
off_t ClosingTagOffset(int fd, off_t size) {
  // The closing tag has 11 bytes, so up to 53 trailing blanks or line breaks are tolerated; with
  // more, the tag is not found.
  char tail[64];
  const off_t start = size > static_cast<off_t>(sizeof tail) ? size - static_cast<off_t>(sizeof tail) : 0;
  const ssize_t n = pread(fd, tail, static_cast<size_t>(size - start), start);
  if (n <= 0) return -1;
  std::string_view text(tail, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  constexpr std::string_view kClose = "</messages>";
  if (text.size() < kClose.size() || text.substr(text.size() - kClose.size()) != kClose) return -1;
  // For a 200-byte log ending in the tag and a newline, start is 136, 63 bytes remain after
  // trimming, and the tag starts at 136 + 63 - 11 = 188.
  return start + static_cast<off_t>(text.size() - kClose.size());
}

void AppendToLog(const std::string& path, const MessageBoxRequest& request) {
  // The second round runs only after a malformed log was renamed; open then creates a new file
  // under the old path.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "Quillory: cannot write the message log %s: %s\n", path.c_str(), std::strerror(errno));
      return;
    }
    // Covers measuring, reading and writing, so that processes sharing the log do not overwrite
    // each other's records. Closing the descriptor releases it.
    flock(fd, LOCK_EX);
    struct stat st;
    fstat(fd, &st);
    std::string bytes = Record(request);
    off_t at = 0;
    if (st.st_size == 0) {
      bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kRootOpen) + bytes;
    } else if ((at = ClosingTagOffset(fd, st.st_size)) < 0) {
      // Not a log this layer wrote: keep it and start a new one.
      char stamp[32];
      const time_t now = time(nullptr);
      struct tm local;
      localtime_r(&now, &local);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
      const std::string aside = path + ".bad-" + stamp;
      const bool moved = rename(path.c_str(), aside.c_str()) == 0;
      std::fprintf(stderr, "Quillory: the message log %s is not well-formed; %s\n", path.c_str(),
                   moved ? ("it was kept as " + aside).c_str() : "it could not be moved aside");
      close(fd);
      // A retry would meet the same file again, so the record is given up and the file left as it
      // is.
      if (!moved) return;
      continue;
    }
    bytes += kRootClose;
    // The new bytes start where the old closing tag did. Cutting the file at their end removes
    // trailing blanks of the old log that might reach further.
    if (!WriteAt(fd, at, bytes) || ftruncate(fd, at + static_cast<off_t>(bytes.size())) != 0) {
      std::fprintf(stderr, "Quillory: cannot write the message log %s: %s\n", path.c_str(), std::strerror(errno));
    }
    close(fd);
    return;
  }
}

}  // namespace

std::vector<int> MessageBoxButtons(UINT type) {
  std::vector<int> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: buttons = {IDOK}; break;
  }
  // Help comes last and counts as a button when the default is chosen by position.
  if (type & MB_HELP) buttons.push_back(IDHELP);
  return buttons;
}

int DefaultMessageBoxButton(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // MB_DEFBUTTON3 is 0x200, which shifts down to index 2: Cancel in a Yes/No/Cancel box. An index
  // past the last button falls back to the first.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

void SetMessageBoxHook(MessageBoxHook hook) {
  State& state = Boxes();
  std::lock_guard lock(state.mutex);
  state.hook = std::move(hook);
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  SetMessageBoxHook([this](const MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    if (answers_.empty()) return DefaultMessageBoxButton(request.type);
    const int answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  });
}

// Clears whatever hook is installed at this moment; one set before this object was created does
// not come back.
ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHook(nullptr); }

void ScriptedMessageBoxes::Answer(int button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

void SetAutomatedTestMode(const std::u16string& messagesXmlPath) {
  std::string native;
  if (!messagesXmlPath.empty() && ToNative(messagesXmlPath, PathLookup::kExisting, native) != ERROR_SUCCESS) {
    // A path that cannot be converted switches the mode off, just as an empty one does.
    native.clear();
  }
  State& state = Boxes();
  std::lock_guard lock(state.mutex);
  state.log = native;
}

bool IsAutomatedTestMode() {
  State& state = Boxes();
  std::lock_guard lock(state.mutex);
  return !state.log.empty();
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  State& state = Boxes();
  std::lock_guard lock(state.mutex);
  state.presenter = presenter;
}

void SetAfxMessageBoxHandler(AfxMessageBoxHandler handler) {
  State& state = Boxes();
  std::lock_guard lock(state.mutex);
  state.afxHandler = handler;
}

}  // namespace pl

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  // std::u16string cannot be built from a null pointer, so null text becomes empty here.
  pl::MessageBoxRequest request{hWnd, lpText ? lpText : u"", lpCaption ? lpCaption : u"Error", uType};
  pl::State& state = pl::Boxes();
  std::unique_lock lock(state.mutex);
  if (!state.log.empty()) {
    pl::AppendToLog(state.log, request);
    // OK is the answer even for a box without that button, such as MB_YESNO.
    return IDOK;
  }
  if (state.hook) {
    pl::MessageBoxHook hook = state.hook;
    lock.unlock();  // the hook may show further boxes
    return hook(request);
  }
  const pl::MessageBoxPresenter presenter = state.presenter;
  lock.unlock();
  if (presenter) {
    // An answer of 0 means the box was not shown, and control falls through to stderr and the
    // default button.
    if (const int answer = presenter(request)) return answer;
  }
  std::fprintf(stderr, "%s: %s\n", pl::ToUtf8(request.caption).c_str(), pl::ToUtf8(request.text).c_str());
  return pl::DefaultMessageBoxButton(uType);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // Copied in a block of its own: MessageBoxW locks the same non-recursive mutex and would
  // deadlock if this lock were still held.
  pl::AfxMessageBoxHandler handler;
  {
    pl::State& state = pl::Boxes();
    std::lock_guard lock(state.mutex);
    handler = state.afxHandler;
  }
  if (handler) return handler(lpszText, nType, nIDHelp);
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  return MessageBoxW(nullptr, lpszText, title.IsEmpty() ? nullptr : title.GetString(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
