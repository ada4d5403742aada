#include "platform/afx/ole_drop_target.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

// A window that takes dropped text.
class TextDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint) override {
    entered = true;
    keyState = keys;
    return data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    lastOver = point;
    return data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  // Reached through the base OnDropEx: the target window is a plain CWnd and not a view, so that
  // answers -1 and the adapter asks here.
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    HGLOBAL block = data->GetGlobalData(CF_UNICODETEXT);
    if (!block) return FALSE;
    // The assignment reads up to a terminating zero, so the block must hold one. The text is
    // copied before the block is unlocked and freed.
    text = static_cast<const char16_t*>(GlobalLock(block));
    GlobalUnlock(block);
    GlobalFree(block);
    droppedEffect = effect;
    droppedAt = point;
    return TRUE;
  }

  bool entered = false;
  DWORD keyState = 0;
  CPoint lastOver;
  std::u16string text;
  DROPEFFECT droppedEffect = DROPEFFECT_NONE;
  CPoint droppedAt;
};

// The toolkit's drag cannot run without a display; this loop does what it
// does once the mouse is over the target: the data, as MIME data, enters,
// moves over and drops on the target window's widget.
QWidget* dragTarget = nullptr;
QPoint dragPoint;

// Returns the effect the target took, as a real drag would, or DROPEFFECT_NONE when the enter or
// the drop is refused.
DWORD DeliverToTarget(const DataObject& data, DWORD allowed) {
  QMimeData mime;
  for (UINT format : data.Formats()) {
    const std::string bytes = data.GetBytes(format);
    pl::PutFormatBytes(mime, format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  Qt::DropActions actions;
  // Copy and move are the effects carried over; a link bit in allowed adds no action.
  if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  // The left button and Ctrl given here are what the test expects back as MK_LBUTTON | MK_CONTROL.
  QDragEnterEvent enter(dragPoint, actions, &mime, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(dragTarget, &enter);
  // A refused enter ends the drag, so neither move nor drop is sent.
  if (!enter.isAccepted()) return DROPEFFECT_NONE;
  QDragMoveEvent move(dragPoint, actions, &mime, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(dragTarget, &move);
  QDropEvent drop(QPointF(dragPoint), actions, &mime, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(dragTarget, &drop);
  if (!drop.isAccepted()) return DROPEFFECT_NONE;
  return drop.dropAction() == Qt::MoveAction   ? DROPEFFECT_MOVE
         : drop.dropAction() == Qt::CopyAction ? DROPEFFECT_COPY
                                               : DROPEFFECT_NONE;
}

class OleDragDropTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform name has to be set before the application object is created, since Qt reads it
    // then.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    // The windows lie side by side: the source spans x 0 to 200 and the target 300 to 500. Screen
    // point (340, 40) is therefore in the target and (40, 40) in the source.
    ASSERT_TRUE(source_.CreateEx(0, nullptr, u"source", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(target_.CreateEx(0, nullptr, u"target", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr, nullptr));
    SetDragLoop(&DeliverToTarget);
  }
  void TearDown() override {
    // The loop is a global setting, so it is taken out again before the windows go.
    SetDragLoop(nullptr);
    source_.DestroyWindow();
    target_.DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  CWnd source_;
  CWnd target_;
};

TEST_F(OleDragDropTest, TextDraggedFromOneWindowIsDroppedOnAnother) {
  TextDropTarget drop;
  EXPECT_FALSE(pl::IsDropTargetAt(POINT{340, 40}));
  ASSERT_TRUE(drop.Register(&target_));
  EXPECT_FALSE(drop.Register(&target_));
  EXPECT_TRUE(pl::IsDropTargetAt(POINT{340, 40}));
  EXPECT_FALSE(pl::IsDropTargetAt(POINT{40, 40})) << "the source window is no drop target";
  COleDataSource data;
  const std::u16string text = u"dragged words";
  // Two bytes per UTF-16 unit and one more unit for the zero: 13 characters need 28 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * 2);
  GlobalUnlock(block);
  // The source owns the block from here on, so the test does not free it.
  data.CacheGlobalData(CF_UNICODETEXT, block);
  dragTarget = pl::WidgetOf(target_.m_hWnd);
  // A point in the target's own coordinates, which the handlers should get back unchanged as (40,
  // 50).
  dragPoint = QPoint(40, 50);
  // The source allows copy and move, the target answers copy, and the mask leaves copy for both
  // the drop and the result.
  const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_TRUE(drop.entered);
  EXPECT_EQ(drop.keyState, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(drop.lastOver.x, 40);
  EXPECT_EQ(drop.text, text);
  EXPECT_EQ(drop.droppedEffect, DROPEFFECT_COPY);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(drop.droppedAt.x, 40);
  EXPECT_EQ(drop.droppedAt.y, 50);
  // Data the target does not take is refused, and nothing is dropped.
  drop.text.clear();
  COleDataSource other;
  const UINT privateFormat = RegisterClipboardFormatW(u"Quillory Test Private");
  HGLOBAL bytes = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(bytes), "abc", 4);
  GlobalUnlock(bytes);
  // The target accepts CF_UNICODETEXT alone, so this format is turned away at the enter step.
  other.CacheGlobalData(static_cast<CLIPFORMAT>(privateFormat), bytes);
  EXPECT_EQ(other.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_TRUE(drop.text.empty());
  drop.Revoke();
  EXPECT_FALSE(pl::IsDropTargetAt(POINT{340, 40}));
  // A window no longer registered takes nothing.
  EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
}

}  // namespace
