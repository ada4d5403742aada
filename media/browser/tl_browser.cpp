/*
 * Holds what browsers share: values are stored before the matching notification goes out, so a
 * listener that asks back during the broadcast reads the new one. A separate check parses the
 * page's source to look for framesets.
 */
#include "media/browser/tl_browser.h"

#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// Searches depth first through the descendants; the run passed in is not tested itself.
bool HoldsTag(const Run* run, int tag) {
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if ((child->IsTagged() && child->tag == tag) || HoldsTag(child, tag)) return true;
  }
  return false;
}

}  // namespace

void TLBrowser::GetProgress(long* progress, long* maximum) {
  *progress = progress_;
  *maximum = progressMax_;
}

void TLBrowser::SetBusy(BOOL busy) {
  busy_ = busy;
  Broadcast(BusyChanged);
}

BOOL TLBrowser::AnnounceRefusable(CString& member, const CString& url, long value) {
  // What the page control reports for an empty page.
  member = url == u"http:///" ? CString() : url;
  // A listener may delete the browser during the broadcast, and member lies inside it. The token
  // tells whether it may still be emptied; the answer is a local and can be returned either way.
  const std::weak_ptr<const bool> life = LifeToken();
  const int answer = Broadcast(value);
  if (!life.expired()) member.Empty();
  return answer != RefuseAnswer;
}

BOOL TLBrowser::NotifyBeforeNavigate(const CString& url) {
  return AnnounceRefusable(navigatingURL_, url, BeforeNavigate);
}

BOOL TLBrowser::NotifyNewWindow(const CString& url) { return AnnounceRefusable(newWindowURL_, url, NewWindow); }

void TLBrowser::NotifyDocumentComplete(LPCWSTR url, BOOL topLevel) {
  // A frame's document leaves the completed address alone but is still broadcast.
  if (topLevel) completedURL_ = CString(url);
  Broadcast(DocumentComplete);
}

bool TLBrowser::SourceHasFrameset() {
  CString source;
  GetSource(source);
  if (source.IsEmpty()) return false;
  TempCorvelDoc document(nullptr, 1);
  const bool found = document.ParseHTMLText(source.GetString(), source.GetLength(), 1) == 0 &&
                     document.GetRootRun() != nullptr && HoldsTag(document.GetRootRun(), TAG_FRAMESET);
  document.DeleteContents();
  return found;
}
