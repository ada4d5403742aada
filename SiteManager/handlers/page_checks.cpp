/*
 * Decides whether an event may run on a page and hands it to the code that carries it out. Check
 * and Effect are the two entry points, each a switch on the event. The checks answer 0 to let the
 * event through or 2 to decline it, and some throw an FSMException with the address and a message
 * key instead. A PageWorkflowHandlers object installs itself when built and puts the former
 * handlers back when destroyed, so such objects must be destroyed in the reverse order of their
 * making.
 */
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"

namespace {

// The site whose settings rule publishing: the active window's page's, or
// with no window (work on a page no window shows) the page's own.
CSiteInfo* PublishingSite(const CString& address) {
  FileStateManager* active = FileStateManager::GetActive();
  return CZSiteManager::GetInstance().GetSiteForURL(active ? active->GetURL(false, false) : address);
}

}  // namespace

bool CanEditPage(const CString& address) {
  if (!CZSiteManager::GetInstance().GetSiteWithEditRights(address)) return false;
  if (address.Find(u"_QVtmp") >= 0) return false;
  static constexpr char16_t kScripts[] = u"/_qvServerScripts";
  const int at = address.Find(kScripts);
  // The name counts only as a whole folder name: it must end the address or be followed by a
  // slash. So x/_qvServerScripts is refused, while _qvServerScriptsX/a.htm has an X at that place
  // and passes.
  if (at >= 0) {
    const int after = at + static_cast<int>(std::char_traits<char16_t>::length(kScripts));
    if (after == address.GetLength() || address[after] == u'/') return false;
  }
  return true;
}

int CreateCheck(FileStateManager& manager) { return CanEditPage(manager.GetURL(false, true)) ? 0 : 2; }

int EditCheck(FileStateManager& manager) {
  const CString address = manager.GetURL(false, true);
  // Tested first, because the slash test below reads the character at length minus one, which an
  // empty address does not have.
  if (address.IsEmpty()) throw FSMException(kFSMNoFile, address, CString(), u"fsmexception/empty URL");
  if (!CanEditPage(address)) throw FSMException(kFSMNoEditPerms, address, CString(), u"workspace/error/no edit perms");
  if (address[address.GetLength() - 1] == u'/')
    throw FSMException(kFSMNoFile, address, CString(), u"workspace/error/file not found");
  // Edit arguments let the page through without IsEditablePage being asked; with no arguments the
  // cast gives null and the question is put.
  if (!dynamic_cast<EditOpArgs*>(manager.Args()) && !CZSiteManager::IsEditablePage(address))
    throw FSMException(kFSMNoEditor, address, CString(), u"fsmexception/no editor");
  return 0;
}

int PublishCheck(FileStateManager& manager) {
  CString address = manager.GetURL(false, false);
  CString handedOver;
  // The state is asked first, so only a page in this state has its address swapped for the one
  // found; the edit rights below are then judged by that address.
  if (manager.GetState(true) == kStateUnmodifiedWIP &&
      GetPageWorkflowServices().FindWorkInProgressAddress(address, handedOver)) {
    address = handedOver;
  }
  if (!CZSiteManager::GetInstance().GetSiteWithEditRights(address))
    throw FSMException(kFSMNoPublishRight, address, CString(), u"workspace/error/cannot publish");
  CSiteInfo* site = PublishingSite(address);
  if (!site || !site->hasSharedSettings) return 2;
  PageWorkflowServices& services = GetPageWorkflowServices();
  // Reads as (review off, or role may publish) ? 0 : 2. With review off the role is not asked;
  // with review on, a role without the right gets 2.
  return !services.ReviewWorkflowOn(*site) || services.RoleMayPublish(*site) ? 0 : 2;
}

int SendCheck(FileStateManager& manager) {
  const CString address = manager.GetURL(false, false);
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) throw FSMException(kFSMNoPublishRight, address, CString(), u"workspace/error/cannot send");
  return site->hasSharedSettings && GetPageWorkflowServices().ReviewWorkflowOn(*site) ? 0 : 2;
}

PageWorkflowHandlers::PageWorkflowHandlers() : former_(SetPageStateHandlers(this)) {}

PageWorkflowHandlers::~PageWorkflowHandlers() { SetPageStateHandlers(former_); }

int PageWorkflowHandlers::Check(FileStateManager& manager, int event) {
  switch (event) {
    case kEventCreate: return CreateCheck(manager);
    case kEventEdit: return EditCheck(manager);
    case kEventPublish: return PublishCheck(manager);
    case kEventSend: return SendCheck(manager);
    // Events without a check are let through, whereas Effect declines an unknown event with 2.
    default: return 0;
  }
}

int PageWorkflowHandlers::Effect(FileStateManager& manager, int event) {
  switch (event) {
    case kEventCreate: return EffectCreate(manager);
    case kEventEdit: return EffectEdit(manager);
    case kEventEditWIP: return EffectEditWIP(manager);
    case kEventPublish: return EffectPublish(manager);
    case kEventSaveAndPublish: return EffectSaveAndPublish(manager);
    case kEventSend: return EffectSend(manager);
    case kEventRevert: return EffectRevert(manager);
    case kEventDelete: return EffectDelete(manager);
    case kEventClose: return EffectClose(manager);
    default: return 2;
  }
}
