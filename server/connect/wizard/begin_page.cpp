/*
 * Sets the welcome texts on each activation when a connection is made or edited; in other modes it
 * leaves the controls alone, and it never refuses to activate.
 */
#include "server/connect/wizard/begin_page.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/controls/alert_box.h"

CZSiteWizPageBegin::CZSiteWizPageBegin(SiteWizardHost& host)
    : CZSiteWizardPage(kBeginPage, host, u"sitesetup/wizard/begin/title") {}

BOOL CZSiteWizPageBegin::CanActivate() {
  if (Mode() == WizardMode::NewConnection || Mode() == WizardMode::EditConnection) {
    // One buffer serves the texts in turn, so each must be handed to its control before the next
    // is loaded.
    CString text;
    SetItemText(kHeader, GetLocalizedString(text, u"sitesetup/wizard/connection/welcome"));
    // The wizard's own site is the only one before the first connection.
    SetItemText(kExplanation, GetLocalizedString(text, CSites::Get().GetCount() == 1
                                                           ? u"sitesetup/wizard/connection/explanation/firsttime"
                                                           : u"sitesetup/wizard/connection/explanation/othertimes"));
    ShowAlert(AlertBox::kWarningKind, GetLocalizedString(text, u"sitesetup/wizard/info"));
  }
  return TRUE;
}
