// A page frame's script toolbars as scripts reach them through the frame.
#include "shell/app/frames/document/cz_corvel_frame.h"

bool CZCorvelFrame::IsToolbarVisible(const CString& id) const {
  return scriptToolbars_ != nullptr && scriptToolbars_->IsToolbarVisible(id);
}

void CZCorvelFrame::ShowScriptToolbar(const CString& id, bool show) {
  if (scriptToolbars_ != nullptr) scriptToolbars_->ShowToolbar(id, show);
}

void CZCorvelFrame::SetToolbarItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                            const CString& value) {
  if (scriptToolbars_ != nullptr) scriptToolbars_->SetItemAttribute(toolbarId, itemId, name, value);
}

bool CZCorvelFrame::FindToolbarItem(const CString& toolbarId, const CString& itemId) const {
  return scriptToolbars_ != nullptr && scriptToolbars_->HasItem(toolbarId, itemId);
}

void CZCorvelFrame::SetShowIconLabels(bool show) {
  if (scriptToolbars_ != nullptr) scriptToolbars_->SetShowIconLabels(show);
}

bool CZCorvelFrame::GetShowIconLabels() const {
  return scriptToolbars_ != nullptr && scriptToolbars_->ShowsIconLabels();
}
