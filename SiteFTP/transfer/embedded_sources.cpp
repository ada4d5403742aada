/*
 * Turns single elements into source texts, while the caller walks the page and passes one list
 * through all the calls. Values go in as written, except an applet's or object's code, which
 * CodeAddress resolves first. DependentFilesMgr::AddDependent does the filtering of empty and
 * repeated texts, so the code here need not check for missing attributes. Null and untagged runs
 * add nothing and still answer 1.
 */
#include "SiteFTP/transfer/embedded_sources.h"

#include <initializer_list>

#include "SiteFTP/transfer/dependent_files.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

CString Value(Run* element, int attr) {
  const char16_t* value = AttrList::GetStringValue(&element->attrs, attr, nullptr);
  return value ? CString(value) : CString();
}

void AddValues(Run* element, std::initializer_list<int> attrs, std::vector<CString>& sources) {
  for (int attr : attrs) DependentFilesMgr::AddDependent(Value(element, attr), sources, 0, nullptr);
}

CString CodeAddress(const CString& codeBase, const CString& code, const CString& documentURL) {
  CString joined = codeBase;
  if (!joined.IsEmpty() && joined.Right(1) != u"/" && code.Left(1) != u"/") joined += u"/";
  joined += code.View();
  QVVerIR::URI address(pl::ToUtf8(joined));
  // An address that is already absolute skips the joining; one that cannot be made absolute is
  // returned as the plain joined text.
  if (address.IsRelative() && !address.MakeAbsoluteURI(QVVerIR::URI(pl::ToUtf8(documentURL)))) return joined;
  return CString(pl::FromUtf8(address.ToString()));
}

}  // namespace

int CollectImageSources(Run* element, std::vector<CString>& sources) {
  if (!element || !element->IsTagged()) return 1;
  if (element->tag == TAG_FRAME) AddValues(element, {ATTR_SRC}, sources);
  if (element->tag == TAG_IMG)
    AddValues(element, {ATTR_SRC, ATTR_DYNSRC, ATTR_CONTROLS, ATTR_ALT, ATTR_USEMAP}, sources);
  return 1;
}

int CollectEmbeddedSources(Run* element, const CString& documentURL, std::vector<CString>& sources) {
  if (!element || !element->IsTagged()) return 1;
  switch (element->tag) {
    case TAG_APPLET:
    case TAG_OBJECT: {
      const CString code = Value(element, ATTR_CODE);
      // A code base without code names only a folder, so it yields no source.
      if (!code.IsEmpty())
        DependentFilesMgr::AddDependent(CodeAddress(Value(element, ATTR_CODEBASE), code, documentURL), sources, 0,
                                        nullptr);
      AddValues(element, {ATTR_SRC, ATTR_USEMAP, ATTR_DATA}, sources);
      break;
    }
    case TAG_BODY:
    case TAG_ILAYER:
    case TAG_LAYER: AddValues(element, {ATTR_BACKGROUND, ATTR_SRC}, sources); break;
    case TAG_EMBED:
    case TAG_INPUT:
    case TAG_SCRIPT: AddValues(element, {ATTR_SRC}, sources); break;
    case TAG_PARAM: {
      const CString name = Value(element, ATTR_NAME);
      // Parameters carry all sorts of settings; only these two names, in any case, are taken to
      // hold a file.
      if (name.CompareNoCase(u"SRC") == 0 || name.CompareNoCase(u"MOVIE") == 0)
        AddValues(element, {ATTR_VALUE}, sources);
      break;
    }
    default: break;
  }
  return 1;
}
