// The frame manager: the open page frames, the most recently active first,
// and the one place that opens, activates and closes them. The program
// always keeps one frame: closing the last visible page shows the start
// page and leaves an invisible blank page behind.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDocument;
class CorvelDoc;
class CorvelDocTemplate;
class CorvelFrame;
class CMDIFrameWnd;
class CWnd;
class FrameManagerNeighbours;

// A page sought among the pages of the frames' framesets: the frame
// showing it and that frameset's first page.
struct FrameDocumentSearch {
  CDocument* sought = nullptr;
  CorvelFrame* frame = nullptr;
  CorvelDoc* firstDocument = nullptr;
};

inline constexpr UINT kCloseAllCommand = 30244;
inline constexpr UINT kCloseOthersCommand = 30243;
inline constexpr UINT kSaveAllCommand = 30249;
inline constexpr UINT kLastPageQuestionTitle = 2119;
inline constexpr UINT kLastPageQuestionText = 15897;
inline constexpr UINT kLastPageQuestionDialog = 601;
inline constexpr UINT kLastPageCloseText = 7290;
inline constexpr UINT kLastPageNewPageText = 7291;
inline constexpr UINT kUpdatesPendingQuestion = 2120;
// The show command of the next frame made: hidden 0, normal 1, maximised 3.
inline constexpr int kShowHidden = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMaximised = 3;
// No show command pending: frames take the one they are shown with.
inline constexpr int kShowUnset = -1;

// The page a frame shows: its active view's, else its pane's.
CDocument* FramePage(CorvelFrame* frame);

class CorvelFrameManager {
 public:
  // The neighbours are borrowed; null stands for a program without them.
  CorvelFrameManager(CorvelDocTemplate* docTemplate, CMDIFrameWnd* mainFrame, FrameManagerNeighbours* neighbours);
  ~CorvelFrameManager();
  CorvelFrameManager(const CorvelFrameManager&) = delete;
  CorvelFrameManager& operator=(const CorvelFrameManager&) = delete;

  CorvelDocTemplate* GetDocTemplate(const CString& /*typeName*/) const { return template_; }
  CorvelFrame* GetActiveFrame() const { return frames_.empty() ? nullptr : frames_.front(); }
  const std::vector<CorvelFrame*>& Frames() const { return frames_; }

  CorvelFrame* OpenDocument(const CString& address, const CString& typeName, bool hidden, bool reserved);
  CorvelFrame* OpenNew(const CString& typeName) { return OpenDocument(CString(), typeName, false, false); }
  // OpenDocument with the name of the document type of that number (-1:
  // the type named "Text").
  CorvelFrame* OpenURLOfType(const CString& address, int typeNumber, bool hidden);
  // The frame showing the address (compared without case), activated;
  // else the address opened as a text page.
  CorvelFrame* OpenOrActivate(const CString& address, bool compareActiveDocument);
  BOOL ActivateFrame(CorvelFrame* frame);
  void OnFrameActivated(CorvelFrame* frame);
  // 1 when closed, 0 when the close was refused.
  BOOL CloseFrame(CorvelFrame* frame);
  void MoveToBack(CorvelFrame* frame);
  CorvelFrame* GetNextFrame(CorvelFrame* frame) const;
  CorvelFrame* GetPreviousFrame(CorvelFrame* frame) const;
  using FrameFunction = std::function<int(CorvelFrame*)>;
  BOOL ForEachFrame(const FrameFunction& function) const;
  BOOL ForEachFrameRepeated(const FrameFunction& function);
  CorvelFrame* FindFrameForURL(const CString& address) const;
  CorvelFrame* FindFrameForDocumentURL(const CString& address) const;
  // Among frames whose document view shows a frameset, the one with a page
  // at the sought page's path (compared without case); false when none.
  BOOL FindFrameForDocument(FrameDocumentSearch& search) const;
  // Closes every frame (or every one but the active), from the end of the
  // list, stopping when the user keeps one open.
  void CloseAll();
  void CloseOthers();
  // Save All: each frame's frameset view saves its frameset and every frame
  // page (naming the new ones), until the user cancels a name; the window in
  // front before comes to the front again.
  void ActivateAllFrames();
  // Every view in every frame is drawn afresh, with its background when erase
  // is set.
  void RefreshAllViews(BOOL erase);
  // Every frame's editing views lay their pages out afresh, so that changed
  // display preferences show at once.
  void RebuildAllViews();
  // Every frame's title follows the state of its page (name, unsaved mark).
  void UpdateAllFrames();
  // Runs the translators over every page each frame shows (each page of a
  // frameset), the result going to the holder when one is given.
  void TranslateAllDocuments(CString* holder);
  // Never in the program's one-main-window mode; otherwise every shown page
  // frame is minimised and the site window is not showing.
  BOOL AreAllFramesMinimized() const;
  // The application's main window is the main frame again (null without one).
  void RestoreMainWindow();
  bool IsSiteWindow(CWnd* window) const;
  // A frame made by the template joins the list as the most recent.
  void AddFrame(CorvelFrame* frame);
  // A frame destroyed elsewhere leaves the list.
  void ForgetFrame(CorvelFrame* frame);
  // What the manager asks of the program around it (never null).
  FrameManagerNeighbours& Neighbours() const { return *neighbours_; }
  // The frame whose close is under way.
  bool IsClosing(const CorvelFrame* frame) const { return frame != nullptr && frame == closing_; }

  // The page frame opened while it was the only one; its placement is kept
  // when it closes.
  CorvelFrame* FirstDocumentFrame() const { return firstDocumentFrame_; }
  // The close command of a visible frame marks it; CloseFrame reads it.
  void MarkCloseCommand(CorvelFrame* frame) { closeCommandFrame_ = frame; }

  // The show command the next frame takes (hidden, normal, maximised).
  static int ShowCommand();
  static void SetShowCommand(int command);

  std::vector<CString>& FontMenuItems() { return fontMenu_; }

 private:
  bool IsMaximised(CorvelFrame* frame) const;
  bool Contains(CorvelFrame* frame) const;
  void FitMaximised(CorvelFrame* frame);
  void CloseFromEnd(bool keepActive);

  CorvelDocTemplate* template_;
  CMDIFrameWnd* LiveMainFrame() const;

  CMDIFrameWnd* mainFrame_;
  HWND mainHandle_;
  FrameManagerNeighbours* neighbours_;
  std::vector<CorvelFrame*> frames_;
  CorvelFrame* firstDocumentFrame_ = nullptr;
  CorvelFrame* closeCommandFrame_ = nullptr;
  CorvelFrame* closing_ = nullptr;
  std::vector<CString> fontMenu_;
};

class CZCorvelFrameManager : public CorvelFrameManager {
 public:
  using CorvelFrameManager::CorvelFrameManager;
};
