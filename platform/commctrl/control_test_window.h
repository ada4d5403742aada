// For the control tests: a top-level window that records the notifications
// and commands its controls send, and answers them through a function the
// test sets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/commctrl/common_controls.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace control_test {

struct Received {
  UINT message;
  UINT code;  // the notification code, or the command's id for WM_COMMAND
  UINT_PTR from;
};

// The static inside an inline function is one object for the whole test program, so every source
// that includes this header sees the same log. SetUp empties it before the owner window is made,
// so messages from an earlier test don't count.
inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}
// While this is empty OwnerProc passes everything to DefWindowProcW. A test that sets it decides
// the answer to all three recorded message kinds, so the function has to look at the message it is
// given.
inline std::function<LRESULT(UINT message, WPARAM, LPARAM)>& Answer() {
  static std::function<LRESULT(UINT, WPARAM, LPARAM)> answer;
  return answer;
}

// The message is logged before the answer runs, so the log stays in order of arrival even when the
// answer makes the control send more. For WM_COMMAND the control's handle goes into the from
// field; for WM_DRAWITEM the code is 0.
inline LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* head = reinterpret_cast<const NMHDR*>(lParam);
    Log().push_back({message, head->code, head->idFrom});
  } else if (message == WM_COMMAND) {
    Log().push_back({message, LOWORD(wParam), static_cast<UINT_PTR>(lParam)});
  } else if (message == WM_DRAWITEM) {
    Log().push_back({message, 0, wParam});
  }
  if ((message == WM_NOTIFY || message == WM_COMMAND || message == WM_DRAWITEM) && Answer()) {
    return Answer()(message, wParam, lParam);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The control as it shows.
inline QImage Grab(HWND hwnd) {
  // Controls may queue part of their repainting, as the list view does with changed cells, so the
  // queue is drained before the picture is taken.
  PumpUntilIdle();
  return pl::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The notification codes seen, in order, leaving out custom draw.
inline std::vector<UINT> Codes() {
  std::vector<UINT> codes;
  for (const Received& r : Log()) {
    if (r.message == WM_NOTIFY && r.code != NM_CUSTOMDRAW) codes.push_back(r.code);
  }
  return codes;
}

class ControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    InitCommonControls();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = u"ControlTestOwner";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    Log().clear();
    Answer() = nullptr;
    owner_ = CreateWindowExW(0, u"ControlTestOwner", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 480, 360, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The answer stays set while the window goes, so notifications sent during destruction still
    // reach the test's function; it is cleared once the queue is empty.
    DestroyWindow(owner_);
    PumpUntilIdle();
    Answer() = nullptr;
  }
  HWND Child(LPCWSTR className, DWORD style, int width = 300, int height = 200, UINT id = 100) {
    return CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, owner_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  static void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool release = true) {
    const QPoint global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    if (!release) return;
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
  }
  template <typename T>
  static T* Find(HWND hwnd) {
    QWidget* host = pl::WidgetOf(hwnd);
    return host ? host->findChild<T*>() : nullptr;
  }
  // The label editor open now (closed ones wait to be deleted, hidden).
  static QWidget* OpenEditor(HWND hwnd) {
    QWidget* host = pl::WidgetOf(hwnd);
    if (!host) return nullptr;
    QWidget* open = nullptr;
    for (QWidget* child : host->findChildren<QWidget*>()) {
      if (child->inherits("QLineEdit") && child->isVisible()) open = child;
    }
    return open;
  }

  HWND owner_ = nullptr;
};

}  // namespace control_test
