/*
 * Switches off chosen style bits of the parent window while an input method composes in this edit
 * box, and restores them when composition ends. The start handler records the bits' state and the
 * end handler reads it, so the two work as a pair.
 */
#include "shell/controls/edits/edit_inline_tree.h"

#include "platform/win/input/imm.h"

BEGIN_MESSAGE_MAP(CEditInlineTree, CEdit)
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnStartComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnEndComposition)
ON_MESSAGE(WM_IME_COMPOSITION, OnComposition)
ON_MESSAGE(WM_IME_NOTIFY, OnComposition)
END_MESSAGE_MAP()

CEditInlineTree::CEditInlineTree(int ignored, int mask) : unused(ignored), parentStyleMask(mask) {}

LRESULT CEditInlineTree::OnStartComposition(WPARAM, LPARAM) {
  isComposing = 1;
  if (CWnd* parent = GetParent()) {
    // Recorded before the bits are cleared; one set bit of the mask is enough.
    parentHadStyle = (parent->GetStyle() & static_cast<DWORD>(parentStyleMask)) != 0;
    parent->ModifyStyle(static_cast<DWORD>(parentStyleMask), 0);
  }
  // The edit control still needs the message to run the composition.
  return Default();
}

LRESULT CEditInlineTree::OnEndComposition(WPARAM, LPARAM) {
  isComposing = 0;
  if (CWnd* parent = GetParent()) {
    if (parentHadStyle)
      parent->ModifyStyle(0, static_cast<DWORD>(parentStyleMask));
    else
      parent->ModifyStyle(static_cast<DWORD>(parentStyleMask), 0);
  }
  return Default();
}

// The composition itself is the edit control's own business.
LRESULT CEditInlineTree::OnComposition(WPARAM, LPARAM) { return Default(); }
