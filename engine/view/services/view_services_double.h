// A stand-in for the application in the view's tests: an idle queue the test
// runs by hand, recorded typing delays, a selection manager, settings held in
// memory and the test font for every code page. Installed for the life of
// the object, the neutral services restored after.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/styles/element_formatter.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "foundation/support/idle_handler.h"
#include "platform/gdi/test_font.h"

// The installed functions are lambdas without captures, as plain function pointers require, so
// they find their object through the static current_. That allows one instance at a time:
// destroying a second would clear current_ while the first one's functions are back in the table.
class ViewServicesDouble {
 public:
  // What a ViewIdleNode points to while this object is installed.
  struct Node {
    IdleHandler* handler;
    int priority;
  };

  // The table is copied before any slot is overwritten, so the destructor can put it back whole.
  // The finishTracking and invisiblesMask slots are not replaced and keep what they held; when
  // finishTracking is empty, a final gesture falls through to endTracking below.
  ViewServicesDouble() : saved_(GetViewServices()) {
    current_ = this;
    ViewServices& s = GetViewServices();
    s.addIdleHandler = [](IdleHandler* handler, int priority, ViewIdleNode* node) -> HRESULT {
      if (!current_->idleAvailable) return E_FAIL;
      // Each node has its own allocation, so the address handed out stays valid while the vector
      // grows or other nodes are erased.
      current_->nodes_.push_back(std::make_unique<Node>(Node{handler, priority}));
      *node = current_->nodes_.back().get();
      return S_OK;
    };
    s.removeIdleHandler = [](ViewIdleNode node) -> HRESULT {
      auto& nodes = current_->nodes_;
      // Compares addresses without reading through the handle, so a node already removed gets
      // E_FAIL.
      auto it = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == node; });
      if (it == nodes.end()) return E_FAIL;
      nodes.erase(it);
      return S_OK;
    };
    s.setIdlePriority = [](ViewIdleNode node, int priority, int* old) -> HRESULT {
      auto* n = static_cast<Node*>(node);
      if (old) *old = n->priority;
      n->priority = priority;
      return S_OK;
    };
    s.setTypingDelay = [](DWORD delay) { current_->typingDelays.push_back(delay); };
    s.selectionManager = []() -> CorvelSelectionManager* {
      return current_->withSelectionManager ? &current_->manager_ : nullptr;
    };
    s.getProfileInt = [](LPCTSTR group, LPCTSTR key, int defaultValue) {
      // Settings the test has not set answer the caller's default, as they would with no function
      // installed.
      auto it = current_->ints.find(Key(group, key));
      return it == current_->ints.end() ? defaultValue : it->second;
    };
    s.getProfileString = [](LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) {
      auto it = current_->strings.find(Key(group, key));
      return it == current_->strings.end() ? CString(defaultValue ? defaultValue : u"") : CString(it->second.c_str());
    };
    s.encodingFonts = [](int, EncodingFonts* fonts) {
      fonts->proportionalFace = gdi::kTestFontFace;
      fonts->fixedFace = gdi::kTestFontFace;
      fonts->proportionalSize = fonts->fixedSize = 12;
    };
    s.checkLowMemory = [] { ++current_->lowMemoryChecks; };
    s.waitCursor = [](int code) { current_->waitCursorCodes.push_back(code); };
    s.scheduleLowMemoryWarning = [] { ++current_->lowMemoryWarnings; };
    s.viewClosing = [](void* view) { current_->closedViews.push_back(view); };
    s.trackingMode = [] { return current_->trackingMode; };
    // Shares the field with the slot above, so a test sees the tool end as trackingMode dropping
    // to 0.
    s.endTracking = [] { current_->trackingMode = 0; };
    s.layoutComplete = [](void* view) { current_->completedLayouts.push_back(view); };
    s.runPageCommand = [](const char16_t* name, CorvelDoc*, RunRange*) {
      current_->pageCommands.push_back(name);
      // Reports success without running anything or looking at the range.
      return true;
    };
    s.drawingToolContent = [] { return current_->drawingToolContent; };
    s.enableFloatingPanels = [] { ++current_->floatingPanelsEnabled; };
  }
  ~ViewServicesDouble() {
    GetViewServices() = saved_;
    current_ = nullptr;
  }
  ViewServicesDouble(const ViewServicesDouble&) = delete;
  ViewServicesDouble& operator=(const ViewServicesDouble&) = delete;

  // Getters and setters build the same key: group u"View" and key u"Zoom" give u"View/Zoom".
  // Neither part may be null.
  static std::u16string Key(LPCTSTR group, LPCTSTR key) { return std::u16string(group) + u"/" + key; }
  void SetInt(LPCTSTR group, LPCTSTR key, int value) { ints[Key(group, key)] = value; }
  void SetString(LPCTSTR group, LPCTSTR key, LPCTSTR value) { strings[Key(group, key)] = value; }

  // One idle turn: each handler once, higher priority first; whether one
  // asked for more.
  bool RunIdleOnce() {
    // The list is fixed before any handler runs, so a handler registered during this turn first
    // runs in the next. Sorting a copy leaves nodes_ in registration order.
    std::vector<Node*> order;
    for (auto& n : nodes_) order.push_back(n.get());
    // The stable sort keeps registration order among equals: priorities 1, 5, 5 run as the first
    // 5, the second 5, then the 1.
    std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) { return a->priority > b->priority; });
    bool more = false;
    // The loop does not stop at the first handler that wants more, so lower priorities get their
    // turn too.
    for (Node* n : order)
      if (n->handler->OnIdle(0)) more = true;
    return more;
  }
  // Idle turns until no handler asks for more (or the limit); the turns run.
  int RunIdleUntilDone(int limit = 100000) {
    // Counts only turns that asked for more: three such turns and a quiet one return 3, though
    // handlers ran four times. A result equal to the limit means the work was cut off there.
    int turns = 0;
    while (turns < limit && RunIdleOnce()) ++turns;
    return turns;
  }
  size_t IdleHandlerCount() const { return nodes_.size(); }
  // The first registration of the handler, or null; the pointer is good until that node is
  // removed.
  const Node* NodeOf(IdleHandler* handler) const {
    for (auto& n : nodes_)
      if (n->handler == handler) return n.get();
    return nullptr;
  }
  CorvelSelectionManager& Manager() { return manager_; }

  // Set to false to make registrations fail with E_FAIL.
  bool idleAvailable = true;
  bool withSelectionManager = true;
  // The records below grow in call order and are not reset between steps, so a test that wants one
  // step's calls clears them first.
  std::vector<DWORD> typingDelays;
  int lowMemoryChecks = 0;
  std::vector<int> waitCursorCodes;
  int lowMemoryWarnings = 0;
  std::vector<void*> closedViews;
  int trackingMode = 0;
  std::vector<void*> completedLayouts;
  std::vector<std::u16string> pageCommands;
  CString drawingToolContent;
  int floatingPanelsEnabled = 0;
  std::map<std::u16string, int> ints;
  std::map<std::u16string, std::u16string> strings;

 private:
  static inline ViewServicesDouble* current_ = nullptr;
  // The table as it stood before this object, whichever functions it held.
  ViewServices saved_;
  std::vector<std::unique_ptr<Node>> nodes_;
  CorvelSelectionManager manager_;
};
