/*
 * Translates between a frame's SRC text and the path of the document it shows, and keeps track of
 * documents that only hold a message in place of a frame's content. Reading goes from the
 * attribute through an absolute URL to a native path; writing goes from a path through a file URL
 * to a link relative to the frameset where one can be made. Placeholders are remembered by address
 * in one list shared by the whole program, so a document has to be forgotten when it goes away.
 */
#include "engine/view/frames/frame_sources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frameset_services.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

constexpr int kDocumentRelativeLink = 1;

// The documents made placeholders, as long as they live.
std::vector<const CorvelDoc*>& FramePlaceholderDocuments() {
  static std::vector<const CorvelDoc*> documents;
  return documents;
}

// Keeps the trailing separator, so a file name can be appended directly; empty when the path has
// no separator.
CString FrameFolderOfPath(const CString& path) {
  const int cut = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return cut < 0 ? CString() : path.Left(cut + 1);
}

}  // namespace

// Gives an empty string for a null run or one that is no FRAME element. The query is cut off
// because the result is used to find a file.
CString GetFrameSourceURL(Run* element, bool decode) {
  if (!element || !element->IsTagged() || element->tag != TAG_FRAME) return CString();
  CString source;
  element->GetAttributeInto(ATTR_SRC, u"", source, false);
  if (decode) {
    CString decoded;
    UnescapeURL(source, decoded, nullptr, 65001);
    source = decoded;
  }
  if (const int query = source.Find(u'?'); query >= 0) source = source.Left(query);
  source.TrimRight();
  return source;
}

// False only for a source of another scheme, which has no local path. True does not promise a
// path: a missing frameset or an empty source gives true with path empty.
bool ResolveFrameSource(CorvelDoc* framesetDoc, const CString& decodedSource, CString& path) {
  path.Empty();
  if (!framesetDoc || decodedSource.IsEmpty()) return true;
  const CString& base = framesetDoc->GetBaseURL();
  const CString& root = framesetDoc->GetSiteRootURL();
  CString absolute;
  const int resolved =
      MakeAbsoluteURL(base.IsEmpty() ? nullptr : base.GetString(), root.IsEmpty() ? nullptr : root.GetString(),
                      decodedSource.GetString(), absolute);
  if (resolved == kAbsoluteOtherScheme) return false;
  URLToPath(absolute.GetString(), path);
  // Frame documents are named as the program names the files it opens.
  std::string native;
  // If the conversion fails, the path stays as URLToPath gave it.
  if (!path.IsEmpty() && pl::ToNative(std::u16string_view(path.View()), pl::PathLookup::kCreate, native) == 0) {
    path = CString(pl::FromUtf8(native).c_str());
  }
  return true;
}

// Falls back to the full file URL when there is no frameset or no relative link can be made, so
// the frame still gets a usable address.
CString MakeFrameDocumentLink(CorvelDoc* framesetDoc, const CString& path) {
  CString url;
  PathToFileURL(path.GetString(), url);
  if (!framesetDoc) return url;
  CString link;
  const int made = NeighbourMakeRelativeLinkPath(framesetDoc->GetBaseURL(), framesetDoc->GetSiteRootURL(), url, link,
                                                 kDocumentRelativeLink, 0);
  return made != 0 && !link.IsEmpty() ? link : url;
}

// Guesses where an untitled document would be saved, trying the frameset's own folder, then the
// site root, then the folder for new documents, and adds the title as file name.
CString MakeNewFrameDocumentLink(CorvelDoc* framesetDoc, CorvelDoc* frameDoc) {
  const CString title = frameDoc ? frameDoc->GetTitle() : CString();
  CString folder = framesetDoc ? FrameFolderOfPath(framesetDoc->GetPathName()) : CString();
  if (folder.IsEmpty() && framesetDoc && !framesetDoc->GetSiteRootURL().IsEmpty()) {
    URLToPath(framesetDoc->GetSiteRootURL().GetString(), folder);
    // The title is appended without a separator, so the site root needs one at its end.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
  }
  if (folder.IsEmpty()) {
    if (auto newDocuments = GetFramesetServices().newDocumentsFolder) folder = newDocuments();
  }
  return MakeFrameDocumentLink(framesetDoc, folder + title);
}

// Resets the document before inserting, so the message is its only text. The modified flag is
// cleared last because inserting could set it, and SaveAll would then offer the placeholder for
// saving.
void SetPlaceholderText(const CString& text, CorvelDoc* doc) {
  if (!doc) return;
  doc->OnNewDocument();
  Run* body = doc->GetBodyRun();
  if (Run* run = body ? doc->GetRunFactory().CreateText(0) : nullptr) {
    run->InsertText(0, text.GetString(), text.GetLength());
    body->InsertFirstChild(run);
  }
  doc->SetModifiedFlag(FALSE);
  if (!IsFramePlaceholder(doc)) FramePlaceholderDocuments().push_back(doc);
}

bool IsFramePlaceholder(const CorvelDoc* doc) {
  const auto& documents = FramePlaceholderDocuments();
  // Only the address is compared up to here; the document is not touched until it is found in the
  // list, which also makes null return false.
  if (std::find(documents.begin(), documents.end(), doc) == documents.end()) return false;
  // A document that took the place of a forgotten one is no placeholder:
  // a placeholder still begins with one of the two texts.
  Run* body = doc->GetBodyRun();
  Run* first = body ? body->FirstChildRaw() : nullptr;
  if (!first || !first->IsText()) return false;
  CString text;
  first->GetText(text);
  for (int id : {kFrameRecursionText, kFrameElsewhereText}) {
    const CString lead(LookupNumberedString(id));
    // An empty lead is passed over, since it would match any text.
    if (!lead.IsEmpty() && text.Left(lead.GetLength()) == lead) return true;
  }
  return false;
}

// Removes every entry for the address, as SetPlaceholderText can add a document again when its
// text no longer matches.
void ForgetFramePlaceholder(const CorvelDoc* doc) {
  auto& documents = FramePlaceholderDocuments();
  documents.erase(std::remove(documents.begin(), documents.end(), doc), documents.end());
}
