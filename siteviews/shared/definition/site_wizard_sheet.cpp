/*
 * Drives the wizard: it creates the five steps over one working copy, picks the step to go to,
 * sets the dialog's buttons and paints the header. Next and Back work out step and pass it to
 * SetActivePage, which takes over what the base made current; then focus and buttons follow. The
 * buttons are left alone until SetButtons has supplied all three. The pages call PaintHeader from
 * their own painting, and it draws on the shown page.
 */
#include "siteviews/shared/definition/site_wizard_sheet.h"

#include <iterator>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/afx/window_dc.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/system_info.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"
#include "siteviews/shared/definition/site_wizard_pages.h"

namespace {

// The dialog manager's message that makes a button the default one.
constexpr UINT kSetDefaultButtonMessage = WM_USER + 1;
constexpr int kWizardHeaderPointSize = 14;
constexpr int kWizardHeaderInset = 15;
constexpr int kWizardStepInset = 2;
constexpr int kWizardStepGap = 25;
constexpr COLORREF kWizardHeaderBand = RGB(186, 207, 233);
constexpr COLORREF kWizardHeaderText = RGB(73, 86, 143);
constexpr COLORREF kWizardStepBand = RGB(24, 72, 136);
constexpr COLORREF kWizardStepDimmed = RGB(212, 208, 200);

CString WizardText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString WizardTextWithPart(const char16_t* key, int part) {
  CString text;
  return FormatLocalizedString(text, key, part);
}

void EnableWizardButton(CWnd* button, BOOL enable) { button->EnableWindow(enable); }

}  // namespace

// The pages fetch the working copy through Definition() while they are constructed, so siteDef has
// to stay declared before them: members are initialised in order of declaration. The sheet keeps
// just the address, so the definition must outlive it.
SiteWizardSheet::SiteWizardSheet(SiteDefinition& definition, int startStep)
    : CWizardSheet(false),
      titleFormat(LookupNumberedString(kSiteDefinitionTitleText)),
      siteDef(&definition),
      namePage(new SiteWizardName(*this)),
      localPage(new SiteWizardLocal(*this)),
      remotePage(new SiteWizardRemote(*this)),
      workflowPage(new SiteWizardWorkflow(*this)),
      summaryPage(new SiteWizardSummary(*this)),
      headerTitle(LookupNumberedString(kWizardHeaderTitleText)),
      step(startStep),
      nextLabel(WizardText(u"site/dialog/nextBtn")),
      doneLabel(WizardText(u"site/dialog/doneBtn")) {
  current = startStep;
  // Owned through the page array from here on.
  CWizardPage* const steps[] = {namePage, localPage, remotePage, workflowPage, summaryPage};
  // The array's order has to match the step constants, since current is compared with them: index
  // 2 must be the remote page, as kWizardRemoteStep is 2.
  for (int index = 0; index < static_cast<int>(std::size(steps)); ++index) AddPage(index, steps[index]);
  if (CorvelURLObjectStore* store = GetURLObjectStore())
    logo = store->GetResourceImage(kWizardLogoPicture, kWizardLogoTransparent);
  // Without a picture the sizes stay 0 and PaintHeader leaves the logo out.
  if (logo) {
    SIZE size{};
    logo->GetSize(&size);
    logoWidth = size.cx;
    logoHeight = size.cy;
  }
}

SiteWizardSheet::~SiteWizardSheet() {
  if (logo) logo->Release();
}

BOOL SiteWizardSheet::InitSheet() {
  LOGFONTW description{};
  if (CFont* bold = UIFontTable::Instance().GetFont(0, kFontBold)) bold->GetLogFont(&description);
  // Created before the height is overwritten: the step labels keep the table's bold size, and the
  // header font differs from them in height alone.
  stepFont.CreateFontIndirect(&description);
  CWindowDC screen(nullptr);
  // A negative height asks for character height rather than cell height. At 96 dpi, 14 points give
  // 14 * 96 / 72, rounded to 19 pixels, so -19.
  description.lfHeight = -::MulDiv(kWizardHeaderPointSize, screen.GetDeviceCaps(LOGPIXELSY), 72);
  headerFont.CreateFontIndirect(&description);
  // The base comes last, so that the fonts exist before a page paints its header.
  return CWizardSheet::InitSheet();
}

BOOL SiteWizardSheet::SetActivePage(int index) {
  CWizardSheet::SetActivePage(index);
  // Next and Back change step beforehand. Reading current back keeps step on the page really
  // shown, should the base not have switched.
  step = current;
  if (host && host->m_hWnd) host->SendMessage(kSetDefaultButtonMessage, kWizardNextButton, 0);
  // An index, not a success flag: 0 means the name step.
  return step;
}

void SiteWizardSheet::FocusActivePage() {
  if (CWizardPage* page = GetActivePage(); page && page->m_hWnd) page->SetFocus();
}

void SiteWizardSheet::Next() {
  // From local, site type 2 goes straight to the summary, so 1 becomes 4; other types go to 2.
  // From remote, FTP goes on to the workflow step, 3, and any other access kind to 4. On the
  // summary step stays 4 and the same page is activated again.
  if (step < kWizardSummaryStep) {
    const int from = step;
    ++step;
    if (from == kWizardLocalStep) {
      step = siteDef->site.m_WizardSiteType == 2 ? kWizardSummaryStep : kWizardRemoteStep;
    } else if (from == kWizardRemoteStep) {
      step = GetAccessKind(*siteDef) == kAccessFTP ? kWizardWorkflowStep : kWizardSummaryStep;
    }
  }
  SetActivePage(step);
  FocusActivePage();
  UpdateButtons();
}

void SiteWizardSheet::Back() {
  // Expects a step above 0; UpdateButtons disables Back on the name step.
  --step;
  SetActivePage(step);
  FocusActivePage();
  UpdateButtons();
}

BOOL SiteWizardSheet::Finish() { return CWizardSheet::Finish(); }

void SiteWizardSheet::SetButtons(CWnd* back, CWnd* next, CWnd* done) {
  backButton = back;
  nextButton = next;
  doneButton = done;
}

void SiteWizardSheet::UpdateButtons() {
  if (!backButton || !nextButton || !doneButton) return;
  CWizardPage* page = GetActivePage();
  if (!page) return;
  EnableWizardButton(backButton, current != kWizardNameStep);
  // On the summary the Next button carries the Done label. Its enabled state stays as it was last
  // set.
  if (current == kWizardSummaryStep) {
    nextButton->SetWindowText(doneLabel);
    EnableWizardButton(doneButton, TRUE);
    return;
  }
  EnableWizardButton(nextButton, page->CanGoNext());
  nextButton->SetWindowText(nextLabel);
  // The workflow page does not override CanFinish, so Done is simply on there. The other steps
  // answer from their own fields.
  EnableWizardButton(doneButton, current == kWizardWorkflowStep ? TRUE : page->CanFinish());
}

BOOL SiteWizardSheet::ValidateAllPages(bool validate) {
  if (!validate) return TRUE;
  for (CWizardPage* page : pages) {
    // A step whose window was not created has no controls to read, so it cannot refuse.
    if (page->m_hWnd && !page->UpdateData(TRUE)) return FALSE;
  }
  return TRUE;
}

void SiteWizardSheet::ReloadPages() {
  // The summary is left out, as it has no Reload.
  namePage->Reload();
  localPage->Reload();
  remotePage->Reload();
  workflowPage->Reload();
}

void SiteWizardSheet::SetTitleFromName(const CString& name) {
  CString title;
  FormatUIText(title, titleFormat.GetString(), name.GetString());
  if (host) host->SetTitle(title);
}

void SiteWizardSheet::FillStepLabels() {
  // The plain titles are set afresh each time, so a numbered label from an earlier step does not
  // linger; the switch then replaces at most one.
  stepEditing = WizardText(u"site/wizard/EditingFilesTitle");
  stepTesting = WizardText(u"site/wizard/TestingFilesTitle");
  stepSharing = WizardText(u"site/wizard/SharingFilesTitle");
  const bool editsLocally = siteDef->site.m_WizardSiteType == 0;
  switch (current) {
    case -1: stepEditing = WizardTextWithPart(u"site/wizard/EditingFilesTitle2", 2); break;
    case kWizardLocalStep: stepEditing = WizardTextWithPart(u"site/wizard/EditingFilesTitle2", 3); break;
    case kWizardRemoteStep:
      // Just site type 0 gets the numbered title, with part 2 on the remote step and part 3 on the
      // workflow step. Other types keep the plain one.
      if (editsLocally) stepSharing = WizardTextWithPart(u"site/wizard/SharingFilesTitle2", 2);
      break;
    case kWizardWorkflowStep:
      if (editsLocally) stepSharing = WizardTextWithPart(u"site/wizard/SharingFilesTitle2", 3);
      break;
    case kWizardSummaryStep: stepSummary = WizardText(u"site/wizard/SummaryTitle"); break;
    default: break;
  }
}

void SiteWizardSheet::SelectStepStyle(CDC& dc, int low, int high) {
  // Both ends count. Sharing passes 2 and 3, so it is lit on the remote and workflow steps and
  // dimmed on the local one.
  if (low <= current && current <= high) {
    dc.SelectObject(&stepFont);
    dc.SetTextColor(RGB(255, 255, 255));
  } else {
    dc.SetTextColor(kWizardStepDimmed);
    if (CFont* plain = UIFontTable::Instance().GetFont(0, 0)) dc.SelectObject(plain);
  }
}

void SiteWizardSheet::PaintHeader() {
  CWizardPage* page = GetActivePage();
  if (!page || !page->m_hWnd) return;
  CClientDC dc(page);
  const COLORREF oldColour = dc.GetTextColor();
  // The first font selected out is the one to put back at the end; the labels change fonts several
  // times in between.
  CFont* oldFont = dc.SelectObject(&headerFont);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  RECT client{};
  page->GetClientRect(&client);
  const int w = client.right - client.left;

  RECT band{0, 0, w, kWizardHeaderHeight};
  dc.FillSolidRect(&band, kWizardHeaderBand);
  ::InflateRect(&band, -kWizardHeaderInset, -kWizardHeaderInset);
  dc.SetTextColor(kWizardHeaderText);
  // DT_CALCRECT draws nothing but resizes the rectangle it gets, so a copy is measured and the
  // band keeps its full width for the drawing.
  RECT measured = band;
  dc.DrawText(headerTitle, -1, &measured, DT_CALCRECT | DT_NOPREFIX);
  dc.DrawText(headerTitle, -1, &band, DT_NOPREFIX);
  if (logo) {
    // Centred in what the title leaves of the band.
    const int titleEnd = (measured.right - measured.left) + kWizardHeaderInset;
    // With a page 600 wide, a title of 200 and a logo of 100, titleEnd is 215 and x is 215 + 285 /
    // 2, which is 357 in whole pixels.
    const int x = titleEnd + (w - titleEnd - logoWidth) / 2;
    const RECT to{x, 0, x + logoWidth, logoHeight};
    const RECT from{0, 0, logoWidth, logoHeight};
    logo->Draw(&dc, &to, &from, FALSE);
  }

  // Done on each paint, as the labels depend on the step shown and on the site type.
  FillStepLabels();
  RECT steps{0, kWizardStepBandTop, w, kWizardStepBandBottom};
  dc.FillSolidRect(&steps, kWizardStepBand);
  ::InflateRect(&steps, -kWizardStepInset, -kWizardStepInset);
  // On top of the inset of 2, the first label starts at x 7 and y 57.
  steps.left += 5;
  steps.top += 7;
  const auto drawLabel = [&](const CString& label, int low, int high) {
    SelectStepStyle(dc, low, high);
    RECT size = steps;
    dc.DrawText(label, -1, &size, DT_CALCRECT | DT_NOPREFIX);
    dc.DrawText(label, -1, &steps, DT_NOPREFIX);
    // Moves the start for the next label: one 80 wide, drawn at 7, puts the next at 7 + 80 + 25 =
    // 112.
    steps.left += (size.right - size.left) + kWizardStepGap;
  };
  if (current == kWizardSummaryStep) {
    drawLabel(stepSummary, kWizardSummaryStep, kWizardSummaryStep);
  } else {
    drawLabel(stepEditing, 0, -1);
    drawLabel(stepTesting, -1, -1);
    drawLabel(stepSharing, kWizardRemoteStep, kWizardWorkflowStep);
  }
  // Mode, colour and font go back before the DC is released at the end of the scope, so that none
  // of the sheet's fonts is still selected in it.
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
}
