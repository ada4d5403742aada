// The parts of the start-up unit, one per neighbour of the script layer.
#pragma once

namespace script_bindings {
void BindDocuments();
// The interpreter's current page following the selection manager.
void BindSelection();
void BindCommandDocuments();
// The editor's saves and the reload command reach the UI documents.
void BindUIDocuments();
void UnbindUIDocuments();
void BindTranslation();
void BindSaving();
void BindRendering();
void BindPasting();
void UnbindPasting();
// The editing view's drops run the page scripts' office commands.
void BindDropping();
void UnbindDropping();
}  // namespace script_bindings
