/*
 * Connects the preview commands and the start page to the program's browser list, and gives that
 * list its own two hooks for saving itself and deleting temporary copies. Requests go inwards
 * through the service slots, and the list calls back out through the hooks.
 */
#include "shell/program/wiring/preview_wiring.h"

#include "engine/view/commands/preview_services.h"
#include "media/preview/browser_list.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startpage/start_page_services.h"

namespace {

// Gives false, with nothing started, when the index has no job. The temporary copy is attached to
// the job before the browser is launched, so the job already knows of it; an empty path means
// there is no copy.
bool LaunchPreviewBrowser(int index, const CString& file, const CString& title, const CString& temporaryCopy) {
  BrowserList& list = GetBrowserList();
  PreviewJob* job = list.GetPreviewJob(index, 0);
  if (!job) return false;
  if (!temporaryCopy.IsEmpty()) job->AddPendingFile(temporaryCopy);
  list.PreviewInBrowser(*job, file, title, false);
  return true;
}

void PreviewInPrimaryBrowser(const CString& address) { GetBrowserList().PreviewInPrimaryBrowser(address); }

void SaveBrowserList() { GetPrefsModel().browserLaunch.Save(true); }

void DeletePreviewCopy(const CString& path) {
  if (CorvelApp* app = GetCorvelApp()) app->RemoveTempFile(path);
}

}  // namespace

void WirePreviewBrowsers() {
  PreviewServices& preview = GetPreviewServices();
  preview.browserCount = [] { return GetBrowserList().Count(); };
  preview.previewWithTemporaryFile = [] { return GetBrowserList().useTemporaryFile; };
  preview.launchBrowser = LaunchPreviewBrowser;
  preview.previewInPrimaryBrowser = PreviewInPrimaryBrowser;
  GetStartPageServices().previewInPrimaryBrowser = PreviewInPrimaryBrowser;
  BrowserListHooks& hooks = GetBrowserListHooks();
  hooks.listChanged = SaveBrowserList;
  hooks.deleteTemporaryFile = DeletePreviewCopy;
}

void UnwirePreviewBrowsers() {
  PreviewServices& preview = GetPreviewServices();
  preview.browserCount = nullptr;
  preview.previewWithTemporaryFile = nullptr;
  preview.launchBrowser = nullptr;
  preview.previewInPrimaryBrowser = nullptr;
  GetStartPageServices().previewInPrimaryBrowser = nullptr;
  // A default-constructed value resets the whole hook object, not just the two fields set in
  // WirePreviewBrowsers.
  GetBrowserListHooks() = BrowserListHooks();
}
