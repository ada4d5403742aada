/*
 * Chooses the code page a new page starts in and moves the page to it. The site's shared settings
 * are asked first, and the preference for new documents stands in when they give nothing usable.
 * With warn set, the site's choice must also suit the interface language. A real change is wrapped
 * in an edit so that it can be undone; a page already in the chosen encoding is still passed
 * through ChangeEncoding, but without an edit.
 */
#include "templates/newdocs/new_doc_encoding.h"

#include <algorithm>
#include <initializer_list>

#include "SiteFTP/definitions/site_info.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// Recorded so that undo gives the page its former encoding back.
constexpr int kChangeEncodingOpcode = 87;

bool IsOneOf(int codePage, std::initializer_list<int> codePages) {
  return std::find(codePages.begin(), codePages.end(), codePage) != codePages.end();
}

CString CharsetNameOf(int codePage) {
  CString name, content;
  GetEncodingTable().GetCharsetName(codePage, name, content);
  return name;
}

// The site's own encoding when it names a known one the page may take, else
// the default.
int EncodingForSite(CSiteInfo* site, bool warn, int defaultEncoding) {
  SiteSharedSettings* settings = site ? site->GetAdminSettings() : nullptr;
  if (!settings) return defaultEncoding;
  const CString named = settings->GetSiteWideEncoding();
  int codePage = 0;
  // Falls back silently when the name is empty, unknown or maps to code page 0; the warning below
  // is kept for a known encoding that the interface language rules out.
  if (named.IsEmpty() || !CharsetNameToCodePage(named.GetString(), named.GetLength(), codePage) || codePage == 0)
    return defaultEncoding;
  if (!warn || IsEncodingUsableForUILanguage(codePage, NeighbourInterfaceLanguage())) return codePage;
  LocalizedMessageBoxFormat(u"sitewideEncoding/cant create samplepage", MB_OK | MB_ICONEXCLAMATION, named,
                            CharsetNameOf(defaultEncoding));
  return defaultEncoding;
}

}  // namespace

bool IsEncodingUsableForUILanguage(int codePage, const CString& languageCode) {
  if (languageCode == u"jpn") return IsOneOf(codePage, {932, 50220, 51932, 65001});
  if (languageCode == u"kor") return IsOneOf(codePage, {65001, 949});
  // These four languages exclude code pages where the two above list the allowed ones, so 1252 and
  // 65001 pass and 936 does not.
  if (languageCode == u"fra" || languageCode == u"deu" || languageCode == u"ita" || languageCode == u"esp")
    return !IsOneOf(codePage, {932, 50220, 51932, 950, 936, 949});
  // English takes every code page. A language not named here takes none, so "chs" is refused even
  // with 936.
  return languageCode == u"enu";
}

void SetNewDocumentEncoding(CorvelDoc* document, CSiteInfo* site, bool warn) {
  CorvelApp* app = GetCorvelApp();
  if (!document && app) document = app->GetActiveDocument(TRUE);
  if (!document) return;
  const int encoding = EncodingForSite(site, warn, GetPrefsModel().fonts.defaultEncoding);
  if (encoding != document->GetEncoding()) {
    RunRange whole;
    if (Run* root = document->GetRootRun()) whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    // If the edit cannot begin, the encoding is changed all the same, only without an undo step,
    // and EndEdit must then be left out.
    const bool recorded = document->BeginEdit(whole, EditDescriptor(kChangeEncodingOpcode)) == S_OK;
    document->ChangeEncoding(encoding, document->IsMarkupDocument(), FALSE);
    if (recorded) document->EndEdit();
    return;
  }
  CString extension;
  document->GetDefaultExtension(extension);
  // The second argument is false only for a page whose default extension is .css, in upper or
  // lower case.
  document->ChangeEncoding(encoding, extension.CompareNoCase(u".CSS") != 0, FALSE);
}
