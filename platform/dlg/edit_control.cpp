// "Edit": single-line edits on QLineEdit, multi-line ones (ES_MULTILINE) on
// QPlainTextEdit. The window text is the edit's text, with "\r\n" line
// breaks; offsets (EM_GETSEL, EM_LINEINDEX, ...) count those two units as
// the system does. EN_UPDATE and EN_CHANGE follow each edit the user makes,
// and WM_SETTEXT of a single-line edit; a multi-line edit says nothing for
// WM_SETTEXT, like the system's. The widget composes input-method text
// itself; its window hears the composition begin, change and end, and the
// clipboard messages copy, cut, paste and clear as the system's edit does
// (a password edit never gives its text away).
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/win/input/imm.h"
#include "platform/win/paint/scroll_bar.h"

namespace pl {
namespace {

// Stands for no limit in practice, and still fits the int that limit_ is.
constexpr int kDefaultLimit = 0x7FFFFFFE;

// Toolkit text ("\n") and its offsets, from and to the window's ("\r\n").
std::u16string ToWindow(const QString& text) {
  std::u16string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    // "a\nb" becomes "a\r\nb", 3 units to 4. A paragraph separator, the toolkit's other mark for a
    // break, is treated the same.
    if (c == u'\n' || c == QChar::ParagraphSeparator) {
      out += u"\r\n";
    } else {
      out.push_back(c.unicode());
    }
  }
  return out;
}

// Drops a "\r" only when "\n" follows it, so "a\r\nb" becomes "a\nb" while a lone "\r" stays in
// the text.
QString ToToolkit(const std::u16string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.append(QChar(text[i]));
  }
  return out;
}

// Wraps one of two widgets, and a second copy of the text in window form is kept through
// StoreText. Offsets, line starts and the limit are worked out from that copy, so code that
// changes the widget must store the text again before it notifies anyone. Changes made on a
// program's behalf run under a QuietScope, which makes Edited do nothing; the code that opened the
// scope then stores and notifies itself where that is due.
class EditControl : public Control {
 public:
  using Control::Control;

 protected:
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }

  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override {
    const auto style = static_cast<DWORD>(create.style);
    const std::u16string text = create.lpszName ? create.lpszName : u"";
    StoreText(text);
    if (style & ES_MULTILINE) {
      auto* edit = new QPlainTextEdit(parent);
      edit->setFrameShape(QFrame::NoFrame);
      edit->setPlainText(ToToolkit(text));
      edit->setReadOnly((style & ES_READONLY) != 0);
      edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      edit->document()->setModified(false);
      // Connected after the initial text is in, since textChanged also fires for changes made by
      // code and would report the creation text as an edit.
      QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this] { Edited(); });
      return edit;
    }
    auto* edit = new QLineEdit(QString::fromStdU16String(text), parent);
    edit->setFrame(false);
    edit->setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    // The pattern also matches the empty text, so the field can be cleared. The edit is the
    // validator's parent and frees it.
    if (style & ES_NUMBER) edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    if (style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setModified(false);
    // textEdited fires for the user's edits and not for setText, so TextSet has to notify by
    // itself.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { Edited(); });
    return edit;
  }

  void Created() override {
    if (QPlainTextEdit* plain = Plain()) RouteFocus(plain);
  }
  // A multi-line edit gets its mouse events on the viewport, a child of the scroll area, and not
  // on the widget itself.
  bool RoutesMouse(const QObject* part) const override { return Plain() && part == Plain()->viewport(); }

  // A scroll request of the vertical scroll bar's kinds (SB_LINEUP, ...).
  void ScrollVertically(WPARAM request) {
    // A single-line edit has no scroll bar, and the request is then ignored.
    QScrollBar* bar = Plain() ? Plain()->verticalScrollBar() : nullptr;
    if (!bar) return;
    switch (LOWORD(request)) {
      case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
      case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
      case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
      case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
      case SB_THUMBPOSITION:
      // The position comes in the high word, so at most 65535 can be asked for. The bar keeps the
      // value within its own range.
      case SB_THUMBTRACK: bar->setValue(HIWORD(request)); break;
      case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
      case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
      default: break;
    }
  }

  // Line() and Plain() tell the two kinds apart: the one that does not match the widget answers
  // null, and callers take the other branch.
  QLineEdit* Line() const { return qobject_cast<QLineEdit*>(Widget()); }
  QPlainTextEdit* Plain() const { return qobject_cast<QPlainTextEdit*>(Widget()); }

  QString WidgetText() const { return Line() ? Line()->text() : Plain()->toPlainText(); }

  // The text is stored before the notifications, so a parent that reads the window text in its
  // EN_UPDATE or EN_CHANGE handler gets the new one.
  void Edited() {
    if (Quiet()) return;
    StoreText(ToWindow(WidgetText()));
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
  }

  void TextSet(const std::u16string& text) override {
    if (auto* line = Line()) {
      line->setText(ToToolkit(text));
      // Text set by the program does not count as the user's change, so EM_GETMODIFY answers 0
      // after it.
      line->setModified(false);
      Notify(EN_UPDATE);
      Notify(EN_CHANGE);
    } else if (auto* plain = Plain()) {
      plain->setPlainText(ToToolkit(text));
      plain->document()->setModified(false);
    }
  }

  // Window offsets and toolkit offsets.
  int ToToolkitOffset(int offset) const {
    const std::u16string text = Text();
    int out = 0;
    // Counts every unit but the "\r" of a "\r\n". In "a\r\nb" the window offset 3, before "b",
    // becomes 2; offset 2, inside the break, becomes 1 and so falls before the break.
    for (int i = 0; i < offset && i < static_cast<int>(text.size()); ++i) {
      if (!(text[static_cast<size_t>(i)] == u'\r' && i + 1 < static_cast<int>(text.size()) &&
            text[static_cast<size_t>(i) + 1] == u'\n')) {
        ++out;
      }
    }
    return out;
  }
  // The way back: each "\n" counts two, so in "a\nb" the toolkit offset 2 becomes 3.
  int ToWindowOffset(int offset) const {
    const QString text = WidgetText();
    int out = 0;
    for (int i = 0; i < offset && i < text.size(); ++i) out += text[i] == u'\n' ? 2 : 1;
    return out;
  }

  // Gives window offsets with start not above end. With nothing selected both are the caret.
  void Selection(int& start, int& end) const {
    if (auto* line = Line()) {
      start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
      end = line->hasSelectedText() ? static_cast<int>(line->selectionEnd()) : start;
    } else {
      const QTextCursor cursor = Plain()->textCursor();
      start = ToWindowOffset(cursor.selectionStart());
      end = ToWindowOffset(cursor.selectionEnd());
    }
  }

  // Takes window offsets. A negative end means the end of the text, so 0 and -1 select everything,
  // and offsets beyond the text are brought back to its length. The end may lie before the start:
  // the caret goes to the end passed, and the start is the anchor.
  void Select(int start, int end) {
    QuietScope quiet(*this);
    const int length = static_cast<int>(Text().size());
    if (start < 0) {  // takes the selection away, keeping the caret
      int s = 0, e = 0;
      Selection(s, e);
      start = end = e;
    }
    if (end < 0 || end > length) end = length;
    if (start > length) start = length;
    if (auto* line = Line()) {
      line->setSelection(start, end - start);
    } else {
      QTextCursor cursor = Plain()->textCursor();
      cursor.setPosition(ToToolkitOffset(start));
      cursor.setPosition(ToToolkitOffset(end), QTextCursor::KeepAnchor);
      Plain()->setTextCursor(cursor);
    }
  }

  // The window offset where a line starts, and the line lengths.
  std::vector<int> LineStarts() const {
    const std::u16string text = Text();
    std::vector<int> starts{0};
    if (!Multi()) return starts;
    // "ab\r\n\r\ncd" has breaks at 2 and 4 and gives the starts 0, 4 and 6. A single-line edit
    // always has the one line at 0.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == u'\r' && text[i + 1] == u'\n') starts.push_back(static_cast<int>(i + 2));
    }
    return starts;
  }
  // The next start less the two units of the break: in the example above the lengths are 2, 0 and
  // 8 - 6 = 2. The line must be an index into starts.
  int LineLength(const std::vector<int>& starts, size_t line) const {
    const int end = line + 1 < starts.size() ? starts[line + 1] - 2 : static_cast<int>(Text().size());
    return end - starts[line];
  }
  int LineOf(const std::vector<int>& starts, int offset) const {
    int line = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] <= offset) line = static_cast<int>(i);
    }
    return line;
  }

  // True means the message is dealt with and result holds the answer; false hands it on to the
  // common handling.
  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_VSCROLL:
        ScrollVertically(wParam);
        result = 0;
        return true;
      case EM_GETSEL: {
        int start = 0, end = 0;
        Selection(start, end);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The packed answer has 16 bits for each offset. In a longer text only the two pointers,
        // either of which may be null, give the full values.
        result = MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
        return true;
      }
      case EM_SETSEL:
        Select(static_cast<int>(wParam), static_cast<int>(lParam));
        result = 0;
        return true;
      case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        {
          // Without the quiet scope a multi-line edit would notify through textChanged here and
          // once more below. An empty or null text simply deletes the selection.
          QuietScope quiet(*this);
          if (auto* line = Line()) {
            line->insert(QString::fromStdU16String(text ? text : u""));
          } else {
            Plain()->insertPlainText(ToToolkit(text ? text : u""));
          }
        }
        StoreText(ToWindow(WidgetText()));
        Notify(EN_UPDATE);
        Notify(EN_CHANGE);
        result = 0;
        return true;
      }
      case EM_LIMITTEXT:
        // The text already there stays; only typing is held to the limit.
        limit_ = wParam == 0 ? kDefaultLimit : static_cast<int>(std::min<WPARAM>(wParam, kDefaultLimit));
        result = 0;
        return true;
      case EM_GETLIMITTEXT: result = limit_; return true;
      case EM_GETMODIFY: result = Line() ? Line()->isModified() : Plain()->document()->isModified(); return true;
      case EM_SETMODIFY:
        if (auto* line = Line()) {
          line->setModified(wParam != 0);
        } else {
          Plain()->document()->setModified(wParam != 0);
        }
        result = 0;
        return true;
      case EM_SETREADONLY: {
        const bool readOnly = wParam != 0;
        if (auto* line = Line()) {
          line->setReadOnly(readOnly);
        } else {
          Plain()->setReadOnly(readOnly);
        }
        // The style bit has to follow the widget, because the clipboard commands and the colour
        // message look at the style.
        const DWORD style = readOnly ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
        SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
        result = TRUE;
        return true;
      }
      case EM_SETPASSWORDCHAR:
        password_ = static_cast<char16_t>(wParam);
        // Zero shows the text again. Any other character only switches the widget to its password
        // display, which draws its own mark.
        if (auto* line = Line()) line->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
        result = 0;
        return true;
      case EM_GETPASSWORDCHAR: result = password_ ? password_ : (Style() & ES_PASSWORD ? u'*' : 0); return true;
      case EM_GETLINECOUNT: result = static_cast<LRESULT>(LineStarts().size()); return true;
      case EM_LINEINDEX: {
        const std::vector<int> starts = LineStarts();
        int line = static_cast<int>(wParam);
        // -1 asks for the line on which the selection starts, or the caret's when nothing is
        // selected.
        if (line == -1) {
          int s = 0, e = 0;
          Selection(s, e);
          line = LineOf(starts, s);
        }
        // A line number outside the text answers -1.
        result = line >= 0 && static_cast<size_t>(line) < starts.size() ? starts[static_cast<size_t>(line)] : -1;
        return true;
      }
      case EM_LINEFROMCHAR: {
        int offset = static_cast<int>(wParam);
        // A negative offset stands for the start of the selection, which Selection writes straight
        // into offset.
        if (offset < 0) {
          int e = 0;
          Selection(offset, e);
        }
        result = LineOf(LineStarts(), offset);
        return true;
      }
      case EM_LINELENGTH: {
        const std::vector<int> starts = LineStarts();
        // wParam is an offset into the text, not a line number, so the line is looked up first.
        result = LineLength(starts, static_cast<size_t>(LineOf(starts, static_cast<int>(wParam))));
        return true;
      }
      case EM_GETLINE: {
        const std::vector<int> starts = LineStarts();
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (wParam >= starts.size() || !buffer) {
          result = 0;
          return true;
        }
        // The caller passes the room in the buffer as its first word. It has to be read before the
        // copy overwrites it.
        const int capacity = *reinterpret_cast<const WORD*>(buffer);
        const int length = std::min(LineLength(starts, wParam), capacity);
        const std::u16string text = Text();
        std::copy_n(text.begin() + starts[wParam], length, buffer);  // not terminated, as the system's
        result = length;
        return true;
      }
      case EM_CANUNDO:
        result = Line() ? Line()->isUndoAvailable() : Plain()->document()->isUndoAvailable();
        return true;
      case EM_UNDO:
        if (auto* line = Line()) {
          line->undo();
        } else {
          Plain()->undo();
        }
        // Undo changes the widget's text, so the stored copy is renewed to keep offsets and window
        // text in step.
        StoreText(ToWindow(WidgetText()));
        result = TRUE;
        return true;
      case EM_EMPTYUNDOBUFFER:
        if (auto* plain = Plain()) plain->document()->clearUndoRedoStacks();
        result = 0;
        return true;
      case EM_SCROLLCARET:
        if (auto* plain = Plain()) plain->ensureCursorVisible();
        result = TRUE;
        return true;
      case WM_CHAR:
        // Characters below 0x20, such as backspace, pass even when the text is full; otherwise the
        // user could not delete anything by that key.
        if (wParam >= 0x20 && AtLimit()) {
          Notify(EN_MAXTEXT);
          result = 0;
          return true;
        }
        // Only the letters a to z and A to Z are converted, by the distance of 32 between them: 97
        // for "a" becomes 65 for "A". The changed character then takes the usual way in place of
        // the typed one.
        if (Style() & (ES_UPPERCASE | ES_LOWERCASE)) {
          auto c = static_cast<char16_t>(wParam);
          if (Style() & ES_UPPERCASE && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
          if (Style() & ES_LOWERCASE && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
          result = DefaultFor(WM_CHAR, c);
          return true;
        }
        return false;
      case WM_COPY:
      case WM_CUT:
      case WM_PASTE:
      case WM_CLEAR:
        ClipboardCommand(message);
        result = 0;
        return true;
      case WM_GETDLGCODE: {
        result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Enter is claimed only by a multi-line edit with ES_WANTRETURN. Otherwise the dialog
        // keeps it for its default button. lParam is null when the question is not about a
        // particular key.
        if (Multi() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (Style() & ES_WANTRETURN)) {
          result |= DLGC_WANTALLKEYS;
        }
        return true;
      }
      case WM_SETFOCUS:
        // The common handling comes first, so it has run by the time the parent hears EN_SETFOCUS.
        CallCommon(message, wParam, lParam);
        Notify(EN_SETFOCUS);
        result = 0;
        return true;
      case WM_KILLFOCUS:
        Notify(EN_KILLFOCUS);
        result = 0;
        return true;
      case WM_IME_CONTROL:
        if (wParam != IMC_FINISHCOMPOSITION) return false;
        // CPS_COMPLETE commits the open text; any other request to finish drops it.
        result = FinishComposition(lParam == CPS_COMPLETE);
        return true;
      default: return false;
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::InputMethod && watched == Widget()) {
      // The messages sent from TellComposition may run code that destroys this control. The event
      // then stops here, without touching a member again.
      const QPointer<Control> alive(this);
      TellComposition(*static_cast<QInputMethodEvent*>(event));
      if (!alive) return true;
    }
    return Control::eventFilter(watched, event);
  }

  // Turns one input-method event into window messages. A first preedit "ka" gives the start and a
  // GCS_COMPSTR; a later commit of "ka" gives a GCS_RESULTSTR and the end. An event with both
  // reports the result first and leaves the composition open. A commit with no preedit before it
  // still gets a start and an end around it.
  void TellComposition(const QInputMethodEvent& event) {
    const QString preedit = event.preeditString(), commit = event.commitString();
    if (!composing_ && preedit.isEmpty() && commit.isEmpty()) return;
    const HWND hwnd = Handle();
    if (!composing_) {
      composing_ = true;
      SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    preedit_ = preedit;
    if (!commit.isEmpty()) SendMessageW(hwnd, WM_IME_COMPOSITION, commit.back().unicode(), GCS_RESULTSTR);
    if (!preedit.isEmpty()) {
      SendMessageW(hwnd, WM_IME_COMPOSITION, preedit.back().unicode(), GCS_COMPSTR);
      return;
    }
    // Cleared before the message goes out, so a handler that asks to finish the composition finds
    // none open.
    composing_ = false;
    SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
  }

  // The widget ends the composition as the input method would, with the
  // open text committed or dropped; the input method then forgets it.
  BOOL FinishComposition(bool commit) {
    // With nothing being composed the request has already been met.
    if (!composing_) return TRUE;
    QInputMethodEvent event;
    // Without a commit string the event is empty, which still ends the composition:
    // TellComposition ignores an empty event only when none is open.
    if (commit) event.setCommitString(preedit_);
    QApplication::sendEvent(Widget(), &event);
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->reset();
    return TRUE;
  }

  void ClipboardCommand(UINT message) {
    // Judged by the echo mode, so it covers both ES_PASSWORD and a password character set later by
    // message.
    const bool secret = Line() && Line()->echoMode() != QLineEdit::Normal;
    if (message == WM_COPY) {
      if (secret) return;
      if (auto* line = Line()) {
        line->copy();
      } else {
        Plain()->copy();
      }
      return;
    }
    // Copying has returned above and so works in a read-only edit. A password edit refuses to cut
    // but can still be pasted into and cleared.
    if ((Style() & ES_READONLY) || (secret && message == WM_CUT)) return;
    {
      QuietScope quiet(*this);
      if (auto* line = Line()) {
        if (message == WM_CUT) line->cut();
        if (message == WM_PASTE) line->paste();
        if (message == WM_CLEAR) line->del();
      } else {
        if (message == WM_CUT) Plain()->cut();
        if (message == WM_PASTE) Plain()->paste();
        if (message == WM_CLEAR) Plain()->textCursor().removeSelectedText();
      }
    }
    // The stored text is still the old one, because the quiet scope kept Edited from renewing it.
    // Comparing the two keeps a command that changed nothing, such as a paste from an empty
    // clipboard, from notifying.
    const std::u16string before = Text();
    StoreText(ToWindow(WidgetText()));
    if (Text() == before) return;
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
  }

  // The selection does not count, since typing replaces it. With a limit of 5, "hello" takes no
  // further character, but with two of its letters selected 5 - 2 = 3 leaves room. A line break
  // counts as two.
  bool AtLimit() const {
    int start = 0, end = 0;
    Selection(start, end);
    return static_cast<int>(Text().size()) - (end - start) >= limit_;
  }

  // A read-only or disabled edit asks its parent for colours as a static control does.
  UINT ColorMessage() const override {
    return (Style() & ES_READONLY) || !IsWindowEnabled(Handle()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  }

 private:
  LRESULT DefaultFor(UINT message, WPARAM wParam) { return CallCommon(message, wParam, 0); }

  int limit_ = kDefaultLimit;
  // Set by EM_SETPASSWORDCHAR only; 0 while none was given, in which case the style decides the
  // answer to EM_GETPASSWORDCHAR.
  char16_t password_ = 0;
  bool composing_ = false;
  // The open text as last reported, kept so that FinishComposition can commit it.
  QString preedit_;
};

}  // namespace

WNDPROC EditProcedure() { return &Control::Procedure<EditControl>; }

}  // namespace pl
