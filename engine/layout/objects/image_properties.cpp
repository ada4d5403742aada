/*
 * Writes the values of an image dialog onto one IMG run inside a single recorded edit.
 * ApplyImageProperties opens the edit, sends each text through DialogSizeText or SetOrRemove as
 * needed, and closes the edit again. SRC takes a longer path: MakeImageSrcRelative makes it
 * absolute, asks InsideSite whether it stays below the site root, has the site copy an item that
 * is not local, and turns the result into an address relative to the page.
 */
#include "engine/layout/objects/image_properties.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/urls/relative_uri.h"
#include "foundation/urls/url_components.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/fs/path_within.h"

namespace {

constexpr int kOpcodeImageProperties = 42;
constexpr int kLocalLocation = 2;

// Scheme and host ("http://host"), and the path after them.
void SplitAddress(const CString& url, CString* origin, CString* path) {
  int position = 0;
  int start = 0;
  int schemeLength = 0;
  SplitScheme(url, position, start, schemeLength);
  if (!schemeLength) {
    // With an empty origin the whole text counts as path, so it can only match a root that has no
    // scheme either.
    origin->Empty();
    *path = url;
    return;
  }
  int hostStart = 0;
  int hostLength = 0;
  // A negative position afterwards means that no path follows the host, which yields "/".
  NextComponent(url, position, hostStart, hostLength);
  *origin = url.Left(hostStart + hostLength);
  *path = position < 0 ? CString(u"/") : CString(u"/") + url.Mid(position);
}

// Whether the address lies in the site of root: the same scheme and host,
// and a path that stays below the root's (the platform's path check).
bool InsideSite(const CString& address, const CString& root) {
  CString originA, pathA, originR, pathR;
  SplitAddress(address, &originA, &pathA);
  SplitAddress(root, &originR, &pathR);
  if (originA.CompareNoCase(originR) != 0) return false;
  return pl::IsWithin(pathR.View(), pathA.View());
}

CString DialogSizeText(const CString& typed, int kind, int own) {
  switch (kind) {
    case kSizePercentOfPicture: {
      CString out;
      // The product is cut to a whole number: 50 typed for a picture 300 wide gives 150, and 33 of
      // 50 gives 16.
      out.Format(u"%d", static_cast<int>(_wtoi(typed) * own * 0.01));
      return out;
    }
    case kSizePercentOfWindow: return typed + u"%";
    default: return typed;
  }
}

void SetOrRemove(Run* img, int attr, const CString& text) {
  if (text.IsEmpty())
    img->RemoveAttribute(attr);
  else
    img->SetAttribute(attr, text, nullptr);
}

}  // namespace

bool MakeImageSrcRelative(CString* out, const CString& src, ImageSiteServices* site) {
  *out = src;
  CString page;
  CString root;
  // Without a site, a page address or a root there is nothing to check against, so src is accepted
  // unchanged.
  if (!site || !site->GetPageAddress(&page) || !site->GetSiteRoot(page, &root)) return true;
  CString folder = page;
  RemoveLastComponent(folder);
  CString absolute;
  if (MakeAbsoluteURL(folder, root, src, absolute) != kResolved) absolute = src;
  // This has to come before the copy, so that nothing outside the site is copied; out still holds
  // src here.
  if (!InsideSite(absolute, root)) return false;
  // A failed copy leaves the address as it is.
  if (!site->ItemExists(absolute, kLocalLocation)) site->CopyItem(absolute);
  *out = MakeRelativeURI(absolute, page);
  return true;
}

long ApplyImageProperties(CorvelDoc& doc, Run* img, const ImagePropertyValues& v, ImageSiteServices* site) {
  if (!img || !img->GetParent() || img->kind != RUN_EMPTY_TAG || img->tag != TAG_IMG) return E_INVALIDARG;
  RunRange span;
  span.SetRunSpan(img, img);
  const HRESULT opened = doc.BeginEdit(span, EditDescriptor(kOpcodeImageProperties));
  // Nothing has been changed yet, so a refused edit needs no closing; past this point the range
  // edit must be committed before EndEdit.
  if (FAILED(opened)) return opened;
  doc.BeginRangeEdit(span);
  // An empty alignment keeps the attribute, unlike the other fields, where an empty text removes
  // it.
  if (v.align.CompareNoCase(u"bottom") == 0 || v.align.CompareNoCase(u"normal") == 0)
    img->RemoveAttribute(ATTR_ALIGN);
  else if (!v.align.IsEmpty())
    img->SetAttribute(ATTR_ALIGN, v.align, nullptr);
  SetOrRemove(img, ATTR_HEIGHT, DialogSizeText(v.height, v.heightKind, v.pictureHeight));
  SetOrRemove(img, ATTR_WIDTH, DialogSizeText(v.width, v.widthKind, v.pictureWidth));
  SetOrRemove(img, ATTR_HSPACE, v.hspace);
  SetOrRemove(img, ATTR_VSPACE, v.vspace);
  SetOrRemove(img, ATTR_ALT, v.alt);
  CString src;
  // The answer is not needed: out is filled even on false, so an address outside the site is
  // written as typed.
  if (!v.src.IsEmpty()) MakeImageSrcRelative(&src, v.src, site);
  SetOrRemove(img, ATTR_SRC, src);
  // "-1" removes the attribute, while "0" is kept as a real value.
  SetOrRemove(img, ATTR_BORDER, v.border.IsEmpty() || _wtoi(v.border) < 0 ? CString() : v.border);
  doc.CommitRangeEdit(span, 1, 0);
  doc.EndEdit();
  // The edit records no change of its own that would mark the page.
  doc.SetModifiedFlag(TRUE);
  return S_OK;
}
