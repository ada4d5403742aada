// The DOCTYPE record of a page, the layout mode it asks for, and the
// preference that keeps server pages from the parser's fix-ups.
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/rendering/rendering_mode.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/reg/profile.h"

namespace {

constexpr char16_t kHtmlPreferences[] = u"HTML Preferences";
constexpr char16_t kDefaultNeverRewriteList[] =
    u".as .asr .asc .asp .ascx .asmx .aspx .bqc .bqm .bqml .config .cs .ihtml .js .jsp .php .php3 .vb .xml .xul";

}  // namespace

// A null run still replaces the record when an earlier DOCTYPE is held, so no pointer to an old
// run stays behind. The layout mode is worked out anew in either case.
void CorvelDoc::OnDocTypeFound(Run* doctypeRun) {
  if (doctypeRun || docTypeInfo_.doctypeRun) {
    DocTypeInfo record(docTypeInfo_);
    record.SetDoctypeRun(doctypeRun, record.ownerWord);
    docTypeInfo_ = record;
  }
  ComputeQuirksMode();
}

void CorvelDoc::ComputeQuirksMode() {
  // A comment ahead of the DOCTYPE, or no DOCTYPE at all, means quirks mode without a look at the
  // markup; the check also guards the pointer used below.
  if (commentBeforeDocType_ || !docTypeInfo_.doctypeRun) {
    quirksMode_ = true;
    return;
  }
  quirksMode_ = IsQuirksDocType(docTypeInfo_.doctypeRun->AsDirective()->markup.View());
}

bool CorvelDoc::IsNeverRewriteFile() const {
  const pl::Profile& preferences = pl::AppProfile();
  if (!preferences.GetProfileBool(kHtmlPreferences, u"Never Rewrite Certain Files", true)) return false;
  // Only the last dot counts: page.inc.php gives php, and a path without a dot matches nothing.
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
    // The dot of an entry is dropped because the extension was cut after its own; an entry may
    // thus be written with or without it.
    if (start < at && entries[start] == u'.') ++start;
    // The whole extension must match: ".jsx" is not ".js".
    if (start < at && EqualsAsciiNoCase(extension, entries.substr(start, at - start))) return true;
  }
  return false;
}
