/*
 * Lists the names of the frames in the frameset a page belongs to. The page's design note gives
 * the frameset, which is resolved to its draft and then to a local path; that file is loaded and
 * scanned for named frames. A step that finds nothing yields an empty list, so a caller can't tell
 * a page without a frameset from one whose frameset is out of reach.
 */
#include "dialogs/links/link_frame_names.h"

#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"

namespace {

class NamedFrameScanner : public CollectTagScanner {
 public:
  // A frame with children, without a name or with name="" is passed over.
  bool AcceptElement(Run* run) override {
    const char16_t* name =
        run->tag == TAG_FRAME && !run->FirstChildRaw() ? run->GetAttribute(ATTR_NAME, u"", false) : nullptr;
    return name && *name;
  }
};

// The local file of the frameset's draft, or empty.
CString FramesetDraftPath(const CString& pageAddress) {
  CString frameset, draft;
  try {
    if (!GetFileDesignNote(pageAddress, note_keys::kParentFramesetURL, frameset) || frameset.IsEmpty())
      return CString();
    if (GetDraftFileURL(frameset, kStateDraft, draft) != 0 || draft.IsEmpty()) return CString();
  } catch (const CZSiteManagerException&) {
    // A frameset in a site out of reach offers no frames; the dialog goes on.
    return CString();
  }
  // An unchanged frameset of a site is its own draft: its local file.
  if (draft.Left(7).CompareNoCase(u"file://") != 0) return LocalPathOf(draft);
  return CString(pl::FileURLToPath(draft.View()));
}

}  // namespace

std::vector<CString> FrameNamesOfParentFrameset(const CString& pageAddress) {
  std::vector<CString> names;
  const CString path = FramesetDraftPath(pageAddress);
  if (path.IsEmpty()) return names;
  const DWORD attributes = GetFileAttributesW(path);
  // A directory has valid attributes, so it needs its own test.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return names;
  DocumentForPath document(path, false);
  if (!document.GetDocument()) return names;
  Run* root = document.GetDocument()->GetRootRun();
  if (!root) return names;
  NamedFrameScanner scanner;
  // Each name is copied into a CString, as the runs belong to a document that is local to this
  // function.
  scanner.Scan(RunRange(RunPos{root, kOffsetInsideStart}, RunPos{root, kOffsetInsideEnd}, 1));
  while (Run* frame = scanner.Results().Pop()) names.push_back(CString(frame->GetAttribute(ATTR_NAME, u"", false)));
  return names;
}
