// The program's own controls put where a dialog template has a plain
// placeholder: the placeholder's place, in the dialog's client
// coordinates, goes to the new control and the placeholder goes away.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CButtonBitmapMasked;
class CStaticHyperlink;
class CWnd;

// False, with nothing changed, when the template has no such control.
bool TakePlaceholder(CWnd& dialog, int id, RECT& place, DWORD* style = nullptr);

// The folder picture of choose buttons and its transparent colour.
constexpr int kChooseButtonImage = 1094;
constexpr COLORREF kChooseButtonImageKey = 255;

// The choose button: the folder picture (or another one) with the caption
// right of it, in place of the template's plain button of the same id and
// style; the caption is also its window text.
bool PlaceChooseButton(CWnd& dialog, int id, CButtonBitmapMasked& button, const CString& caption,
                       int image = kChooseButtonImage, COLORREF imageKey = kChooseButtonImageKey);

// A link text in the UI font over the placeholder, under its own id; null
// without the placeholder. It keeps the plain text it is given as its
// window text.
std::unique_ptr<CStaticHyperlink> PlaceLinkText(CWnd& dialog, int placeholderId, int id);

// Plain text shown by a placed link text, also as its window text; nothing
// without one.
void ShowPlainLinkText(CStaticHyperlink* link, const CString& text);
