// The page documents of extension-defined panels and what the panel
// framework asks of them. A panel's page is the file named after its
// registered name in the configuration's "Floaters" folder; it is loaded the
// first time it is needed and kept until the registry is saved at exit. A
// page that is missing or fails to load is reported once and not tried again
// in the run. The page answers the questions through optional script
// functions; a function that is missing or fails gives the default.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class JSMfcDoc;
class UserFloater;

// The page document of a registered extension panel; null when it cannot
// be loaded.
JSMfcDoc* LoadExtensionPanelDocument(int panelId);
// Hands the panel its page document; false when there is none.
bool InitExtensionPanel(UserFloater* panel, int panelId);
// Closes every loaded page document.
void ReleaseExtensionPanelDocuments();

// The argument the page's queries are called with.
inline constexpr char16_t kPageQueryArgument[] = u"windows";

// Calls a page function with at most one text argument (empty: none): 0
// with its answer, 1 with the error message of a script error, another
// value when it cannot be called.
int CallExtensionPageFunction(JSMfcDoc* document, const CString& name, const CString& argument, CString& answer);

bool IsExtensionPanelDockable(int panelId);
// Alignment bits: left 0x1000, top 0x2000, right 0x4000, bottom 0x8000.
DWORD GetExtensionPanelDockingSides(int panelId);
bool ExtensionPanelShowsGroupHeader(int panelId);
bool IsExtensionPanelAvailableInCodeView(int panelId);
// The panels the page names to share its group, registered by name.
void GetExtensionPanelGroup(int panelId, std::vector<int>& panelIds);
// The page's title; empty without a page.
void GetExtensionPanelTitle(int panelId, CString& title);
// The outer size the panel's frame needs to show the page, at least 200 x
// 50 inside; false (size unchanged) while the panel has no page view.
bool GetExtensionPanelSize(SIZE& size, int panelId);
