// What the panel tests share: a host window standing in for a dock, a main
// frame with a shortcut table, panels of chosen ids, the dock and manager
// doubles, and real toolkit input routed as the program's message loop
// routes it (pre-translation before dispatch).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "images/store/url_object_store.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/routed_pump.h"
#include "platform/afx/wnd.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/accelerators.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/header_arrows.h"
#include "shell/controls/panels/panel_sites.h"

namespace panel_test {

// A top-level window that holds containers, as a dock's window does.
class HostWindow : public CWnd {
 public:
  explicit HostWindow(int width = 260, int height = 400) {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    CreateEx(0, nullptr, u"panels", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
  }
  ~HostWindow() override { DestroyWindow(); }
};

// The editor's main frame: its shortcut table turns Ctrl+B and the letter
// key F2 into commands it records.
class EditorFrame : public CFrameWnd {
 public:
  static constexpr WORD kBoldCommand = 32801;
  static constexpr WORD kLetterCommand = 32802;
  EditorFrame() {
    CreateEx(0, nullptr, u"editor", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr, nullptr);
    const ACCEL keys[] = {{FVIRTKEY, 'Q', kLetterCommand}, {FVIRTKEY | FCONTROL, 'B', kBoldCommand}};
    shortcuts_ = CreateAcceleratorTable(keys, 2);
  }
  ~EditorFrame() override {
    DestroyAcceleratorTable(shortcuts_);
    DestroyWindow();
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    ++offered;
    return TranslateAccelerator(m_hWnd, shortcuts_, msg) != 0;
  }
  // The test owns the frame.
  void PostNcDestroy() override {}
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<WORD> commands;
  int offered = 0;

 private:
  HACCEL shortcuts_ = nullptr;
};

// A panel of a chosen id whose answers the tests set.
class TestPanel : public CFloaterFrame {
 public:
  explicit TestPanel(int id) : id_(id) {}
  int GetPanelId() override { return id_; }
  bool ListensWhileVisibleOnly() override { return listensWhileVisibleOnly; }
  bool ShowGroupHeader() override { return showGroupHeader; }
  bool NeedsDesignView(CorvelDoc*) override { return needsDesignView; }
  bool NeedsDesignViewFor(CorvelDoc*) override { return needsDesignViewFor; }
  bool NeedsEditorFocus(CorvelDoc*) override { return needsEditorFocus; }
  CString GetMenuName() override { return menuName; }
  void SelectionChanged(DWORD changes, ICorvelSelection*) override { heard.push_back(changes); }
  bool IsHorizontal() override { return false; }
  bool OnCreateContent(CREATESTRUCTW*, CCreateContext*) override {
    if (!withEdit) return true;
    edit = CreateWindowExW(0, u"Edit", u"copied text", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 120, 22, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(100)), nullptr, nullptr);
    return true;
  }

  // Records commands; control notifications come with their control.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (!lParam) commands.push_back(LOWORD(wParam));
    return CFloaterFrame::OnCommand(wParam, lParam);
  }

  std::vector<WORD> commands;
  bool listensWhileVisibleOnly = true;
  bool showGroupHeader = true;
  bool needsDesignView = true;
  bool needsDesignViewFor = true;
  bool needsEditorFocus = true;
  CString menuName;
  bool withEdit = false;
  HWND edit = nullptr;
  std::vector<DWORD> heard;

 private:
  int id_;
};

// The dock double: a stack of containers and the layout passes asked for.
class DockDouble : public PanelDockSite {
 public:
  void RecalcLayout(CFloaterContainer*, int mode) override { layouts.push_back(mode); }
  int ContainerCount() override { return static_cast<int>(stack.size()); }
  CFloaterContainer* PrevVisibleContainer(CFloaterContainer* c) override { return Neighbour(c, -1); }
  CFloaterContainer* NextVisibleContainer(CFloaterContainer* c) override { return Neighbour(c, +1); }
  bool HasSplitterAbove(CFloaterContainer*) override { return splitterAbove; }
  void BeginSplitDrag(CFloaterContainer*, POINT) override { ++splitDrags; }
  bool IsFloating() override { return false; }

  std::vector<CFloaterContainer*> stack;
  std::vector<int> layouts;
  bool splitterAbove = false;
  int splitDrags = 0;

 private:
  CFloaterContainer* Neighbour(CFloaterContainer* c, int step) {
    for (size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] != c) continue;
      const long j = static_cast<long>(i) + step;
      if (j < 0 || j >= static_cast<long>(stack.size())) return nullptr;
      return stack[static_cast<size_t>(j)];
    }
    return nullptr;
  }
};

// The manager double: shows a tab's panel in its container and records the
// dock focus moves.
class ManagerDouble : public PanelManagerSite {
 public:
  bool HasContainerFor(int) override { return false; }
  // The manager destroys the panels it forgets.
  void RemoveFloater(CFloaterFrame* panel) override {
    removed.push_back(panel);
    if (panel->m_hWnd) panel->DestroyWindow();
  }
  void ShowFloater(int panelId, int, const CString& label) override {
    for (CFloaterContainer* c : containers) {
      for (int i = 0; i < c->GetTabCount(); ++i) {
        if (c->GetTab(i)->GetPanelId() == panelId && c->GetTab(i)->GetPanel()) {
          c->SetActivePanel(c->GetTab(i)->GetPanel(), label);
          return;
        }
      }
    }
  }
  void RemoveContainer(CFloaterContainer* c) override { removedContainers.push_back(c); }
  bool IsPanelOnTop(int) override { return false; }
  void FocusDock(bool next) override { dockMoves.push_back(next ? 1 : -1); }
  bool IsInHiddenFloatingFrame(CFloaterFrame*) override { return false; }
  void BuildGroupNameList(std::vector<CString>& names) override {
    for (CFloaterContainer* c : containers) names.push_back(c->GetTitle());
  }
  CFloaterContainer* FindContainerByName(const CString& name, bool) override {
    for (CFloaterContainer* c : containers) {
      if (c->GetTitle() == name) return c;
    }
    return nullptr;
  }
  // Makes a test panel of the id in the container, owned by the double.
  CFloaterFrame* CreateFloater(int panelId, CFloaterContainer* container) override {
    made.push_back(std::make_unique<TestPanel>(panelId));
    TestPanel* panel = made.back().get();
    if (!panel->CreateInContainer(container, nullptr)) return nullptr;
    container->AttachPanel(panel);
    return panel;
  }
  void GetContainers(std::vector<CFloaterContainer*>& all) override { all = containers; }
  void RemoveMiniFrame(CWnd* frame) override {
    removedFrames.push_back(frame);
    if (frame->m_hWnd) frame->DestroyWindow();
  }

  std::vector<CFloaterContainer*> containers;
  std::vector<CWnd*> removedFrames;
  std::vector<CFloaterFrame*> removed;
  std::vector<CFloaterContainer*> removedContainers;
  std::vector<int> dockMoves;
  std::vector<std::unique_ptr<TestPanel>> made;
};

inline int ToolkitKey(int vk) {
  switch (vk) {
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    default: return vk >= 'A' && vk <= 'Z' ? Qt::Key_A + (vk - 'A') : vk;
  }
}

// The widget of the window that takes the keys (its inner control).
inline QWidget* KeyWidget(HWND hwnd) {
  QWidget* host = pl::WidgetOf(hwnd);
  if (!host) return nullptr;
  const auto children = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (children.isEmpty()) return host;
  QWidget* inner = children.front();
  return inner->focusProxy() ? inner->focusProxy() : inner;
}

// A key pressed and let go on hwnd, routed as the message loop does.
inline void PressKey(HWND hwnd, int vk, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWidget* target = KeyWidget(hwnd);
  if (!target) return;
  // The modifier keys go down first, so that the key states show them.
  const std::pair<Qt::KeyboardModifier, int> held[] = {
      {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}, {Qt::ShiftModifier, Qt::Key_Shift}};
  for (const auto& [modifier, key] : held) {
    if (!(modifiers & modifier)) continue;
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
  }
  QKeyEvent press(QEvent::KeyPress, ToolkitKey(vk), modifiers, text);
  QApplication::sendEvent(target, &press);
  PumpRoutedUntilIdle();
  QWidget* focused = KeyWidget(GetFocus() ? GetFocus() : hwnd);
  QKeyEvent release(QEvent::KeyRelease, ToolkitKey(vk), modifiers, text);
  QApplication::sendEvent(focused ? focused : target, &release);
  for (const auto& [modifier, key] : held) {
    if (!(modifiers & modifier)) continue;
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focused ? focused : target, &up);
  }
  PumpRoutedUntilIdle();
}

enum class Mouse { kPress, kRelease, kMove, kMoveHeld, kDoubleClick, kRightPress };

// Real toolkit mouse input at a client point of hwnd; not pumped.
inline void PostMouse(HWND hwnd, Mouse kind, QPoint at) {
  QWidget* widget = pl::WidgetOf(hwnd);
  const QPointF local(at);
  const QPointF global = widget->mapToGlobal(local);
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
  };
  switch (kind) {
    case Mouse::kPress: send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); break;
    case Mouse::kRelease: send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); break;
    case Mouse::kMove: send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); break;
    case Mouse::kMoveHeld: send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); break;
    case Mouse::kDoubleClick: send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton); break;
    case Mouse::kRightPress: send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton); break;
  }
}

// Toolkit mouse input queued on a window, handled by the loop that runs
// next (a move loop among them).
inline void QueueMouse(HWND hwnd, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QWidget* widget = pl::WidgetOf(hwnd);
  const QPointF local(at);
  QCoreApplication::postEvent(
      widget, new QMouseEvent(type, local, widget->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier));
}

inline void SendMouse(HWND hwnd, Mouse kind, QPoint at) {
  PostMouse(hwnd, kind, at);
  PumpRoutedUntilIdle();
}

}  // namespace panel_test

namespace panel_test {

// A container holding panels of the given ids in a host window, the first
// panel made the container's own, the others attached as further tabs.
struct Group {
  explicit Group(std::vector<int> ids, int width = 240, int height = 300, bool header = true) : host(width + 20, 600) {
    dock.stack.push_back(&container);
    for (int id : ids) panels.push_back(std::make_unique<TestPanel>(id));
    panels.front()->showGroupHeader = header;
    container.CreateInDock(panels.front().get(), &host, &dock, SIZE{width, height});
    container.MoveWindow(0, 0, width, height);
    container.ShowWindow(SW_SHOW);
    for (size_t i = 1; i < panels.size(); ++i) {
      panels[i]->CreateInContainer(&container, nullptr);
      container.AttachPanel(panels[i].get());
    }
    PumpUntilIdle();
  }
  ~Group() {
    for (auto& panel : panels) {
      if (panel->m_hWnd) panel->DestroyWindow();
    }
  }
  HostWindow host;
  DockDouble dock;
  std::vector<std::unique_ptr<TestPanel>> panels;
  CFloaterContainer container;
};

}  // namespace panel_test

namespace panel_test {

// Settings written inside the scope go to a scratch registry, never to the
// user's own.
class ScratchRegistry {
 public:
  ScratchRegistry() {
    char pattern[] = "/tmp/quillory-panels-registry-XXXXXX";
    if (const char* made = mkdtemp(pattern)) folder_ = made;
    setenv("QUILLORY_REGISTRY_DIR", folder_.c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Quillory Tests", u"Panels");
  }
  ~ScratchRegistry() {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchRegistry(const ScratchRegistry&) = delete;
  ScratchRegistry& operator=(const ScratchRegistry&) = delete;

 private:
  std::string folder_;
};

}  // namespace panel_test

namespace panel_test {

// The program's resource library and picture store, as the program has them
// while it runs: the headers' arrows come from there.
class ProgramPictures {
 public:
  ProgramPictures() {
    gdi::EnsureGuiApplication();
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string library(path, length);
    library = library.substr(0, library.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    if (const HINSTANCE loaded = pl::LoadResourceLibrary(library.c_str())) AfxSetResourceHandle(loaded);
    store_ = std::make_unique<CorvelURLObjectStore>();
    SetURLObjectStore(store_.get());
  }
  ~ProgramPictures() {
    ReleaseHeaderArrowPictures();
    SetURLObjectStore(nullptr);
    store_.reset();
    AfxSetResourceHandle(previous_);
  }
  ProgramPictures(const ProgramPictures&) = delete;
  ProgramPictures& operator=(const ProgramPictures&) = delete;

 private:
  HINSTANCE previous_ = nullptr;
  std::unique_ptr<CorvelURLObjectStore> store_;
};

}  // namespace panel_test
