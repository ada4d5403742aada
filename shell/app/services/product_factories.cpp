/*
 * Creates the product's document, managers, views and main frame, most of them handed out as their
 * base types, and names the runtime classes of its document, frame and view. CorvelApp's template
 * registration draws on those classes to build the page template.
 */
#include "shell/app/services/product_factories.h"

#include <new>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/frame_manager.h"

// In these factories nothrow covers the allocation alone; an exception from a constructor still
// reaches the caller.
CZCorvelDoc* NewCZCorvelDoc() { return new (std::nothrow) CZCorvelDoc; }
CorvelDocManager* NewCZCorvelDocManager() { return new (std::nothrow) CZCorvelDocManager; }
CorvelFrameManager* NewCZCorvelFrameManager(CorvelDocTemplate* docTemplate, CMDIFrameWnd* mainFrame,
                                            FrameManagerNeighbours* neighbours) {
  return new (std::nothrow) CZCorvelFrameManager(docTemplate, mainFrame, neighbours);
}
CView* NewCZCorvelFramesetView() { return new (std::nothrow) CZCorvelFramesetView; }
CView* NewCZCorvelView() { return new (std::nothrow) CZCorvelView; }
CMDIFrameWnd* NewCZMDIMainFrame() { return new (std::nothrow) CZMDIMainFrame; }

CRuntimeClass* CZCorvelDocClass() { return RUNTIME_CLASS(CZCorvelDoc); }
CRuntimeClass* CZCorvelFrameClass() { return RUNTIME_CLASS(CZCorvelFrame); }
CRuntimeClass* CZCorvelViewClass() { return RUNTIME_CLASS(CZCorvelView); }

void CorvelApp::RegisterDocTemplates() {
  // The template is given classes, not objects, so the framework can make a new document, frame
  // and view whenever a page is opened.
  AddDocTemplate(new (std::nothrow) CZCorvelDocTemplate(kDocTemplateResource, CZCorvelDocClass(), CZCorvelFrameClass(),
                                                        CZCorvelViewClass()));
}
