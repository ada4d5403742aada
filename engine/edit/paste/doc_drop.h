// Dropping a data object onto a page (content dragged from this or another
// page, or a site file dragged from the site's file view), and copying a
// range then pasting it back over itself. A drop passes the same role
// checks as a paste.
#pragma once

#include <functional>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class DataObject;

// The drag kind of a file of a site.
constexpr int kDraggedSiteFileKind = 8;

// The site file that the program-wide drag state says is being dragged.
struct DraggedSiteFile {
  CString fileURL;      // empty when no site file is dragged
  int kind = 0;         // kDraggedSiteFileKind for a file of a site
  CString siteRootURL;  // the root of the site the file belongs to
  bool isTemplate = false;
  bool isLibraryItem = false;
};

// The texts the drop shows when a site file comes from another site.
constexpr UINT kDropFromOtherSiteNoBaseMessage = 10446;
constexpr UINT kDropFromOtherSiteMessage = 10443;
// The drop kind of a drag that the view reports as a drop of files.
constexpr int kDropKindFiles = 2;

// selection is the page's selection (the edit's range), position the drop
// place, which becomes the dropped content. A dropped template file is
// applied to the page, a library item inserted as its markup, any other
// site file as an image. notify (may be empty) is told whether the drop
// succeeded. 0, or E_FAIL when nothing was inserted.
HRESULT DropDataObject(CorvelDoc& doc, const RunRange& selection, RunRange& position, const DataObject& data,
                       int dropKind, const DraggedSiteFile* siteFile, const std::function<void(bool)>& notify,
                       bool asText);

// Applies the template file at the local path to the page through the
// templates code; kApplyTemplateFailed or more when it was not applied.
int ApplyTemplate(CorvelDoc& doc, const CString& templatePath);

// Copies the range to the clipboard and pastes that copy over it as one
// edit; the copy's failure or the insertion's result.
HRESULT RepasteRange(CorvelDoc& doc, RunRange& range);
