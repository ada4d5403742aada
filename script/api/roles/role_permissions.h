// The one answer to "may the current user's role make this change here",
// asked by the editing view's commands, the Document natives that format
// text and, through those natives, the shipped menus, toolbars and command
// files.
#pragma once

#include "foundation/neighbours/role_change.h"

class CorvelDoc;
class CString;

// page: the page the change is made on, or null.
bool RoleAllowsChange(RoleChange change, CorvelDoc* page);

// The change a font attribute ("face", "size", "color") or a style
// property ("font-family", "font-size", "color", "background-color")
// makes; false for anything else.
bool FontChangeOf(const CString& name, RoleChange& change);

// The change that putting on or taking off a character tag makes; false
// for a tag no role setting governs.
bool CharacterTagChangeOf(const CString& tag, RoleChange& change);
