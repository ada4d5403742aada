// The edits behind renaming and deleting a class: the rules whose selector
// is the class, and the class attributes of a page's elements or of a
// page file's text. Class attributes are changed token by token: a token
// equal to the class (in any letter case) is renamed or removed, other
// tokens are kept, and an attribute left empty goes.
#pragma once

#include <set>
#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class StyleFolder;
struct Run;

// A class attribute's value with the class renamed (an empty newName
// removes it); false when the value does not hold the class.
bool RenameClassToken(const CString& value, const CString& oldName, const CString& newName, CString& out);

// The class names the rules of the folder's sheets (and those they import)
// define, without the ".".
std::set<CString> CollectClassNames(StyleFolder& folder);
// The folder (the given one or a sheet it holds) whose rule has exactly
// the selector ".name"; null for none.
StyleFolder* FindClassHolder(StyleFolder& folder, const CString& name);
// The class's rule lies in a locked STYLE block of a page.
bool IsClassLocked(StyleFolder& folder, const CString& name);
// The class's rule comes from a linked style sheet file.
bool IsClassDefinedExternally(StyleFolder& folder, const CString& name);
// Every rule with the selector ".oldName" gets ".newName" (written back);
// false when none was found or a write failed (the error shown).
bool RenameClassSelector(StyleFolder& folder, const CString& oldName, const CString& newName);

// Renames (or with an empty newName removes) the class in the class
// attributes of the page's elements, inside the page's open edit; the
// number of elements changed.
int RenameClassInPage(CorvelDoc& document, const CString& oldName, const CString& newName);
// The same on the text of a page file: every class attribute of a tag.
int RenameClassInMarkup(CString& text, const CString& oldName, const CString& newName);
// The file the page's window names: for a draft, the page's own file;
// empty when no window shows the page.
CString OwnFileOfPage(CorvelDoc& page);
// Renames the class over the site's page files under root: open pages (and
// current, open or not), drafts by their own files too, are edited as pages
// (one edit each, labelled opcode), the others as files. The number of
// pages changed.
int RenameClassInSite(const CString& root, CorvelDoc* current, const CString& oldName, const CString& newName,
                      int opcode);
