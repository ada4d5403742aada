/*
 * Builds the list of frames a frameset page shows and gives access to the document behind each
 * frame. ListFrameElements walks the first frameset and divides the area among its frames,
 * resolving their addresses but loading nothing; the page member is left for later. A
 * BrowsedFramePage then owns the loaded document and reads or rewrites its body. Body access does
 * nothing, or returns empty or false, while there is no body.
 */
#include "media/browser/browsed_frames.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/search/search_text_finder.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frame_elements.h"
#include "engine/view/frames/frame_sizes.h"
#include "media/browser/browse_address.h"

namespace {

// The opcode of a frame body rewritten by the browser.
constexpr int kFrameBodyMarkupOpcode = 93;

// Children fill the grid row by row, and a nested frameset takes one cell and divides it by
// calling this again. Its frames are appended to the same list, which keeps document order.
void LayOutFrameset(Run* frameset, const RECT& area, const CString& pageURL, BrowsedFrameList& out) {
  CString rowsText, columnsText;
  frameset->GetAttributeInto(ATTR_ROWS, u"", rowsText, false);
  frameset->GetAttributeInto(ATTR_COLS, u"", columnsText, false);
  std::vector<FrameSizeEntry> rows = ReadFrameSizeList(rowsText);
  std::vector<FrameSizeEntry> columns = ReadFrameSizeList(columnsText);
  DistributeFrameSizes(area.bottom - area.top, rows, true, 0);
  DistributeFrameSizes(area.right - area.left, columns, true, 0);
  size_t cell = 0;
  for (Run* child = frameset->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!child->IsTagged() || (child->tag != TAG_FRAME && child->tag != TAG_FRAMESET)) continue;
    // Frames beyond the grid are dropped. The test also protects the division below: with no rows
    // or no columns the product is 0 and the loop ends here.
    if (cell >= rows.size() * columns.size()) break;
    // With 3 columns, cell 5 falls in row 1, column 2, both counted from 0.
    const size_t row = cell / columns.size(), column = cell % columns.size();
    ++cell;
    // Starts as the whole area and is moved past the earlier rows and columns. With rows of 100
    // and 200, a frame in row 1 begins 100 below the top and is 200 high.
    RECT box = area;
    for (size_t r = 0; r < row; ++r) box.top += rows[r].layoutSize;
    for (size_t c = 0; c < column; ++c) box.left += columns[c].layoutSize;
    box.bottom = box.top + rows[row].layoutSize;
    box.right = box.left + columns[column].layoutSize;
    if (child->tag == TAG_FRAMESET) {
      LayOutFrameset(child, box, pageURL, out);
      continue;
    }
    auto frame = std::make_shared<BrowsedFrame>();
    const char16_t* source = child->GetAttribute(ATTR_SRC, nullptr, false);
    frame->location = source && *source ? ResolveLink(pageURL, CString(source)) : CString(kBlankFrameAddress);
    frame->width = box.right - box.left;
    frame->height = box.bottom - box.top;
    frame->area = box;
    child->GetAttributeInto(ATTR_NAME, u"", frame->name, false);
    out.push_back(std::move(frame));
  }
}

int FrameBodyAttributeId(const char16_t* name) { return AttrNameToIdIgnoringCase(name, true); }

}  // namespace

// The frame holds its page by shared pointer, so the page points back weakly; two strong
// references would keep both alive for good.
BrowsedFramePage::BrowsedFramePage(CZCorvelDoc* document, const CString& url, bool isHTML,
                                   std::weak_ptr<BrowsedFrame> holder)
    : document_(document), url_(url), isHTML_(isHTML), holder_(std::move(holder)) {}

BrowsedFramePage::~BrowsedFramePage() { CloseBrowsedDocument(document_); }

CString BrowsedFramePage::Title() const { return document_ ? BrowsedPageTitle(*document_) : CString(); }

bool BrowsedFramePage::HasBody() const { return document_ && document_->GetBodyRun(); }

CString BrowsedFramePage::BodyInnerHTML() const {
  CString markup;
  if (!HasBody()) return markup;
  Run* body = document_->GetBodyRun();
  RunRange inside;
  inside.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  document_->WriteRangeToString(inside, markup, 0);
  return markup;
}

// The markup is parsed into a detached container first, so a failure returns before the edit
// begins and leaves the body as it was.
bool BrowsedFramePage::SetBodyInnerHTML(const CString& markup) {
  if (!HasBody()) return false;
  Run* body = document_->GetBodyRun();
  RunFactory& factory = document_->GetRunFactory();
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return false;
  if (FAILED(ParseMarkupIntoRun(*document_, fragment, markup, TAG_BODY))) {
    factory.Free(fragment);
    return false;
  }
  RunRange edited;
  edited.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  // From here to EndEdit there is no early return; a return in between would leave the edit open.
  document_->BeginEdit(edited, EditDescriptor(kFrameBodyMarkupOpcode));
  document_->BeginRangeEdit(edited);
  // The first child is taken again each time, because unlinking it brings the next one to the
  // front. It must be unlinked before it is freed, or the body would still refer to it.
  while (Run* child = body->FirstChildRaw()) {
    child->Unlink();
    factory.Free(child);
  }
  // Moving from the front and appending at the end keeps the order. Each run leaves the fragment
  // before joining the body, so the fragment is empty when it is freed.
  while (Run* child = fragment->FirstChildRaw()) {
    child->Unlink();
    body->AppendChild(child);
  }
  factory.Free(fragment);
  document_->CommitRangeEdit(edited, 1, 0);
  document_->EndEdit();
  return true;
}

CString BrowsedFramePage::BodyAttribute(const char16_t* name) const {
  CString value;
  if (HasBody()) document_->GetBodyRun()->GetAttributeInto(FrameBodyAttributeId(name), u"", value, false);
  return value;
}

// Removing on an empty value matches BodyAttribute, which returns empty for a missing attribute:
// writing back a value read earlier restores the missing state.
void BrowsedFramePage::SetBodyAttribute(const char16_t* name, const CString& value) {
  if (!HasBody()) return;
  Run* body = document_->GetBodyRun();
  if (value.IsEmpty())
    body->RemoveAttribute(FrameBodyAttributeId(name));
  else
    body->SetAttribute(FrameBodyAttributeId(name), value, nullptr);
}

CString BrowsedPageTitle(CorvelDoc& document) {
  Run* title = document.GetTitleRun();
  if (!title) return CString();
  RunRange inside;
  inside.Set(title, 1, title, 0x7fffffff, 2);
  CString text = RangeRenderedText(inside, 3338);
  text.Trim();
  return text;
}

// A document without a root or a frameset gives an empty list. Further framesets count only when
// nested in the first one.
BrowsedFrameList ListFrameElements(CorvelDoc& document, const CString& pageURL, const RECT& area) {
  BrowsedFrameList frames;
  Run* frameset = document.GetRootRun() ? FirstElementWithTag(document.GetRootRun(), {TAG_FRAMESET}) : nullptr;
  if (frameset) LayOutFrameset(frameset, area, pageURL, frames);
  return frames;
}

// Accepts null, so a page made without a document can be destroyed. The contents are emptied while
// the document object is still whole, and the caller's pointer is invalid afterwards.
void CloseBrowsedDocument(CZCorvelDoc* document) {
  if (!document) return;
  document->DeleteContents();
  delete document;
}
