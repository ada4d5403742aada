/*
 * Makes the names for temporary copies of a page: a folder name part taken from the page, digits
 * from a replaceable source, and a local address for a copied file that is still free. Names are
 * unescaped before they are cut or changed and escaped once at the end, so a cut cannot split a
 * percent sequence. The digit source is shared by the whole program and stays replaced until it is
 * set again.
 */
#include "workflow/dialogs/review_copy_names.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/crypto/random_hex.h"
#include "foundation/urls/url_escape.h"

namespace {

constexpr int kTempNameKeptChars = 13;
constexpr int kTempNameDigits = 8;
constexpr int kTempNameCodePage = 65001;

TempFolderDigitSource tempFolderDigitSource = nullptr;

// The last path segment of an address, query and fragment cut off.
CString TempFileNameOf(const CString& address) {
  CString name = address;
  const int cut = name.FindOneOf(u"?#");
  if (cut >= 0) name = name.Left(cut);
  return name.Mid(name.ReverseFind(u'/') + 1);
}

CString TempUnescaped(const CString& text) {
  CString out;
  UnescapeURL(text, out, nullptr, kTempNameCodePage);
  return out;
}

CString TempEscaped(const CString& text) {
  CString out;
  EscapeURL(text, out, false, kTempNameCodePage);
  return out;
}

}  // namespace

bool IsTempPublishAddress(const CString& address) { return address.Find(kTempPublishMarker) >= 0; }

CString TempFolderNamePart(const CString& pageURL) {
  CString name = TempUnescaped(TempFileNameOf(pageURL));
  RemoveNewPageMarker(name);
  // Cutting before the marker is added keeps the marker whole however long the name is:
  // a-long-page-name.htm gives a-long-page-n_QVtmp.
  if (name.GetLength() > kTempNameKeptChars) name = name.Left(kTempNameKeptChars);
  name += kTempPublishMarker;
  name.Replace(u'.', u'_');
  return TempEscaped(name);
}

CString TempFolderDigits() {
  return tempFolderDigitSource ? tempFolderDigitSource() : RandomHexString(kTempNameDigits);
}

void SetTempFolderDigitSource(TempFolderDigitSource source) { tempFolderDigitSource = source; }

CString UniqueNameInFolder(const CString& folderURL, const CString& fileURL) {
  CString name = TempUnescaped(TempFileNameOf(fileURL));
  RemoveNewPageMarker(name);
  const int dot = name.ReverseFind(u'.');
  CString base = dot >= 0 ? name.Left(dot) : name;
  const CString extension = dot >= 0 ? name.Mid(dot) : CString();
  TrimBracketedNumber(base);
  MakeSafeFileName(base);
  if (base.IsEmpty()) base = u"temp";
  CString folder = folderURL;
  if (folder.Right(1) != u"/") folder += u"/";
  CString candidate = folder + TempEscaped(base + extension);
  CZSiteManager& sites = CZSiteManager::GetInstance();
  // Numbering starts again from the base each time, so a second photo.jpg becomes photo_0.jpg and
  // a third photo_1.jpg, not photo_0_1.jpg.
  for (int n = 0; sites.ItemExists(candidate, kLocationLocal); ++n) {
    CString numbered;
    numbered.Format(u"%s_%d%s", base.GetString(), n, extension.GetString());
    candidate = folder + TempEscaped(numbered);
  }
  return candidate;
}
