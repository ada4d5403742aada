// Writing the record back: the encoding, the title and the BODY tag's
// attributes (with the embedded sheet's rules in CSS mode), as one step.
#include <algorithm>
#include <iterator>
#include <utility>

#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/pageprops/page_props_values.h"
#include "engine/document/commands/doc_resource_texts.h"
#include "engine/document/commands/page_title.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/frame_wnd.h"
#include "platform/text/multibyte.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kPagePropsConversionTemplate = 592;
constexpr UINT kPagePropsConversionTemplateEastAsian = 20562;
constexpr char16_t kPagePropsConversionSetting[] = u"Page Properties Encoding Conversion";
constexpr char16_t kPagePropsTitleModifiedNote[] = u"czTitleModified";

// Used on both the old and the new code page: going from 932 to 65001 leaves this group and brings
// up the warning, while 932 to 936 stays inside it and does not.
bool PagePropsIsMultiByteEastAsian(int codePage) {
  static constexpr int kCodePages[] = {932, 936, 949, 950, 50220, 51932};
  return std::find(std::begin(kCodePages), std::end(kCodePages), codePage) != std::end(kCodePages);
}

// Whether the title loses characters in the code page.
bool PagePropsTitleLosesCharacters(const CString& title, int codePage) {
  // This has to return before the call below: for UTF-8, WideCharToMultiByte fails when it is
  // given a pointer for the substitution flag.
  if (codePage == 65001) return false;
  BOOL substituted = FALSE;
  // With no output buffer the call only measures and reports substitution. A result of zero counts
  // as a loss, which an empty title would also give, but the caller asks only about titles that
  // have high characters.
  const int needed =
      WideCharToMultiByte(codePage, 0, title.GetString(), title.GetLength(), nullptr, 0, nullptr, &substituted);
  return needed <= 0 || substituted;
}

// A quick check that spares plain titles the conversion test.
bool PagePropsHasHighCharacters(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] > 128) return true;
  return false;
}

// A missing attribute and an empty one both come back as an empty string, so callers can't tell
// them apart.
CString PagePropsAttribute(const AttrList& attributes, int attr) {
  const char16_t* value = AttrList::GetStringValue(&attributes, attr, nullptr);
  return value ? CString(value) : CString();
}

// An empty value removes the attribute. True when the list changed.
bool PagePropsSetAttribute(AttrList& attributes, int attr, const CString& value) {
  const char16_t* present = AttrList::GetStringValue(&attributes, attr, nullptr);
  if (value.IsEmpty()) {
    if (!present) return false;
    attributes.Remove(attr);
    return true;
  }
  // An equal value leaves the list alone, which lets Apply see that nothing changed and record no
  // edit for the BODY.
  if (present && value == present) return false;
  attributes.SetStringValue(attr, value);
  return true;
}

}  // namespace

int PagePropsValues::Apply(PagePropsValues& original) {
  if (!document) return 1;
  // Both are cleared for each run, so a second Apply does not refresh the views for changes made
  // by the first.
  backgroundChanged_ = false;
  refreshLevel_ = 0;
  RunRange selection;
  document->GetSelection(&selection);
  // This outer edit encloses the encoding, the title and the BODY, which makes them one undo step.
  // Whether it opened is remembered, since EndEdit may only close an edit that did begin.
  const bool opened = SUCCEEDED(document->BeginEdit(selection, EditDescriptor(kPagePropsEditOpcode)));
  // A refused conversion gives 0, but the title and the BODY are still written below; the 0 is
  // only passed on to the caller.
  const int result = ApplyEncoding(original);
  if (mode != kPagePropsEncodingOnly) {
    ApplyTitle(original);
    if (Run* body = document->GetBodyRun()) {
      // Changes are gathered in a copy of the BODY's attributes, so the run stays as it was until
      // the edit around it is open. The copy is freed whether or not it is used.
      AttrList attributes;
      attributes.Init();
      attributes.CopyConstruct(body->attrs);
      if (mode == kPagePropsCSS)
        WriteCSS(original, attributes);
      else
        WriteAttributes(original, *body, attributes);
      // The list is swapped in only if it differs. BeginRangeEdit comes before the change and
      // CommitRangeEdit after it, so that the edit spans the old and the new attributes.
      if (!attributes.SameValues(body->attrs)) {
        RunRange span;
        span.SetRunSpan(body, body);
        if (SUCCEEDED(document->BeginEdit(span, EditDescriptor(kPagePropsEditOpcode)))) {
          document->BeginRangeEdit(span);
          body->attrs.CopyFrom(attributes);
          document->SetModifiedFlag(TRUE);
          document->CommitRangeEdit(span, 1, 0);
          document->EndEdit();
        }
      }
      attributes.Free();
    }
  }
  if (opened) document->EndEdit();
  RefreshOwner();
  document->UpdateAllViews(nullptr);
  // The written state becomes the new baseline, so a later Apply compares against what the
  // document now holds.
  original.CopyFrom(*this);
  return result;
}

int PagePropsValues::ApplyEncoding(PagePropsValues& original) {
  if (document->IsTemplateInstance()) return 1;
  // With the code page unchanged, only the charset declaration is brought up to date; the text is
  // not converted and no question is asked.
  if (codePage == original.codePage) {
    document->UpdateCharsetDeclaration(codePage, 0);
    return 1;
  }
  if (PagePropsIsMultiByteEastAsian(original.codePage) && !PagePropsIsMultiByteEastAsian(codePage)) {
    CorvelWarningDialog warning(
        kPagePropsConversionSetting, LookupLocalizedString(u"pagePropertiesDialog/conversionWarning/text"),
        LookupLocalizedString(u"pagePropertiesDialog/conversionWarning/okbutton"),
        LookupLocalizedString(u"pagePropertiesDialog/conversionWarning/cancelbutton"),
        IsEastAsianUI() ? kPagePropsConversionTemplateEastAsian : kPagePropsConversionTemplate, ownerFrame);
    warning.SetTitle(LookupLocalizedString(u"pagePropertiesDialog/conversionWarning/name"));
    if (warning.DoModal() != IDOK) {
      // The record goes back to the old code page because Apply copies it into the original
      // afterwards; otherwise it would claim an encoding the document doesn't have.
      codePage = original.codePage;
      return 0;
    }
  }
  // Runs before ApplyTitle, which then sees the default title as a change and writes it. A title
  // the new code page can hold is kept.
  if (PagePropsHasHighCharacters(title) && PagePropsTitleLosesCharacters(title, codePage))
    title = LoadDocResourceText(kDefaultTitleStringId);
  // The declaration is rewritten with the encoding; an XML document gets no
  // HTML META for it.
  document->ChangeEncoding(codePage, TRUE, !document->IsXmlDocument());
  document->SetModifiedFlag(TRUE);
  refreshLevel_ = 2;
  return 1;
}

void PagePropsValues::ApplyTitle(const PagePropsValues& original) {
  // Compared with the record, so an untouched title causes no write, no design note and no
  // workspace refresh.
  if (title == original.title) return;
  SetPageTitleText(*document, title);
  // The owner may be null or some other kind of window; the cast then gives null and the caption
  // is left alone.
  if (auto* frame = dynamic_cast<CFrameWnd*>(ownerFrame)) frame->OnUpdateFrameTitle(TRUE);
  CString address;
  NormalizeSiteURL(document->GetDocumentURL(), address);
  SetFileDesignNote(address, kPagePropsTitleModifiedNote, u"1");
  if (WorkspaceManager* workspace = ownerFrame ? WorkspaceManager::FromWindow(ownerFrame) : nullptr)
    workspace->ScheduleRefresh(true, true, false, false);
}

void PagePropsValues::WriteAttributes(const PagePropsValues& original, Run& body, AttrList& attributes) {
  // Compared in the record's own form, because the attribute receives the escaped address and may
  // differ from the typed one even when nothing was edited.
  if (backgroundImage != original.backgroundImage) {
    CString escaped;
    if (!backgroundImage.IsEmpty()) EscapeURL(backgroundImage, escaped, false, 65001);
    PagePropsSetAttribute(attributes, ATTR_BACKGROUND, escaped);
    backgroundChanged_ = true;
    if (!refreshLevel_) refreshLevel_ = 2;
  }
  if (PagePropsSetAttribute(attributes, ATTR_BGCOLOR, backgroundColor)) {
    backgroundChanged_ = true;
    if (!refreshLevel_) refreshLevel_ = 2;
  }
  // These colours ask for a redraw but don't mark the background as changed, so the tracing image
  // is not refreshed for them.
  for (const auto& [attr, value] : {std::pair<int, const CString*>{ATTR_TEXT, &textColor},
                                    {ATTR_LINK, &linkColor},
                                    {ATTR_VLINK, &visitedColor},
                                    {ATTR_ALINK, &activeColor}})
    if (PagePropsSetAttribute(attributes, attr, *value)) refreshLevel_ = 2;

  // A margin goes to the inline style, where it wins over the old
  // attributes, which therefore go.
  struct Margin {
    const CString& now;
    const CString& before;
    const char16_t* property;
    int attr;
    int alsoAttr;
  };
  // Left and right share the frame width attribute, top and bottom the frame height. Changing only
  // the left margin removes LEFTMARGIN and MARGINWIDTH, while RIGHTMARGIN stays.
  const Margin margins[] = {
      {leftMargin, original.leftMargin, u"margin-left", ATTR_LEFTMARGIN, ATTR_MARGINWIDTH},
      {topMargin, original.topMargin, u"margin-top", ATTR_TOPMARGIN, ATTR_MARGINHEIGHT},
      {rightMargin, original.rightMargin, u"margin-right", ATTR_RIGHTMARGIN, ATTR_MARGINWIDTH},
      {bottomMargin, original.bottomMargin, u"margin-bottom", ATTR_BOTTOMMARGIN, ATTR_MARGINHEIGHT},
  };
  // Taken before the loop, because SetStylePropertyOnElement writes to the run itself and not to
  // the pending list.
  const CString styleBefore = PagePropsAttribute(body.attrs, ATTR_STYLE);
  bool styled = false;
  for (const Margin& margin : margins) {
    if (margin.now == margin.before) continue;
    SetStylePropertyOnElement(&body, FindCSSPropertyId(margin.property), margin.now, nullptr, nullptr, false);
    attributes.Remove(margin.attr);
    attributes.Remove(margin.alsoAttr);
    styled = true;
  }
  // The page's own frame margins, written only when no margin above took
  // their place.
  if (!styled) {
    if (marginWidth != original.marginWidth) PagePropsSetAttribute(attributes, ATTR_MARGINWIDTH, marginWidth);
    if (marginHeight != original.marginHeight) PagePropsSetAttribute(attributes, ATTR_MARGINHEIGHT, marginHeight);
    return;
  }
  // The new STYLE travels in the pending list, so that the BODY's attribute
  // edit records it; the run keeps its old one until then.
  PagePropsSetAttribute(attributes, ATTR_STYLE, PagePropsAttribute(body.attrs, ATTR_STYLE));
  // Putting the old STYLE back makes the run differ from the pending list again, which Apply needs
  // to find a change to record. If it was empty before, the attribute is removed and not left
  // behind empty.
  if (styleBefore.IsEmpty())
    body.attrs.Remove(ATTR_STYLE);
  else
    body.attrs.SetStringValue(ATTR_STYLE, styleBefore);
  refreshLevel_ = 2;
}

void PagePropsValues::RefreshOwner() {
  // A changed background passes whatever the level is; with no such change, only level 2 gets
  // through.
  if (!backgroundChanged_ && refreshLevel_ != 2) return;
  for (CView* each : document->GetViews()) {
    // A document may have views of other kinds, which are skipped. The redraw also needs a view
    // that has its window.
    auto* view = dynamic_cast<CorvelView*>(each);
    if (!view) continue;
    if (backgroundChanged_ && mode == kPagePropsAttributes) view->RefreshTracingImage();
    if (refreshLevel_ == 2 && view->m_hWnd) view->Invalidate();
  }
}

int PagePropsValues::ReloadInEncoding() {
  if (!document) return 0;
  // A reload reads the file again: unsaved changes would be lost unasked.
  if (document->IsModified() && AfxMessageBox(LookupLocalizedString(u"pagePropertiesDialog/reloadLosesChanges"),
                                              MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    return 0;
  const int previous = document->GetEncoding();
  // The chosen code page is set and forced before the reload, so that reading the file uses it.
  document->SetEncoding(codePage);
  document->SetForcedEncoding(codePage);
  document->SetKeepEncoding(true);
  const BOOL reloaded = document->ReloadDocument();
  // Keeping and forcing apply to this one reload and are switched off whether or not it worked.
  // The earlier encoding returns only after a failure, when the document still has its old text.
  document->SetKeepEncoding(false);
  document->SetForcedEncoding(-1);
  if (!reloaded) document->SetEncoding(previous);
  return reloaded ? 1 : 0;
}
