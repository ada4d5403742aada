#include "SiteFTP/transfer/dependent_files.h"

#include <algorithm>

#include "SiteFTP/transfer/document_extensions.h"
#include "engine/document/files/temp_corvel_doc.h"

namespace {

CString UpperExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  CString extension = dot < 0 ? CString() : path.Mid(dot + 1);
  extension.MakeUpper();
  return extension;
}

}  // namespace

bool DependentFilesMgr::IsPageWithDependents() const {
  const CString extension = UpperExtension(pagePath_);
  return extension != u"XML" && IsDocumentExtension(extension);
}

void DependentFilesMgr::CollectDependents() {
  const CString extension = UpperExtension(pagePath_);
  if (extension != u"CSS" && extension != u"JS" && !IsDocumentExtension(extension)) return;
  TempCorvelDoc document;
  int error = 0;
  if (!document.OpenWithErrorCode(pagePath_, &error) || !document.GetRootRun()) return;
  LinkFinder().FindLinks(document.GetRootRun(), *this, nullptr);
}

int DependentFilesMgr::OnLink(const CString& link, CString&, bool isNavigation, bool isDependent) {
  if (isDependent) AddDependent(link, dependents_, isNavigation ? 1 : 0, &flags_);
  return kLinkKeep;
}

void DependentFilesMgr::AddDependent(const CString& text, std::vector<CString>& list, int flag,
                                     std::vector<int>* flags) {
  if (text.IsEmpty() || std::find(list.begin(), list.end(), text) != list.end()) return;
  list.push_back(text);
  if (flags) flags->push_back(flag);
}
