/*
 * Turns the layers of a view's page into table cells in two steps: a check that says whether the
 * conversion may go ahead, and the conversion itself. Each step builds its own LayersToTable from
 * the view's document, and only the report text is kept between calls. The conversion does not
 * look at faults or at an unsaved page again, so the check has to run first and its answer be
 * heeded.
 */
#include "engine/view/commands/layer_table_converter.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/layers_to_table.h"
#include "engine/tables/layout_mode/spacer_gif.h"
#include "engine/view/commands/view_command_support.h"

namespace {

constexpr const char16_t* kSpacerImageName = u"transparent.gif";

// The spacer beside the page, written when missing; empty when it cannot
// be had, and the cells stay empty.
CString SpacerBesidePage(const CString& pagePath) {
  // ReverseFind gives -1 for a missing character, so the larger result is the last separator of
  // either kind. "C:\site/a.html" gives 7, and Left(8) keeps the slash; an empty path gives -1.
  const int slash = std::max(pagePath.ReverseFind(u'/'), pagePath.ReverseFind(u'\\'));
  if (slash < 0) return CString();
  const CString local = pagePath.Left(slash + 1) + kSpacerImageName;
  return WriteSpacerGif(local, 1, 1) != SpacerWriteResult::kFailed ? CString(kSpacerImageName) : CString();
}

class LayerTableConverter final : public Devolver {
 public:
  LayerTableConverter(CorvelView& view, const DevolverOptions& options) : view_(view), options_(options) {}

  int Check() override {
    CorvelDoc* doc = ViewDocument(view_);
    if (!doc) return kDevolveCheckStop;
    if (!options_.convertLayers) return kDevolveCheckPasses;
    LayersToTable conversion(*doc);
    // Emptied first, or a second check would add its faults to those of the one before.
    report_.Empty();
    for (const CString& fault : conversion.Faults()) report_ += fault + u"\r\n";
    if (!report_.IsEmpty()) return kDevolveCheckReport;
    if (options_.transparentSpacers && doc->GetPathName().IsEmpty()) return kDevolveCheckUnsavedPage;
    return kDevolveCheckPasses;
  }

  CString ReportText() override { return report_; }

  void Devolve() override {
    CorvelDoc* doc = ViewDocument(view_);
    if (!doc || !options_.convertLayers) return;
    LayersToTable conversion(*doc);
    if (!conversion.HasLayers()) return;
    LayersToTableOptions table;
    table.convertStyles = options_.convertStyles;
    table.center = options_.center;
    // At 0 no column is merged away; otherwise columns narrower than the minimum join a neighbour.
    table.mergeWithin = options_.accurate ? 0 : options_.minimumColumnWidth;
    if (options_.transparentSpacers) table.spacerImage = SpacerBesidePage(doc->GetPathName());
    conversion.Convert(table);
  }

 private:
  CorvelView& view_;
  const DevolverOptions options_;
  CString report_;
};

}  // namespace

std::unique_ptr<Devolver> MakeLayerTableConverter(CorvelView& view, const DevolverOptions& options) {
  return std::make_unique<LayerTableConverter>(view, options);
}
