// The editing view's clipboard, history and select-all commands, the
// clipboard entry points of the script layer, and the frame's paste state.
// Which selection operation runs, with which mode, and which step is
// recorded is decided here; the document layer reads and writes the
// clipboard.
#pragma once

class CCmdUI;
class CorvelFrame;
class CorvelView;
class DataObject;

inline constexpr int kCopyStepOpcode = 281;
inline constexpr int kCopyTextStepOpcode = 282;
inline constexpr int kSelectAllStepOpcode = 312;
inline constexpr const char16_t* kScriptPasteFidelity = u"high;";

// For scripts: copy as text (recording its step) and copy of the markup
// source (recording nothing).
void ClipCopyText(CorvelView& view);
void ClipCopyHTML(CorvelView& view);
// For scripts: plain text on the clipboard pastes as text; anything else
// pastes with the fidelity setting at "high;" for the paste's length.
void ClipPasteHTML(CorvelView& view);
// Pastes a data object the script layer built.
void PasteInHTML(CorvelView& view, const DataObject* data, bool fromScript);
// Clear, as the delete-row and delete-column commands use it.
void ClearSelection(CorvelView& view);
// Selects the enclosing TABLE as an object, or every cell of a selected
// table; false when there is neither.
bool SelectTable(CorvelView& view);
// The frame's state of Paste and paste as text.
void UpdateFramePaste(CorvelFrame* frame, CCmdUI* ui);
