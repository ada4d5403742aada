// The DOCTYPE record of a page, the layout mode it asks for, and the
// preference that keeps server pages from the parser's fix-ups.
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/rendering/rendering_mode.h"
#include "platform/reg/profile.h"

namespace {

constexpr char16_t kHtmlPreferences[] = u"HTML Preferences";
constexpr char16_t kDefaultNeverRewriteList[] =
    u".as .asr .asc .asp .ascx .asmx .aspx .bqc .bqm .bqml .config .cs .ihtml .js .jsp .php .php3 .vb .xml .xul";

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void CorvelDoc::OnDocTypeFound(Run* doctypeRun) {
  if (doctypeRun || docTypeInfo_.doctypeRun) {
    DocTypeInfo record(docTypeInfo_);
    record.SetDoctypeRun(doctypeRun, record.ownerWord);
    docTypeInfo_ = record;
  }
  ComputeQuirksMode();
}

void CorvelDoc::ComputeQuirksMode() {
  if (commentBeforeDocType_ || !docTypeInfo_.doctypeRun) {
    quirksMode_ = true;
    return;
  }
  quirksMode_ = IsQuirksDocType(docTypeInfo_.doctypeRun->AsDirective()->markup.View());
}

bool CorvelDoc::IsNeverRewriteFile() const {
  const pl::Profile& preferences = pl::AppProfile();
  if (!preferences.GetProfileBool(kHtmlPreferences, u"Never Rewrite Certain Files", true)) return false;
  const int dot = pathBeingLoaded_.ReverseFind(u'.');
  if (dot < 0) return false;
  const std::u16string_view extension = pathBeingLoaded_.View().substr(static_cast<size_t>(dot) + 1);
  const CString list =
      preferences.GetProfileString(kHtmlPreferences, u"Never Rewrite Extension List", kDefaultNeverRewriteList);
  const std::u16string_view entries = list.View();
  size_t at = 0;
  while (at < entries.size()) {
    while (at < entries.size() && IsBlank(entries[at])) ++at;
    size_t start = at;
    while (at < entries.size() && !IsBlank(entries[at])) ++at;
    if (start < at && entries[start] == u'.') ++start;
    // The whole extension must match: ".jsx" is not ".js".
    if (start < at && EqualsNoCase(extension, entries.substr(start, at - start))) return true;
  }
  return false;
}
