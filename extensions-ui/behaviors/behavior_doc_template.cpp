/*
 * Fills a menu with the files of an actions folder and has the catalogue read them step by step in
 * idle time. AddItem passes files to the catalogue, BuildMenus registers the idle handler, and
 * OnIdle loads until the catalogue is done or a step answers false. LoadAll drives that same
 * OnIdle in a loop for callers that can't wait, so both ways end in StopIdleLoading.
 */
#include "extensions-ui/behaviors/behavior_doc_template.h"

#include "extensions-ui/behaviors/behavior_event_manager.h"
#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/script_host.h"

namespace {

constexpr UINT kActionsFolderText = 3005;
constexpr UINT kNoActionsText = 3017;
constexpr UINT kActionNotLoadedText = 3020;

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
  // A file goes into addedFiles_ only once the catalogue has accepted it.
  if (menu && catalog_.AddActionFile(fullPath, fileName, *menu)) addedFiles_.insert(fullPath);
}

void BehaviorDocTemplate::BuildMenus() {
  BaseExtDocTemplate::BuildMenus();
  // Building again while a handler is registered keeps that one, so idleNode_ is enough to remove
  // it later.
  if (!idleNode_) ViewAddIdleHandler(this, 0, &idleNode_);
}

void BehaviorDocTemplate::Clear() {
  StopIdleLoading();
  BaseExtDocTemplate::Clear();
}

BOOL BehaviorDocTemplate::OnIdle(LONG /*count*/) {
  // TRUE keeps LoadAll's loop going. A LoadNext that answers false ends loading even if AllLoaded
  // is still false.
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
  // The destructor, Clear and OnIdle can each get here with nothing registered; nulling the node
  // prevents a second removal.
  if (!idleNode_) return;
  ViewRemoveIdleHandler(idleNode_);
  idleNode_ = nullptr;
}

void BehaviorDocTemplate::LoadAllAndReport(CWnd* owner) {
  LoadAll();
  const CString text = catalog_.TakeErrorText();
  if (text.IsEmpty()) return;
  if (owner)
    ::MessageBox(owner->GetSafeHwnd(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  else
    host::MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void BehaviorDocTemplate::DropAction(const CString& path, const CString& title, bool report) {
  catalog_.Drop(path);
  if (rootMenu_) {
    const int count = static_cast<int>(rootMenu_->GetMenuItemCount());
    for (int position = 0; position < count; ++position) {
      CString text;
      rootMenu_->GetMenuString(position, text, MF_BYPOSITION);
      if (text.CompareNoCase(title) != 0) continue;
      rootMenu_->DeleteMenu(position, MF_BYPOSITION);
      // Deleting shifts the later positions and leaves count too high, so the loop must end at the
      // first match.
      break;
    }
  }
  if (!report) return;
  CString message;
  message.Format(LoadNumberedText(kActionNotLoadedText).GetString(), BehaviorActionBaseName(path).GetString());
  catalog_.SetErrorText(message);
}
