/*
 * Supplies the neighbour defaults that do real work: asking a question, checking whether a page
 * may close, closing it and ending the message loop.
 */
#include "shell/app/frames/managers/frame_manager_neighbours.h"

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"

bool FrameManagerNeighbours::AskYesNo(CWnd* owner, UINT textId) {
  return AppMessageBoxId(owner, textId, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

// A frame without a page has nothing to ask about and may close.
bool FrameManagerNeighbours::FrameCanClose(CorvelFrame* frame) {
  CDocument* document = FramePage(frame);
  return document == nullptr || document->CanCloseFrame(frame);
}

void FrameManagerNeighbours::CloseFrameWindow(CorvelFrame* frame) {
  // The page goes with its last frame, as the framework closes it.
  CDocument* document = FramePage(frame);
  if (document != nullptr && document->GetDocTemplate() != nullptr) {
    bool otherFrame = false;
    for (CView* view : document->GetViews())
      if (view->m_hWnd && view->GetParentFrame() != frame) otherFrame = true;
    // With no live view in another frame the document closes and takes this frame along; otherwise
    // just this window goes and the page stays open.
    if (!otherFrame) {
      document->OnCloseDocument();
      return;
    }
  }
  frame->DestroyWindow();
}

void FrameManagerNeighbours::PostQuit() { ::PostQuitMessage(0); }
