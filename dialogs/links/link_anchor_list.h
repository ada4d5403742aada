// The link dialog's anchor box: the names of the A elements of the link's
// target, or one placeholder line when there are none to list.
#pragma once

#include "platform/base/strings/cstring.h"

class CComboBox;
struct Run;

// The item values of the box's rows.
inline constexpr int kLinkAnchorRow = 0;
inline constexpr int kLinkAnchorPlaceholderRow = 1;

// Empties the box; its typed text stays.
void ClearLinkAnchors(CComboBox& box);

// Lists the decoded NAME values of the A elements under root, in page
// order, after emptying the box (its typed text stays); with none, the
// "no anchors" line. True when an anchor was listed.
bool FillLinkAnchorsFromRuns(CComboBox& box, Run* root);

// The anchors of the page at the address: a site's new or draft page
// through its local copy, a local file as it stands. False, with the box
// unchanged, when no such file could be read.
bool LoadLinkAnchorsOfPage(CComboBox& box, const CString& address);

// The anchors of a page's markup, as FillLinkAnchorsFromRuns lists them.
bool FillLinkAnchorsFromMarkup(CComboBox& box, const CString& markup);
