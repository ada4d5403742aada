/*
 * Forwards each site error to one borrowed dialog pointer; whoever installs a dialog must put the
 * former one back before destroying it.
 */
#include "SiteFTP/transfer/glue/site_error_dialog.h"

namespace {

SiteErrorAsker* installedDialog = nullptr;

}  // namespace

int DefaultSiteErrorAnswer(int options) {
  // The middle button is never the default: options 4 answers 4, options 5 answers 1.
  return (options & kErrorFirstButtonGiven) != 0 ? kErrorAnswerFirst : kErrorAnswerLast;
}

int ShowSiteError(const SiteErrorRequest& request) {
  return installedDialog ? installedDialog->Show(request) : DefaultSiteErrorAnswer(request.options);
}

SiteErrorAsker* SetSiteErrorDialog(SiteErrorAsker* dialog) {
  SiteErrorAsker* former = installedDialog;
  installedDialog = dialog;
  return former;
}

bool HasSiteErrorDialog() { return installedDialog != nullptr; }
