// Style sheets and inline declarations: @import addresses and url() values,
// each reported and, when replaced, written back into the style objects.
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/document/commands/link_finder.h"

namespace {

int Report(LinkFinderObserver* observer, LinkFinder* finder, const CString& url, CString& newUrl) {
  // With a finder the report is made for its current run; without one the observer is asked
  // directly, with the same two flags.
  if (finder) return finder->ReportLink(observer, finder->CurrentRun(), url, false, true, false, newUrl);
  return observer->FoundLink(url, CString(), false, true, newUrl);
}

// One declaration: false when the observer stopped (the declaration is
// still written back when it already had a replacement).
bool CollectDeclaration(Declaration& declaration, LinkFinderObserver* observer, LinkFinder* finder, bool& changed) {
  // The whole value is printed anew from its parts, but set only if one of them was replaced.
  CString text;
  bool replaced = false;
  bool lastReplaced = false;
  bool stopped = false;
  for (const auto& element : declaration.GetValues()) {
    const StyleValueRef value(element.get());
    CString url;
    // After a stop the remaining values are still printed, so that the declaration written back is
    // complete.
    if (!stopped && value.GetType() == STYLE_VALUE_URL && value.GetRawString(url)) {
      CString newUrl;
      const int answer = Report(observer, finder, url, newUrl);
      stopped = (answer & LINK_STOP) != 0;
      if (answer & LINK_REPLACED) {
        // A new address stands between spaces: square url(l.gif) becomes square url("m.gif") with
        // a space behind it, which is trimmed when the address comes last.
        if (text.IsEmpty() || text[text.GetLength() - 1] != u' ') text += u' ';
        text += u"url(\"" + newUrl + u"\") ";
        replaced = lastReplaced = true;
        continue;
      }
    }
    CString printed;
    value.Print(printed);
    if (!text.IsEmpty() && text[text.GetLength() - 1] != u' ') text += u' ';
    text += printed;
    lastReplaced = false;
  }
  if (replaced) {
    if (lastReplaced) text.TrimRight();
    declaration.SetValueText(text);
    changed = true;
  }
  return !stopped;
}

}  // namespace

// changed is only ever set here, so the caller clears it first and may share it among calls. A
// missing list counts as done; false means stopped.
bool CollectDeclarationURLLinks(DeclarationList* list, LinkFinderObserver* observer, LinkFinder* finder,
                                bool& changed) {
  if (!list) return true;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (!CollectDeclaration(*list->GetDeclaration(i), observer, finder, changed)) return false;
  }
  return true;
}

// Imports go before rules. As soon as the observer stops, false is returned and the rest is not
// reported; changed may be true even then.
bool CollectCSSURLLinks(StyleSheet* sheet, LinkFinderObserver* observer, LinkFinder* finder, bool& changed) {
  if (!sheet) return true;
  for (int i = 0; i < sheet->GetImportCount(); ++i) {
    StyleImportRule* import = sheet->GetImport(i);
    CString url, before, after, newUrl;
    import->GetURLParts(url, before, after);
    const int answer = Report(observer, finder, url, newUrl);
    if (answer & LINK_REPLACED) {
      import->SetURLText(u"url(" + before + newUrl + after + u")");
      changed = true;
    }
    // Tested after the write, so a replacement that comes with the stop is kept.
    if (answer & LINK_STOP) return false;
  }
  for (int i = 0; i < sheet->GetRuleCount(); ++i) {
    if (!CollectDeclarationURLLinks(sheet->GetRule(i)->GetDeclarations(), observer, finder, changed)) return false;
  }
  return true;
}
