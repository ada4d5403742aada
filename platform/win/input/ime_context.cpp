/*
 * Keeps one input context per window and turns the toolkit's input-method events into composition
 * messages. The messages are sent, not posted, so a handler reads the matching strings from the
 * context while it runs. Deliver opens, updates and closes a composition, and Notify ends one
 * early by feeding Deliver an event of its own. The other way round, positions set by the window
 * are stored and handed back when the toolkit queries the cursor rectangle. Contexts are made on
 * first need and stay in a shared map until ForgetInputContext.
 */
#include "platform/win/input/ime_context.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRect>
#include <QTextCharFormat>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/input/imm.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/windows/window.h"

namespace pl {
namespace {

class WidgetInputContext : public InputContext {
 public:
  explicit WidgetInputContext(HWND hwnd) : hwnd_(hwnd) {}

  std::u16string CompositionString() const override { return composition_; }
  std::u16string ResultString() const override { return result_; }
  std::vector<BYTE> CompositionAttributes() const override { return attributes_; }
  int CursorPosition() const override { return cursor_; }
  int DeltaStart() const override { return deltaStart_; }
  void SetCandidateWindow(const CANDIDATEFORM& form) override {
    candidate_ = form;
    UpdateInputMethod();
  }
  void SetCompositionWindow(const COMPOSITIONFORM& form) override {
    compositionWindow_ = form;
    UpdateInputMethod();
  }
  void SetCompositionFont(const LOGFONTW& font) override { font_ = font; }

  BOOL Notify(DWORD action, DWORD index, DWORD value) override {
    // The system names the composition action in the index; an action in
    // the value is taken too.
    if (index != 0) value = index;
    if (action != NI_COMPOSITIONSTR || (value != CPS_COMPLETE && value != CPS_CANCEL)) return FALSE;
    // A control whose widget composes itself finishes its own composition.
    if (!composing_) {
      SendMessageW(hwnd_, WM_IME_CONTROL, IMC_FINISHCOMPOSITION, value);
      return TRUE;
    }
    // The composition is finished here rather than by the input method, so
    // the messages come before this returns; the input method then forgets it.
    QInputMethodEvent event;
    // Completing commits the current composition as its own result; cancelling leaves the event
    // empty, which makes Deliver clear the text and close without a result.
    if (value == CPS_COMPLETE) event.setCommitString(QString::fromStdU16String(composition_));
    Deliver(event);
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->reset();
    return TRUE;
  }

  void Deliver(const QInputMethodEvent& event) {
    const std::u16string commit = event.commitString().toStdU16String();
    const std::u16string preedit = event.preeditString().toStdU16String();
    // An empty event with no composition open sends nothing, so no start and end pair appears
    // around it.
    if (!composing_ && (commit.empty() && preedit.empty())) return;
    if (!composing_) {
      composing_ = true;
      SendMessageW(hwnd_, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    // Saved before the commit branch clears it, because both the delta start and the check for an
    // emptied composition need the old text.
    const std::u16string previous = composition_;
    if (!commit.empty()) {
      result_ = commit;
      composition_.clear();
      attributes_.clear();
      cursor_ = 0;
      SendMessageW(hwnd_, WM_IME_COMPOSITION, commit.back(), GCS_RESULTSTR);
      // The result can be read only while the message above is being handled; later reads give an
      // empty string.
      result_.clear();
    }
    if (!preedit.empty()) {
      composition_ = preedit;
      ReadAttributes(event);
      // The delta start is the length of the common prefix: going from "abc" to "abd" gives 2, and
      // an empty previous text gives 0.
      const auto diverge = std::mismatch(previous.begin(), previous.end(), preedit.begin(), preedit.end());
      deltaStart_ = static_cast<int>(diverge.first - previous.begin());
      SendMessageW(hwnd_, WM_IME_COMPOSITION, preedit.back(),
                   GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS | GCS_DELTASTART);
      // Text still being composed keeps the composition open, even when the same event also
      // committed a part.
      return;
    }
    composition_.clear();
    attributes_.clear();
    cursor_ = 0;
    deltaStart_ = 0;
    // A composition emptied without a result is said so before it ends.
    if (commit.empty() && !previous.empty()) SendMessageW(hwnd_, WM_IME_COMPOSITION, 0, 0);
    // Cleared before the end message goes out, so a handler that calls Notify finds no composition
    // open here.
    composing_ = false;
    SendMessageW(hwnd_, WM_IME_ENDCOMPOSITION, 0, 0);
  }

  QVariant Query(Qt::InputMethodQuery query) const {
    switch (query) {
      case Qt::ImEnabled: return true;
      case Qt::ImCursorRectangle: {
        if (candidate_.dwStyle == CFS_EXCLUDE) {
          const RECT& r = candidate_.rcArea;
          return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        // A candidate form never set is all zero, which is CFS_DEFAULT, so the composition
        // window's position serves until the window places the candidates.
        const POINT p = candidate_.dwStyle != CFS_DEFAULT ? candidate_.ptCurrentPos : compositionWindow_.ptCurrentPos;
        return QRect(p.x, p.y, 1, 1);
      }
      case Qt::ImSurroundingText: return QString();
      case Qt::ImCursorPosition: return 0;
      default: return QVariant();
    }
  }

 private:
  // Characters in a range drawn with a background are the conversion target;
  // the toolkit does not say more than that.
  void ReadAttributes(const QInputMethodEvent& event) {
    // Everything starts as plain input with the cursor at the end; the event's attributes then
    // override these defaults.
    attributes_.assign(composition_.size(), ATTR_INPUT);
    cursor_ = static_cast<int>(composition_.size());
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
      if (a.type == QInputMethodEvent::Cursor) {
        cursor_ = std::clamp(a.start, 0, static_cast<int>(composition_.size()));
        continue;
      }
      if (a.type != QInputMethodEvent::TextFormat) continue;
      const QTextCharFormat format = a.value.value<QTextFormat>().toCharFormat();
      if (format.background().style() == Qt::NoBrush) continue;
      const int start = std::clamp(a.start, 0, static_cast<int>(composition_.size()));
      // Clamping keeps the fill inside the attributes: with 5 characters, start 3 and length 4 end
      // at 5, and a negative length gives an empty range.
      const int end = std::clamp(a.start + a.length, start, static_cast<int>(composition_.size()));
      std::fill(attributes_.begin() + start, attributes_.begin() + end, BYTE{ATTR_TARGET_CONVERTED});
    }
  }

  void UpdateInputMethod() {
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  }

  HWND hwnd_;
  bool composing_ = false;
  std::u16string composition_;
  std::u16string result_;
  std::vector<BYTE> attributes_;
  int cursor_ = 0;
  int deltaStart_ = 0;
  CANDIDATEFORM candidate_ = {};
  COMPOSITIONFORM compositionWindow_ = {};
  LOGFONTW font_ = {};
};

// The mutex guards the map only; the contexts themselves are used after it is released.
struct Contexts {
  std::mutex mutex;
  std::map<HWND, std::unique_ptr<WidgetInputContext>> byWindow;
};

Contexts& All() {
  // Never deleted, so the map stays usable while other static objects are destroyed at exit.
  static Contexts* contexts = new Contexts;
  return *contexts;
}

WidgetInputContext* ContextOf(HWND hwnd, bool create) {
  Contexts& all = All();
  std::lock_guard lock(all.mutex);
  auto it = all.byWindow.find(hwnd);
  if (it != all.byWindow.end()) return it->second.get();
  if (!create) return nullptr;
  // The map owns the context through a pointer, so its address holds while other windows are added
  // or removed.
  return all.byWindow.emplace(hwnd, std::make_unique<WidgetInputContext>(hwnd)).first->second.get();
}

// Only windows with a widget have an input context.
InputContext* Lookup(HWND hwnd) { return HasWidget(hwnd) ? ContextOf(hwnd, true) : nullptr; }

}  // namespace

void InstallInputContexts() { SetInputContextLookupIfNone(&Lookup); }

// Destroys the context, so a HIMC obtained for this window earlier must not be used afterwards.
void ForgetInputContext(HWND hwnd) {
  Contexts& all = All();
  std::lock_guard lock(all.mutex);
  all.byWindow.erase(hwnd);
}

void DeliverInputMethodEvent(HWND hwnd, const QInputMethodEvent& event) { ContextOf(hwnd, true)->Deliver(event); }

QVariant InputMethodQuery(HWND hwnd, Qt::InputMethodQuery query) {
  WidgetInputContext* context = ContextOf(hwnd, false);
  // A query does not create a context; a window without one still reports input as enabled.
  if (context) return context->Query(query);
  return query == Qt::ImEnabled ? QVariant(true) : QVariant();
}

}  // namespace pl
