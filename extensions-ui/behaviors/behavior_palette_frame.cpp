/*
 * Makes, hands out and destroys the one behavior controller. GetInstance builds it on first call,
 * while Existing only answers what is there. Building prepares the actions menu, loads the event
 * profiles and starts following the selection last, when the other parts are ready; the destructor
 * lets go of the page and the selection before it frees the template and the menu. HeldTarget lets
 * a second use of the controller run without losing the target and call in hand.
 */
#include "extensions-ui/behaviors/behavior_palette_frame.h"

#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "platform/win/system/message_box.h"
#include "script/documents/js_statement_list.h"
#include "script/runtime/script_host.h"

namespace {

constexpr UINT kNoEventProfileText = 3011;

std::unique_ptr<BehaviorPaletteFrame>& Instance() {
  static std::unique_ptr<BehaviorPaletteFrame> instance;
  return instance;
}

// Only the run's first controller says that no event profile was found.
bool& FirstControllerMade() {
  static bool made = false;
  return made;
}

// The lookup takes a file name, so "htm" is asked for as "page.htm". HasExtension then rejects a
// type that does not list the extension itself.
bool IsPageExtension(const CString& extension) {
  const BlankDocumentProfile* type = DocumentTypeForFileName(u"page." + extension, nullptr);
  return type && type->HasExtension(extension) && type->id == u"HTML";
}

}  // namespace

BehaviorPaletteFrame* BehaviorPaletteFrame::GetInstance() {
  if (!Instance()) Instance().reset(new BehaviorPaletteFrame());
  return Instance().get();
}

BehaviorPaletteFrame* BehaviorPaletteFrame::Existing() { return Instance().get(); }

BehaviorPaletteFrame::BehaviorPaletteFrame() {
  menu_.CreatePopupMenu();
  // The template gets pointers to menu_ and opener_, so the popup must exist before BuildMenus,
  // and the destructor drops the template before the menu.
  actions_ = std::make_unique<BehaviorDocTemplate>(&menu_, opener_);
  actions_->BuildMenus();
  events_.Load(GetBehaviorEventsFolderPath(), &IsPageExtension);
  if (!FirstControllerMade() && events_.ProfileCount() == 0) {
    CString text;
    text.LoadString(kNoEventProfileText);
    host::MessageBox(text, MB_OK | MB_ICONERROR);
  }
  FirstControllerMade() = true;
  FollowSelection();
}

BehaviorPaletteFrame::~BehaviorPaletteFrame() {
  ResetTarget(kForgetDocument | kForgetTarget);
  StopFollowingSelection();
  actions_.reset();
  if (menu_.m_hMenu) menu_.DestroyMenu();
}

// The answer points at installed_, which the next call clears and fills again. Actions without a
// loaded document are left out.
const InstalledBehaviorList* BehaviorPaletteFrame::InstalledActions() {
  actions_->LoadAll();
  installed_.clear();
  for (const BehaviorActionEntry& action : actions_->Catalog().Actions()) {
    if (BehaviorDoc* document = opener_.LoadedAction(action.path))
      installed_.push_back(InstalledBehavior{action.record.behaviorFunction, document});
  }
  return &installed_;
}

void DestroyBehaviorPaletteFrame() { Instance().reset(); }

// The statements are moved, not copied: statements_ is null in the controller until the inner use
// sets its own. The destructor overwrites whatever that use left, so the controller must outlive
// this object.
BehaviorPaletteFrame::HeldTarget::HeldTarget(BehaviorPaletteFrame& frame)
    : frame_(frame),
      target_(frame.target_),
      noElementTarget_(frame.noElementTarget_),
      range_(frame.range_),
      eventName_(frame.eventName_),
      actionTitle_(frame.actionTitle_),
      statements_(std::move(frame.statements_)),
      statementIndex_(frame.statementIndex_),
      adding_(frame.adding_) {}

BehaviorPaletteFrame::HeldTarget::~HeldTarget() {
  frame_.target_ = target_;
  frame_.noElementTarget_ = noElementTarget_;
  frame_.range_ = range_;
  frame_.eventName_ = eventName_;
  frame_.actionTitle_ = actionTitle_;
  frame_.statements_ = std::move(statements_);
  frame_.statementIndex_ = statementIndex_;
  frame_.adding_ = adding_;
}
