/*
 * Turns a sample file into a new untitled page. The file is opened as an ordinary document, its
 * links are converted, and then its path is cleared so that the page no longer counts as the
 * sample itself. It needs an active frame and gives up without one.
 */
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/services/app_services.h"
#include "templates/newdocs/link_converter.h"
#include "templates/newdocs/new_doc_encoding.h"
#include "templates/newdocs/sample_elements.h"
#include "templates/newdocs/sample_sources.h"

bool NDDExternalElement::CreateDocumentFromFile() const {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (!frame) return false;
  JSDocChangeScope change;
  frame->MDIActivate();
  app->m_pMainWnd = app->Services().GetMainFrame();
  CorvelFrame* opened = frames->OpenDocument(path_, CString(), false, false);
  // Opening a sample should leave no trace in the recent files, so the entry goes even when no
  // page results.
  app->RemoveRecentFile(path_);
  auto* page = opened ? dynamic_cast<CorvelDoc*>(FramePage(opened)) : nullptr;
  if (!page) return false;
  frames->ActivateFrame(opened);
  LinkConverter converter;
  converter.ConvertDocumentLinks(*page);
  page->SetTitle(MakeUntitledName());
  // Marked as changed so that closing the page offers to save it.
  page->SetModifiedFlag(TRUE);
  page->ClearPathAndType();
  // Recorded after the page's own path is cleared, from the path this element still holds.
  SetSourceSamplePath(*page, path_);
  SetNewDocumentEncoding(page, nullptr, false);
  return true;
}
