/*
 * Carries a plug-in instance from page element to loaded module and back, and answers the URL
 * requests plug-ins make. CreateInstance first looks among the parked instances, and otherwise
 * finds and loads a module, whose entry points are fetched once and shared by later instances
 * through the plug-in support's reference count. ReleaseInstance undoes this in reverse, shutting
 * the module down when that count reaches zero. Parked instances are owned by the list until taken
 * back or destroyed. URL requests find their instance through the NPP's ndata and end as tasks for
 * a scheduler shared by all hosts.
 */
#include "media/plugins/plugin_host_services.h"

#include <new>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/form_controls.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_links.h"
#include "media/plugins/plugin_support.h"
#include "media/plugins/plugin_tasks.h"
#include "media/plugins/plugin_text.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

namespace {

// Counts hosts across the program: the first one constructed makes the shared scheduler and the
// last one destroyed removes it.
int& LivePluginHosts() {
  static int count = 0;
  return count;
}

std::unique_ptr<PluginTaskScheduler>& ThePluginScheduler() {
  static std::unique_ptr<PluginTaskScheduler> scheduler;
  return scheduler;
}

constexpr const char* kPluginUniqueProbe = "javascript:window.location+\"__vyrelplugin_unique__\"";

char PluginLowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool PluginTextStartsWith(const char* text, const char* prefix) {
  // A text shorter than the prefix fails at its terminating zero, so nothing past its end is read.
  for (; *prefix; ++text, ++prefix)
    if (!*text || PluginLowerASCII(*text) != PluginLowerASCII(*prefix)) return false;
  return true;
}

bool PluginTextEqualsNoCase(const char* text, const char* other) {
  return PluginTextStartsWith(text, other) &&
         std::char_traits<char>::length(text) == std::char_traits<char>::length(other);
}

// The view the plug-in's window lives in; null when its parent is none.
CorvelView* PluginParentView(NetscapePlugin* instance) {
  if (!instance->m_hWnd) return nullptr;
  // The dynamic cast also gives null when the parent is some other kind of window, so callers have
  // one test for both cases.
  return dynamic_cast<CorvelView*>(CWnd::FromHandlePermanent(::GetParent(instance->m_hWnd)));
}

}  // namespace

PluginServices::PluginServices(PluginSupport* support) : support_(support) {
  HostFunctions();
  if (LivePluginHosts()++ == 0) ThePluginScheduler() = std::make_unique<PluginTaskScheduler>();
}

PluginServices::~PluginServices() {
  // Parked instances are stopped and released while the scheduler still exists. Releasing them
  // uses support_, so the plug-in support must outlive this object.
  if (!parkedInstances_.empty()) DestroyInstances(nullptr);
  if (--LivePluginHosts() == 0) ThePluginScheduler().reset();
}

PluginTaskScheduler* PluginServices::Scheduler() { return ThePluginScheduler().get(); }

// Returns an instance ready for Start, or null after undoing whatever was done. A parked match
// comes back as it was, with the URL and flags it was made with; the arguments given here apply
// only to a new one.
NetscapePlugin* PluginServices::CreateInstance(Run* run, const CString& documentURL, int showErrors,
                                               int mapToUserConfiguration) {
  if (!run || !run->IsTagged() || (run->tag != TAG_EMBED && run->tag != TAG_OBJECT && run->tag != TAG_PSEUDO_XTREMORIX))
    return nullptr;
  if (NetscapePlugin* parked = TakeInstanceForRun(run)) return parked;
  auto* instance = new NetscapePlugin(run, this, documentURL, showErrors, mapToUserConfiguration);
  bool unsupported = false;
  if (!support_->FindPlugin(instance, instance->modulePath, unsupported)) {
    if (showErrors) AfxMessageBox(unsupported ? kPluginTextUnsupported : kPluginTextMissing, MB_OK | MB_ICONSTOP);
    delete instance;
    return nullptr;
  }
  instance->module = LoadPluginModule(instance->modulePath);
  if (instance->module) {
    // A count of 1 means this is the module's first user, which must fetch the entry points and
    // initialise it. With a higher count the stored table is copied and NP_Initialize is not
    // called again.
    const int count = support_->AddModuleRef(instance->modulePath, instance->module);
    if (count == 1) {
      auto getEntryPoints =
          reinterpret_cast<NP_GetEntryPointsFunc>(GetProcAddress(instance->module, "NP_GetEntryPoints"));
      if (!getEntryPoints) {
        support_->ReleaseModuleRef(instance->modulePath, instance->module);
        FreeLibrary(instance->module);
        delete instance;
        return nullptr;
      }
      // Size and version are filled in before the call, as the plug-in interface expects, so the
      // module can tell how large a table it may write.
      instance->pluginFuncs.size = sizeof(NPPluginFuncs);
      instance->pluginFuncs.version = NP_VERSION_MINOR;
      if (getEntryPoints(&instance->pluginFuncs) == NPERR_NO_ERROR) {
        // Stored for the later instances, which take the count > 1 branch and read the table from
        // the support.
        support_->SetEntryPoints(instance->module, instance->pluginFuncs, nullptr);
        auto initialize = reinterpret_cast<NP_InitializeFunc>(GetProcAddress(instance->module, "NP_Initialize"));
        if (initialize && initialize(HostFunctions()) == NPERR_NO_ERROR) return instance;
      }
    } else if (count > 1) {
      support_->GetEntryPoints(instance->module, instance->pluginFuncs, nullptr);
      return instance;
    }
    // Reached when the entry points or the initialisation failed, or when no reference was
    // counted. The reference is given back only if one was taken; the library handle is freed
    // either way.
    if (count > 0) support_->ReleaseModuleRef(instance->modulePath, instance->module);
    FreeLibrary(instance->module);
  }
  if (showErrors) AfxMessageBox(kPluginTextUnusable, MB_OK | MB_ICONSTOP);
  delete instance;
  return nullptr;
}

// Frees the instance, so the pointer is dead afterwards whatever the result. False means a null
// instance, or a last instance whose module exports no NP_Shutdown.
bool PluginServices::ReleaseInstance(NetscapePlugin* instance) {
  if (!instance) return false;
  if (instance->IsRunning()) instance->Stop();
  bool result = true;
  // With two instances of one module, the first release leaves a count of 1 and only unloads its
  // own handle; the second reaches 0 and calls NP_Shutdown. That call must come before
  // FreeLibrary, while the module's code is still mapped.
  if (support_->ReleaseModuleRef(instance->modulePath, instance->module) == 0) {
    auto shutdown = reinterpret_cast<NP_ShutdownFunc>(GetProcAddress(instance->module, "NP_Shutdown"));
    if (shutdown)
      shutdown();
    else
      result = false;
  }
  FreeLibrary(instance->module);
  delete instance;
  return result;
}

int PluginServices::AddInstance(NetscapePlugin* instance) {
  // Parking does not stop the instance; the list only holds the pointer until a matching run,
  // DestroyInstances or the destructor takes it out.
  parkedInstances_.push_back(instance);
  return 1;
}

NetscapePlugin* PluginServices::TakeInstanceForRun(Run* run) {
  for (auto it = parkedInstances_.begin(); it != parkedInstances_.end(); ++it) {
    if (!(*it)->MatchesRun(run)) continue;
    NetscapePlugin* found = *it;
    // Removed as it is handed over, so the caller owns it and a second identical element on the
    // page gets another instance or none.
    parkedInstances_.erase(it);
    return found;
  }
  return nullptr;
}

int PluginServices::DestroyInstances(HWND parentView) {
  for (auto it = parkedInstances_.begin(); it != parkedInstances_.end();) {
    NetscapePlugin* instance = *it;
    // A null parentView selects every parked instance. Otherwise only those whose window sits
    // directly in that view go, and an instance without a window stays parked.
    if (parentView && (!instance->m_hWnd || ::GetParent(instance->m_hWnd) != parentView)) {
      ++it;
      continue;
    }
    // Taken from the list before it is released, so the iterator is already past it when the
    // object is deleted.
    it = parkedInstances_.erase(it);
    if (instance->IsRunning()) instance->Stop();
    ReleaseInstance(instance);
  }
  return 1;
}

LivePlugin* PluginServices::ReclaimInstance(Run* run) { return TakeInstanceForRun(run); }

void PluginServices::DetachInstance(LivePlugin* instance, Run*) {
  // A null pointer or another kind of live object fails the cast and is ignored.
  if (auto* plugin = dynamic_cast<NetscapePlugin*>(instance)) AddInstance(plugin);
}

int PluginServices::Unload(LivePlugin* instance) {
  return ReleaseInstance(dynamic_cast<NetscapePlugin*>(instance)) ? 1 : 0;
}

// The scheme is matched without regard to case: JavaScript:f() drops its first 11 characters and
// evaluates f(). Everything else is treated as something to read.
NPError PluginServices::GetURLNotify(NPP npp, const char* url, const char* target, void* notifyData) {
  auto* instance = npp ? static_cast<NetscapePlugin*>(npp->ndata) : nullptr;
  if (!instance || !url) return NPERR_GENERIC_ERROR;
  if (PluginTextStartsWith(url, "javascript:")) {
    // This exact probe text is refused before any evaluation.
    if (PluginTextEqualsNoCase(url, kPluginUniqueProbe)) return NPERR_GENERIC_ERROR;
    return EvaluateForPlugin(instance, FromSystemCodePage(url + std::char_traits<char>::length("javascript:")),
                             notifyData);
  }
  return ReadForPlugin(instance, FromSystemCodePage(url), target, notifyData);
}

NPError PluginServices::EvaluateForPlugin(NetscapePlugin* instance, const CString& script, void* notifyData) {
  CorvelView* view = PluginParentView(instance);
  CorvelDoc* document = view ? view->GetCorvelDocument() : nullptr;
  // Scripts run only in a script interface document; a plug-in in any other page, or one whose
  // window has no such view, gets a generic error.
  if (!document || !document->IsScriptUIDocument()) return NPERR_GENERIC_ERROR;
  // The evaluation asks for a current document, which the program does not
  // have while a form is shown over no page: the form's own is lent.
  const bool lent = !GetJSCurrentDocument();
  if (lent) SetJSCurrentDocument(document);
  CString result;
  const int code =
      JSEvaluateInDocument(instance->run, document, script, CString(), CString(), 1, u"plug-in", &result, 0,
                           view->ScriptMayEdit(), view->ScriptMayOpenDocuments(), false, false, 0, false);
  // Withdrawn only if it was lent here and is still current, so a document the script itself made
  // current is left in place.
  if (lent && GetJSCurrentDocument() == document) SetJSCurrentDocument(nullptr);
  if (code != kJSEvalDone) return NPERR_GENERIC_ERROR;
  // Without notifyData the script has still run, but its result is dropped and no task is made.
  if (!notifyData) return NPERR_NO_ERROR;
  auto* task = new (std::nothrow) TaskJSResult(instance, u"javascript:" + script, result, notifyData);
  if (!task) return NPERR_OUT_OF_MEMORY_ERROR;
  PluginTaskScheduler::Post(task);
  return NPERR_NO_ERROR;
}

NPError PluginServices::ReadForPlugin(NetscapePlugin* instance, const CString& url, const char* target,
                                      void* notifyData) {
  if (url.Left(4).CompareNoCase(u"ftp:") == 0 || url.Left(5).CompareNoCase(u"http:") == 0) return NPERR_GENERIC_ERROR;
  // A request that names a target reports success without posting a task, so no stream follows
  // from it.
  if (target) return NPERR_NO_ERROR;
  CorvelView* view = PluginParentView(instance);
  if (url.IsEmpty() || !view) return NPERR_GENERIC_ERROR;
  CorvelDoc* document = view->GetCorvelDocument();
  CString absolute;
  // MakeAbsoluteURL returns 0 on success. A relative address is resolved against the document's
  // base URL, with the site root passed along, and not against the plug-in's own source.
  if (!document || MakeAbsoluteURL(document->GetBaseURL(), document->GetSiteRootURL(), url, absolute) != 0)
    return NPERR_GENERIC_ERROR;
  // The plug-in's notifyData travels with the task, unlike the instance's own source stream, which
  // passes null there.
  auto* task = new (std::nothrow) TaskGetURL(instance, absolute, notifyData, 0);
  if (!task) return NPERR_OUT_OF_MEMORY_ERROR;
  PluginTaskScheduler::Post(task);
  return NPERR_NO_ERROR;
}
