/*
 * Collects names and addresses from the frames, the translators and the application into string
 * arrays. The caller's array is emptied first, so the result replaces its old contents and stays
 * empty when there is nothing to list.
 */
#include "script/api/application/interface/program_lists.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/document.h"
#include "platform/afx/recent_file_list.h"
#include "platform/afx/win_app.h"
#include "script/api/application/application_documents.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translator_doc.h"
#include "script/translators/translators.h"

void GetOpenDocumentTitles(CStringArray& titles) {
  titles.RemoveAll();
  for (CorvelFrame* frame : DocumentFrames()) {
    // A frame without a document adds no title, so an index in the list need not match the
    // frame's.
    if (const CDocument* document = frame->DocumentViewDocument()) titles.Add(document->GetTitle());
  }
}

void GetTranslatorNames(CStringArray& names) {
  names.RemoveAll();
  // Has to run before the list is read, or translators not loaded yet would be missing.
  LoadTranslators();
  for (const auto& translator : GetTranslatorList()) names.Add(translator->info.title);
}

void GetRecentFileURLs(CStringArray& urls) {
  urls.RemoveAll();
  CWinApp* app = AfxGetApp();
  // Either the application or its list may be absent; the result is then an empty array.
  const CRecentFileList* recent = app ? app->m_pRecentFileList.get() : nullptr;
  if (!recent) return;
  for (int i = 0; i < recent->GetSize(); ++i) {
    const CString& path = (*recent)[i];
    if (path.IsEmpty()) continue;
    CString url;
    PathToFileURL(path.GetString(), url);
    urls.Add(url);
  }
}
