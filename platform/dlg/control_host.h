// The base of the standard controls: a window whose client area is a real
// toolkit widget. The widget's keys go through the message queue (so that
// dialogs and PreTranslateMessage see them) and come back into the widget
// when the control's procedure gets them; focus, enabling, fonts and
// colours (WM_CTLCOLOR* to the owner) follow the window, and a procedure
// in front of the control's own that paints the control itself replaces
// the widget. Internal to the controls; their users see only messages.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/dlg/control_styles.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_state.h"

class QWidget;

namespace pl {

class Control : public QObject {
 public:
  explicit Control(HWND hwnd);
  ~Control() override;

  HWND Handle() const { return hwnd_; }
  DWORD Style() const;
  int Id() const;
  HWND Owner() const;
  HFONT Font() const { return font_; }

  // The procedure all control classes share: makes the control object at
  // WM_NCCREATE (through make) and frees it after WM_NCDESTROY.
  template <typename T>
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hwnd, message, wParam, lParam, [](HWND h) -> Control* { return new T(h); });
  }

 protected:
  // Makes the widget (a child of parent); called at WM_CREATE.
  virtual QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) = 0;
  // The kind's own messages; false passes them on to the common handling.
  virtual bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  virtual LRESULT DialogCode() const { return 0; }
  // WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, ...; 0 asks nothing.
  virtual UINT ColorMessage() const { return WM_CTLCOLORSTATIC; }
  // Whether the background the owner gives fills the whole widget.
  virtual bool FillsBackground() const { return true; }
  // The widget's text changed by WM_SETTEXT (the window text is kept).
  virtual void TextSet(const std::u16string&) {}
  virtual void FontSet() {}
  // The widget is made and placed.
  virtual void Created() {}
  // Whether mouse input on this part of the widget reaches the window as
  // messages first, so that a program's control class can take or refuse
  // it; the toolkit handles only what the window passes on to default
  // handling, and a press passed on gives the window the focus.
  virtual bool RoutesMouse(const QObject*) const { return false; }
  // Makes a routed part take the focus only from the window, not by itself.
  static void RouteFocus(QWidget* part);

  // WM_COMMAND with the code to the owner.
  void Notify(WORD code);
  QWidget* Widget() const { return widget_; }
  // The widget's text is the window's text too.
  void StoreText(const std::u16string& text);
  std::u16string Text() const;
  // True while the control replays a key into its widget or changes it on
  // the program's request, so that signals are not taken for the user's.
  bool Quiet() const { return quiet_ > 0; }
  struct QuietScope {
    explicit QuietScope(Control& c) : c_(c) { ++c_.quiet_; }
    ~QuietScope() { --c_.quiet_; }
    Control& c_;
  };
  // The handling every control shares (focus, fonts, keys, text).
  LRESULT CallCommon(UINT message, WPARAM wParam, LPARAM lParam) { return Common(message, wParam, lParam); }
  // Routes the keys of a widget made later (a combo box's editor).
  void Watch(QWidget* widget);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Factory = Control* (*)(HWND);
  static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Factory make);
  LRESULT Common(UINT message, WPARAM wParam, LPARAM lParam);
  void Place();
  void Replay(UINT message, WPARAM wParam);
  void AskColors();
  void ShowSurface();
  // The event to the window; true when the toolkit should handle it too.
  bool RouteMouse(QWidget& part, QEvent& event);

  HWND hwnd_;
  QPointer<QWidget> widget_;
  HFONT font_ = nullptr;
  int quiet_ = 0;
  bool replaying_ = false;
  bool coloring_ = false;
  // The owner answered a null brush: the window's own surface stays
  // unpainted so that the owner shows through.
  bool seeThrough_ = false;
  // The window's procedure painted the control itself at its last
  // WM_PAINT, without passing it on: what it painted shows in the widget's
  // place.
  bool ownPaint_ = false;
  // The window passed the last routed mouse message on to default handling.
  bool mousePassedOn_ = false;
  // The last right button release reached default handling: its context
  // menu may show.
  bool contextMenuAllowed_ = false;
};

// The control object of a window of one of the standard classes, or null.
Control* ControlOf(HWND hwnd);

}  // namespace pl
