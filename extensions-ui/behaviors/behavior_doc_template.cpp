#include "extensions-ui/behaviors/behavior_doc_template.h"

#include "extensions-ui/behaviors/behavior_event_manager.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/win/input/cursor.h"

namespace {

constexpr UINT kActionsFolderText = 3005;
constexpr UINT kNoActionsText = 3017;

}  // namespace

CString GetBehaviorActionsFolderPath() {
  return GetBehaviorsFolderPath() + LoadNumberedText(kActionsFolderText) + u'\\';
}

BehaviorDocTemplate::BehaviorDocTemplate(CMenu* popup, BehaviorActionOpener& opener)
    : BaseExtDocTemplate(GetBehaviorActionsFolderPath(), u"Behaviors.xml"), catalog_(opener) {
  rootMenu_ = popup;
  emptyMenuText_ = LoadNumberedText(kNoActionsText);
}

BehaviorDocTemplate::~BehaviorDocTemplate() { StopIdleLoading(); }

void BehaviorDocTemplate::AddItem(const CString& fullPath, const CString& fileName, CMenu* menu, int /*fromMarkup*/) {
  if (menu && catalog_.AddActionFile(fullPath, fileName, *menu)) addedFiles_.insert(fullPath);
}

void BehaviorDocTemplate::BuildMenus() {
  BaseExtDocTemplate::BuildMenus();
  if (!idleNode_) ViewAddIdleHandler(this, 0, &idleNode_);
}

void BehaviorDocTemplate::Clear() {
  StopIdleLoading();
  BaseExtDocTemplate::Clear();
}

BOOL BehaviorDocTemplate::OnIdle(LONG /*count*/) {
  if (!catalog_.AllLoaded() && catalog_.LoadNext()) return TRUE;
  StopIdleLoading();
  return FALSE;
}

void BehaviorDocTemplate::LoadAll() {
  if (catalog_.AllLoaded()) return;
  const HCURSOR former = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  while (OnIdle(0)) {
  }
  ::SetCursor(former);
}

void BehaviorDocTemplate::StopIdleLoading() {
  if (!idleNode_) return;
  ViewRemoveIdleHandler(idleNode_);
  idleNode_ = nullptr;
}
