/*
 * Keeps a list of tools, each a whole window or a rectangle in one, and shows their tips through
 * the toolkit's QToolTip. A tip is prompted by the toolkit's tooltip event, caught by a watcher on
 * the window, by relayed mouse moves and a timer, or by a direct message such as tracking. Every
 * tip goes up through Show, which finds the text and sends TTN_SHOW, and comes down through Hide,
 * which sends TTN_POP. The shown and tracked tools are remembered as indexes into the list, so
 * removing a tool must renumber them.
 */
#include "platform/commctrl/tooltip.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"

namespace pl {

namespace {

// Separate ids on the control's own window, so the wait before a tip and the limit on its showing
// can be started and stopped independently.
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;

class TooltipControl;

// Watches a subclassed tool window's widget for the toolkit's tooltip event,
// for every tip control with tools on the window: one filter however many
// controls (a page of hundreds of tables gives the view as many), so that an
// ordinary event to the window costs one filter call, and each control gets
// its turn to show a tip rather than only the newest one.
class ToolWatcher : public QObject {
 public:
  // The window's watcher, made on its widget when the first control asks.
  static ToolWatcher* Of(HWND tool, QWidget* widget);
  // Does not look for duplicates; Watch keeps a control from being added twice for one window.
  void Add(TooltipControl* owner);
  // The watcher goes with its widget, or when the last control leaves.
  void Remove(TooltipControl* owner);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Compares addresses only, so it may be asked about a control that has already been destroyed.
  bool Watches(const TooltipControl* owner) const {
    return std::find(owners_.begin(), owners_.end(), owner) != owners_.end();
  }

  // The widget is the QObject parent, so the toolkit deletes the watcher along with it.
  ToolWatcher(HWND tool, QObject* parent) : QObject(parent), tool_(tool) {}

  HWND tool_;
  std::vector<TooltipControl*> owners_;  // newest first
};

class TooltipControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  // A watcher that went with its widget has left a null pointer here; the others must forget this
  // control, or their next event would call a destroyed object.
  ~TooltipControl() override {
    for (auto& watcher : watchers_)
      if (watcher) watcher->Remove(this);
  }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A point (client coordinates of the window) over a tool: shows its tip.
  bool ShowAt(HWND window, POINT client, QPoint screen);
  bool HasToolAt(HWND window, POINT client) const;
  void Hide();

 private:
  // The text has three forms: a string resource id, a request to the owner, or a stored copy.
  // Store sets at most one of them, and TextFor tests them in that order.
  struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::u16string text;
    bool callback = false;
    UINT stringId = 0;
    LPARAM lParam = 0;
  };
  Tool* Find(HWND hwnd, UINT_PTR id);
  Tool* FindInfo(const TTTOOLINFOW* info) { return info ? Find(info->hwnd, info->uId) : nullptr; }
  static bool Over(const Tool& tool, HWND window, POINT client);
  void Store(Tool& tool, const TTTOOLINFOW& info);
  void Describe(const Tool& tool, TTTOOLINFOW& info) const;
  std::u16string TextFor(Tool& tool);
  void Show(Tool& tool, QPoint screen);
  void Watch(HWND window);
  QString Wrapped(const std::u16string& text) const;

  // Held by value, so adding or removing a tool can invalidate pointers to the others; that is why
  // the state below keeps indexes.
  std::vector<Tool> tools_;
  bool active_ = true;
  // Zero or less means no wrapping.
  int maxWidth_ = -1;
  UINT delays_[4] = {0, 100, 5000, 500};  // by TTDT_
  int shown_ = -1;                        // index of the tool whose tip shows
  // Index of the tool the program tracks, or -1. While it is set, neither the auto-pop timer nor
  // TTM_ACTIVATE takes the tip down.
  int tracking_ = -1;
  // In screen coordinates.
  QPoint trackAt_;
  HWND relayWindow_ = nullptr;
  POINT relayPoint_{};
  // Guarded pointers, because a watcher may be deleted with its widget before this control goes.
  std::vector<QPointer<ToolWatcher>> watchers_;
  std::vector<HWND> watched_;
  std::u16string shownText_;
};

// An entry turns null when its watcher dies with the widget; the key stays until Of fills it
// again.
std::unordered_map<HWND, QPointer<ToolWatcher>>& WatchersByWindow() {
  static std::unordered_map<HWND, QPointer<ToolWatcher>> watchers;
  return watchers;
}

ToolWatcher* ToolWatcher::Of(HWND tool, QWidget* widget) {
  QPointer<ToolWatcher>& watcher = WatchersByWindow()[tool];
  // The parent check matters when a window has been given another widget: the old watcher filters
  // the old widget's events, so a new one is made.
  if (watcher && watcher->parent() == widget) return watcher.data();
  watcher = new ToolWatcher(tool, widget);
  widget->installEventFilter(watcher.data());
  return watcher.data();
}

void ToolWatcher::Add(TooltipControl* owner) { owners_.insert(owners_.begin(), owner); }

void ToolWatcher::Remove(TooltipControl* owner) {
  owners_.erase(std::remove(owners_.begin(), owners_.end(), owner), owners_.end());
  if (!owners_.empty()) return;
  auto& watchers = WatchersByWindow();
  // The map may already name a newer watcher for the same window, and that entry must stay.
  if (auto found = watchers.find(tool_); found != watchers.end() && found->second == this) watchers.erase(found);
  // It may be in the middle of its own filter call.
  deleteLater();
}

bool ToolWatcher::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    POINT client{help->pos().x(), help->pos().y()};
    // The widget's coordinates include the window's non-client area.
    POINT origin{0, 0};
    ClientToScreen(tool_, &origin);
    RECT window{};
    GetWindowRect(tool_, &window);
    // Example: with the window's left edge at 100 and its client area starting at 108, the border
    // is 8 wide, so widget x 20 becomes client x 12.
    client.x -= origin.x - window.left;
    client.y -= origin.y - window.top;
    // The control with a tool under the point shows its tip, after the
    // others have taken theirs down. Hiding tells a tip's owner, which may
    // drop its controls: the turn is taken over a copy.
    const std::vector<TooltipControl*> owners = owners_;
    TooltipControl* target = nullptr;
    // The list runs newest first, so where tools of several controls overlap, the newest control
    // wins.
    for (TooltipControl* owner : owners) {
      if (owner->HasToolAt(tool_, client)) {
        target = owner;
        break;
      }
    }
    // Membership is tested before each call because an earlier Hide may have destroyed a control
    // that is still in the copy.
    for (TooltipControl* owner : owners)
      if (owner != target && Watches(owner)) owner->Hide();
    if (target && Watches(target) && !target->ShowAt(tool_, client, help->globalPos())) target->Hide();
    // Consumes the event, so the widget does not go on to handle its own tooltip. Leave and button
    // presses below are only observed and pass on.
    return true;
  }
  if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) {
    const std::vector<TooltipControl*> owners = owners_;
    for (TooltipControl* owner : owners)
      if (Watches(owner)) owner->Hide();
  }
  return false;
}

// A tool is identified by window and id together, so the same id under two windows names two
// tools. The pointer holds only until the list changes.
TooltipControl::Tool* TooltipControl::Find(HWND hwnd, UINT_PTR id) {
  for (Tool& tool : tools_) {
    if (tool.hwnd == hwnd && tool.id == id) return &tool;
  }
  return nullptr;
}

bool TooltipControl::Over(const Tool& tool, HWND window, POINT client) {
  // For a whole-window tool the id is the window handle, and the point and rectangle play no part.
  if (tool.flags & TTF_IDISHWND) return reinterpret_cast<HWND>(tool.id) == window;
  if (tool.hwnd != window) return false;
  // Right and bottom are exclusive: a rectangle from 10 to 20 covers 10 to 19, so adjoining tools
  // don't both claim an edge.
  return client.x >= tool.rect.left && client.x < tool.rect.right && client.y >= tool.rect.top &&
         client.y < tool.rect.bottom;
}

void TooltipControl::Store(Tool& tool, const TTTOOLINFOW& info) {
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.instance = info.hinst;
  tool.lParam = info.lParam;
  tool.callback = info.lpszText == LPSTR_TEXTCALLBACKW;
  tool.stringId = 0;
  tool.text.clear();
  // A pointer value up to 0xFFFF is a string resource id, not an address: a value of 42 is stored
  // as stringId 42 and must not be read as text.
  if (!tool.callback && info.lpszText && reinterpret_cast<ULONG_PTR>(info.lpszText) <= 0xFFFF) {
    tool.stringId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
  } else if (!tool.callback) {
    tool.text = TextOf(info.lpszText);
  }
}

// The text pointer works both ways: the caller sets it to a buffer, or to null to get no text, and
// a callback tool has it replaced by the callback marker.
void TooltipControl::Describe(const Tool& tool, TTTOOLINFOW& info) const {
  info.uFlags = tool.flags;
  info.hwnd = tool.hwnd;
  info.uId = tool.id;
  info.rect = tool.rect;
  info.hinst = tool.instance;
  info.lParam = tool.lParam;
  if (tool.callback) {
    info.lpszText = LPSTR_TEXTCALLBACKW;
  } else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW &&
             reinterpret_cast<ULONG_PTR>(info.lpszText) > 0xFFFF) {
    // The caller's buffer; tool texts are at most 80 units in this record.
    CopyText(tool.text, info.lpszText, 80);
  }
}

std::u16string TooltipControl::TextFor(Tool& tool) {
  if (tool.stringId) {
    LPCWSTR text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource's own text instead of
    // copying it. That text need not end in a zero, so the returned length bounds the copy.
    const int length = LoadStringW(tool.instance, tool.stringId, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
  }
  if (!tool.callback) return tool.text;
  // The owner is asked each time, so its text may differ from one showing to the next. It can
  // answer with a pointer, a resource id or the built-in buffer; the record starts zeroed, so no
  // answer gives an empty text and no tip.
  NMTTDISPINFOW info{};
  info.uFlags = tool.flags;
  info.lParam = tool.lParam;
  info.hdr.hwndFrom = Hwnd();
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  if (info.lpszText && reinterpret_cast<ULONG_PTR>(info.lpszText) <= 0xFFFF) {
    LPCWSTR text = nullptr;
    const int length = LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)),
                                   reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
  }
  if (info.lpszText) return TextOf(info.lpszText);
  // The owner may have filled all 80 units without a terminator.
  info.szText[79] = 0;
  return std::u16string(info.szText);
}

QString TooltipControl::Wrapped(const std::u16string& text) const {
  QString out = QString::fromStdU16String(text);
  // Otherwise the split at line feeds would leave a carriage return at each line's end.
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (maxWidth_ <= 0) return out;
  // With a maximum width, lines break at spaces to stay within it.
  const QFontMetrics metrics(QToolTip::font());
  QStringList lines;
  for (const QString& paragraph : out.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // With a limit of 100, a space of 5 and words 60, 30 and 40 wide, the first two make 95 and
      // stay together; the third would make 140 and starts a new line. A word wider than the limit
      // gets a line to itself, and the empty-line test avoids a blank line before it.
      if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > maxWidth_) {
        lines << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    // Runs for an empty paragraph too, so blank lines in the text survive.
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

// The tool must be an element of tools_, since its index is worked out from its address. A tracked
// tool shows even while the control is inactive; an empty text takes down whatever tip is up.
void TooltipControl::Show(Tool& tool, QPoint screen) {
  if (!active_ && !(tool.flags & TTF_TRACK)) return;
  const std::u16string text = TextFor(tool);
  if (text.empty()) {
    Hide();
    return;
  }
  shown_ = static_cast<int>(&tool - tools_.data());
  shownText_ = text;
  NMHDR head{};
  head.hwndFrom = Hwnd();
  head.idFrom = tool.id;
  head.code = TTN_SHOW;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&head));
  QToolTip::showText(screen, Wrapped(text), WidgetOf(tool.hwnd));
  // Setting the timer again restarts it, so a refreshed tip gets its full time. A tracked tip has
  // no limit and stays until the program ends it.
  if (!(tool.flags & TTF_TRACK)) SetTimer(Hwnd(), kAutoPopTimer, delays_[TTDT_AUTOPOP], nullptr);
}

void TooltipControl::Hide() {
  KillTimer(Hwnd(), kAutoPopTimer);
  if (shown_ < 0) return;
  // The copy and the cleared index come before TTN_POP because the owner may delete tools or ask
  // to hide again while handling it; a nested Hide then finds nothing shown, and the notice goes
  // out once.
  const Tool tool = tools_[static_cast<size_t>(shown_)];
  shown_ = -1;
  QToolTip::hideText();
  NMHDR head{};
  head.hwndFrom = Hwnd();
  head.idFrom = tool.id;
  head.code = TTN_POP;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&head));
}

// Only looks: no text is fetched and no owner is told. Tracked tools are left out because the
// program, not the pointer, decides when they show.
bool TooltipControl::HasToolAt(HWND window, POINT client) const {
  return std::any_of(tools_.begin(), tools_.end(),
                     [&](const Tool& tool) { return !(tool.flags & TTF_TRACK) && Over(tool, window, client); });
}

// The first tool under the point decides, in the order of adding; if its text is empty, later
// overlapping tools are not tried.
bool TooltipControl::ShowAt(HWND window, POINT client, QPoint screen) {
  for (Tool& tool : tools_) {
    if (!(tool.flags & TTF_TRACK) && Over(tool, window, client)) {
      Show(tool, screen);
      return shown_ >= 0;
    }
  }
  return false;
}

void TooltipControl::Watch(HWND window) {
  // Many tools may lie on one window, but the control joins its watcher once. A window without a
  // widget is not recorded, so adding another tool there tries again.
  if (std::find(watched_.begin(), watched_.end(), window) != watched_.end()) return;
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  watched_.push_back(window);
  ToolWatcher* watcher = ToolWatcher::Of(window, widget);
  watcher->Add(this);
  watchers_.emplace_back(watcher);
}

LRESULT TooltipControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ADDTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      // A whole-window tool may have no owner to notify.
      if (!info || (!info->hwnd && !(info->uFlags & TTF_IDISHWND))) return FALSE;
      // A second tool with the same window and id is refused, not merged.
      if (FindInfo(info)) return FALSE;
      tools_.emplace_back();
      Store(tools_.back(), *info);
      if (info->uFlags & TTF_SUBCLASS)
        Watch((info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info->uId) : info->hwnd);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      Tool* tool = FindInfo(reinterpret_cast<const TTTOOLINFOW*>(lParam));
      if (!tool) return 0;
      const int index = static_cast<int>(tool - tools_.data());
      // Must come before the erase, because Hide reads the tool to tell its window.
      if (shown_ == index) Hide();
      if (tracking_ == index) tracking_ = -1;
      tools_.erase(tools_.begin() + index);
      // Later tools move down one place: with tool 3 shown, erasing tool 1 makes it tool 2.
      if (shown_ > index) --shown_;
      if (tracking_ > index) --tracking_;
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      if (Tool* tool = FindInfo(info)) tool->rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      Tool* tool = FindInfo(info);
      if (!tool) return 0;
      // Only the text and its module instance come from the caller. Flags, rectangle and lParam
      // are kept, so a caller that fills in just the identity and text does not wipe them.
      Tool updated = *tool;
      TTTOOLINFOW merged = *info;
      merged.uFlags = tool->flags;
      merged.rect = tool->rect;
      merged.lParam = tool->lParam;
      Store(updated, merged);
      *tool = updated;
      if (shown_ == static_cast<int>(tool - tools_.data()))
        Show(*tool, QToolTip::isVisible() ? QCursor::pos() : trackAt_);
      return 0;
    }
    case TTM_GETTOOLINFOW:
    case TTM_SETTOOLINFOW: {
      auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
      Tool* tool = FindInfo(info);
      if (!tool) return FALSE;
      if (message == TTM_GETTOOLINFOW)
        Describe(*tool, *info);
      else
        Store(*tool, *info);
      return TRUE;
    }
    case TTM_GETTEXTW: {
      auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
      Tool* tool = FindInfo(info);
      if (!tool || !info->lpszText) return 0;
      // A wParam of 0 stands for a buffer of 80 units. For a callback tool this asks the owner, as
      // showing it would.
      CopyText(TextFor(*tool), info->lpszText, wParam ? static_cast<int>(wParam) : 80);
      return 0;
    }
    case TTM_HITTESTW: {
      auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
      if (!hit) return FALSE;
      for (const Tool& tool : tools_) {
        // Tracked tools count here, unlike in HasToolAt.
        if (Over(tool, hit->hwnd, hit->pt)) {
          Describe(tool, hit->ti);
          return TRUE;
        }
      }
      return FALSE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools_.size());
    case TTM_ENUMTOOLSW: {
      auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
      // wParam is unsigned, so this one comparison rejects every index out of range.
      if (!info || wParam >= tools_.size()) return FALSE;
      Describe(tools_[wParam], *info);
      return TRUE;
    }
    case TTM_GETCURRENTTOOLW: {
      if (shown_ < 0) return FALSE;
      if (auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam)) Describe(tools_[static_cast<size_t>(shown_)], *info);
      return TRUE;
    }
    case TTM_ACTIVATE:
      active_ = wParam != 0;
      if (!active_ && tracking_ < 0) Hide();
      return 0;
    case TTM_SETDELAYTIME: {
      // Read as signed 16 bits: 0xFFFF becomes -1, which asks for the default, and the longest
      // delay is 32767 ms.
      const int ms = static_cast<short>(LOWORD(lParam));
      if (wParam == TTDT_AUTOMATIC) {
        // Derives the other delays from one value: 400 gives 400 to appear, 4000 to stay and 80 to
        // reshow. A negative value gives 500, 5000 and 100, the starting values.
        const UINT initial = ms < 0 ? 500 : static_cast<UINT>(ms);
        delays_[TTDT_INITIAL] = initial;
        delays_[TTDT_AUTOPOP] = initial * 10;
        delays_[TTDT_RESHOW] = initial / 5;
      } else if (wParam <= TTDT_INITIAL) {
        delays_[wParam] = ms < 0 ? (wParam == TTDT_AUTOPOP   ? 5000
                                    : wParam == TTDT_INITIAL ? 500
                                                             : 100)
                                 : static_cast<UINT>(ms);
      }
      return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
      const int old = maxWidth_;
      // A tip already up keeps its line breaks until it is next shown.
      maxWidth_ = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return maxWidth_;
    case TTM_TRACKACTIVATE: {
      Tool* tool = FindInfo(reinterpret_cast<const TTTOOLINFOW*>(lParam));
      if (!tool) return 0;
      if (wParam) {
        tracking_ = static_cast<int>(tool - tools_.data());
        // Uses the last position from TTM_TRACKPOSITION, so the program should send that first;
        // until then it is 0, 0.
        Show(*tool, trackAt_);
      } else if (tracking_ == static_cast<int>(tool - tools_.data())) {
        tracking_ = -1;
        Hide();
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      // The halves are signed because screens left of or above the main one have negative
      // coordinates: 0xFFF6 is -10.
      trackAt_ = QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (tracking_ >= 0) Show(tools_[static_cast<size_t>(tracking_)], trackAt_);
      return 0;
    case TTM_POP: Hide(); return 0;
    case TTM_POPUP: {
      const QPoint cursor = QCursor::pos();
      for (Tool& tool : tools_) {
        POINT client{cursor.x(), cursor.y()};
        // Converted afresh for each tool, since each window has its own client origin.
        ScreenToClient(tool.hwnd, &client);
        if (Over(tool, tool.hwnd, client)) {
          Show(tool, cursor);
          break;
        }
      }
      return 0;
    }
    case TTM_UPDATE:
      if (shown_ >= 0) Show(tools_[static_cast<size_t>(shown_)], tracking_ >= 0 ? trackAt_ : QCursor::pos());
      return 0;
    case TTM_RELAYEVENT: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (!msg) return 0;
      if (msg->message == WM_MOUSEMOVE) {
        const POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        // The system can send WM_MOUSEMOVE without any movement; counting those would keep
        // restarting the wait for a resting pointer.
        const bool moved = msg->hwnd != relayWindow_ || at.x != relayPoint_.x || at.y != relayPoint_.y;
        relayWindow_ = msg->hwnd;
        relayPoint_ = at;
        if (moved) {
          if (shown_ >= 0 && !Over(tools_[static_cast<size_t>(shown_)], relayWindow_, relayPoint_)) Hide();
          // Each real move restarts the wait, so the tip comes only once the pointer has rested
          // for the initial delay. After leaving a shown tool, Hide has cleared shown_ and the
          // wait starts in the same message.
          if (shown_ < 0) SetTimer(Hwnd(), kInitialTimer, delays_[TTDT_INITIAL], nullptr);
        }
      } else if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN) {
        // Without this, a tip already waiting would appear after the click.
        KillTimer(Hwnd(), kInitialTimer);
        Hide();
      }
      return 0;
    }
    case WM_TIMER:
      // Window timers repeat until killed, so this makes each of them fire once.
      KillTimer(Hwnd(), wParam);
      if (wParam == kInitialTimer && relayWindow_) {
        POINT screen = relayPoint_;
        ClientToScreen(relayWindow_, &screen);
        ShowAt(relayWindow_, relayPoint_, QPoint(screen.x, screen.y));
      } else if (wParam == kAutoPopTimer && tracking_ < 0) {
        Hide();
      }
      return 0;
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

}  // namespace

void RegisterTooltipClass() { RegisterControlClass(TOOLTIPS_CLASSW, &MakeControl<TooltipControl>); }

}  // namespace pl
