// Pasting into a page: content parsed into a detached tree is merged at a
// range. The range's content goes first; template-instance markup and other
// markup that may not enter the page is stripped; pasted head content goes
// to the page's HEAD and a pasted BODY's content and attributes to its BODY;
// pasted classes that would clash with the page's own are renamed; the rest
// is spliced in under the nesting rules. Every operation here runs inside
// the caller's open edit, which the caller ends or, on failure, rolls back.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class DataObject;

// The error a paste refused for nesting server markup answers.
constexpr HRESULT kPasteNestedServerMarkup = static_cast<HRESULT>(0x80040201);

// The range's content removed; insertion becomes the collapsed place where
// it was. Negative when the removal failed.
HRESULT DeleteRangeForPaste(CorvelDoc& doc, const RunRange& range, RunRange& insertion);
// Deletes the maps outside the range that only images inside it use. The
// range follows: a map's removal may free blank text it names.
void RemoveOrphanedImageMaps(CorvelDoc& doc, RunRange& range);
// Runs below the container that the test names are replaced by their
// children.
void UnwrapTemplateInstanceMarkup(CorvelDoc& doc, Run* container);
void UnwrapFontElements(CorvelDoc& doc, Run* container);
// Moves the container's children into the page's HEAD at target (inside
// it) as a range edit; a pasted TITLE takes the place of the page's.
// E_FAIL when the container is empty or target is not in the page's HEAD.
HRESULT MergeIntoHead(CorvelDoc& doc, const RunRange& target, Run* container);
// Zero when the tree may stand at the target; otherwise the refusal. A
// server's output groups (an output or mail block of the application
// server) may not nest: neither a group of the tree inside a group around
// either end of the target, nor one group of the tree inside another.
HRESULT CheckServerMarkupNesting(CorvelDoc& doc, const RunRange& target, Run* tree);
// When first is an element of implied tags only and is not second's next
// sibling, it carries no markup of its own and gives way to its children
// (true; first is then freed).
bool MergeImpliedTags(CorvelDoc& doc, Run* first, Run* second);

// Pasted class rules (styleText, as the copy wrote them) that the tree's
// elements use are added to the page's sheet, renamed where the page has a
// different rule of the same name; the elements follow the new names.
void MergePastedClassStyles(CorvelDoc& doc, const CString& styleText, Run* tree);

// The insert mode after which the range covers what was inserted (0: the
// caret after it).
constexpr int kInsertSelectsContent = 1;

// Merges the tree at the range (the tree stays the caller's, emptied of
// what was placed). wholePage sends head content to the page's HEAD and a
// BODY's attributes to the page's BODY. 0, or the failure that stopped the
// paste; range becomes the caret after the content, or the content itself
// with kInsertSelectsContent.
HRESULT PasteRunTree(CorvelDoc& doc, RunRange& range, Run* tree, bool wholePage, int insertMode, int deleteFlags,
                     const CString& styleText);

// Parses markup into the container as its content, in the context of the
// tag (BODY for ordinary content). Negative on failure.
HRESULT ParseMarkupIntoRun(CorvelDoc& doc, Run* container, const CString& markup, int contextTag);
// Parses the markup (as a whole page when it has one, else as body content)
// and merges it at the range as one edit of the caller's.
HRESULT InsertMarkupAtRange(CorvelDoc& doc, RunRange& range, const CString& markup, int insertMode,
                            const CString& styleText);
