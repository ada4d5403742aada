#include "templates/newdocs/sample_sources.h"

#include <map>

#include "engine/document/core/corvel_doc.h"

namespace {

struct SampleSource {
  CString samplePath;
  CString title;
};

std::map<const CorvelDoc*, SampleSource>& SampleSources() {
  static auto* sources = new std::map<const CorvelDoc*, SampleSource>;
  return *sources;
}

}  // namespace

void SetSourceSamplePath(CorvelDoc& page, const CString& samplePath) {
  if (samplePath.IsEmpty())
    SampleSources().erase(&page);
  else
    SampleSources()[&page] = {samplePath, page.GetTitle()};
}

CString GetSourceSamplePath(CorvelDoc& page) {
  const auto found = SampleSources().find(&page);
  if (found == SampleSources().end()) return CString();
  // The untitled name is given once per run: a page at the same address
  // under another name is another page.
  if (!page.GetPathName().IsEmpty() || page.GetTitle() != found->second.title) {
    SampleSources().erase(found);
    return CString();
  }
  return found->second.samplePath;
}

void ForgetSourceSamplePath(CorvelDoc& page) { SampleSources().erase(&page); }
