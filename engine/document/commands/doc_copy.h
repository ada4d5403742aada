// Copying and dragging part of a page: the range is written in several
// forms at once (markup in UTF-16 and in the page's code page, the system's
// HTML for other programs, a plain-text rendition, the rules of the classes it uses, the page it came from and its
// encoding), which the paste side reads back. Copying never changes the
// page.
#pragma once

#include <memory>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class DataObject;

// Copy kinds.
constexpr int kCopyMarkup = 0;        // the program's markup formats
constexpr int kCopyText = 1;          // the text rendition only
constexpr int kCopyMarkupAsText = 2;  // the markup as the system's text

// The range's markup with CR (13), LF (10) or CR LF (anything else) line
// breaks. textKind picks writer options (1 ASCII references, 2 those and
// the tags of elements the range cuts, 3 no layout-cell markers); writeMode
// is the writer's mode. With styleText the rules of the classes written go
// there too. 0, or E_FAIL when the range could not be written.
HRESULT WriteRangeToText(CorvelDoc& doc, const RunRange& range, CString& out, int lineBreak, int textKind,
                         int writeMode, CString* styleText);
// The rules of the page's sheets that style the classes the range uses;
// empty without classes or sheets.
void GetClassStyleText(CorvelDoc& doc, CString& out, const RunRange& range);
void AddStyleDataToSource(CorvelDoc& doc, DataObject& source, const RunRange& range);

// Each end moves out over the tags of elements it stands just inside of;
// the range is kept as it was when the widened ends meet.
void WidenToWholeElements(RunRange& range);
// The address of the page in the active document frame (empty without one).
CString ActivePageAddress();

// 0 with the data object, E_FAIL for an empty range or a failed write.
HRESULT CopyRangeToDataSource(CorvelDoc& doc, std::unique_ptr<DataObject>& out, const RunRange& range,
                              bool wholeElements, int copyKind, bool collectClasses);
// The same put on the clipboard; E_FAIL when nothing was put there.
HRESULT CopyToClipboard(CorvelDoc& doc, const RunRange& range, bool wholeElements, int copyKind);

// Drags the range (its text rendition with asText); 0 when it was dropped
// (copied or moved), E_FAIL when cancelled or nothing was written.
HRESULT StartDrag(CorvelDoc& doc, const RunRange& range, bool wholeElements, bool asText);
// The document and range of the drag under way (null outside one).
CorvelDoc* GetDragSourceDocument();
const RunRange* GetDragRange(const CorvelDoc& doc);
