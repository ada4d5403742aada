// What the layer tests share: pages of layers opened in a real view, and
// the runs and nodes found by their id.
#pragma once

#include <QColor>
#include <string>

#include "engine/model/names/attr_ids.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/view_test_window.h"

class LayerViewTest : public ViewWindowTest {
 protected:
  // The page with the body's markup, opened and laid out to its end.
  CorvelView* OpenBody(const std::string& body, const std::string& head = "",
                       CRuntimeClass* docClass = RUNTIME_CLASS(CZCorvelDoc),
                       CRuntimeClass* viewClass = RUNTIME_CLASS(CZCorvelView)) {
    WritePage("layers.html",
              "<html><head><title>Layers</title>" + head + "</head><body>\r\n" + body + "\r\n</body></html>\r\n");
    view_ = Open("layers.html", RUNTIME_CLASS(CorvelFrame), viewClass, true, docClass);
    if (!view_) return nullptr;
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    return view_;
  }

  CorvelViewLayerManager* Layers() const { return view_->GetLayerManager(); }

  static ::Run* FindById(::Run* run, const std::u16string& id) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsTagged()) {
        const char16_t* value = child->GetAttribute(ATTR_ID, nullptr, false);
        if (value && id == value) return child;
      }
      if (child->IsContainer())
        if (::Run* found = FindById(child, id)) return found;
    }
    return nullptr;
  }
  ::Run* RunOf(const std::u16string& id) const { return FindById(doc_->GetBodyRun(), id); }
  CVLMLayerNode* NodeOf(const std::u16string& id) const { return Layers()->FindNode(RunOf(id)); }

  // The names of a sibling chain, bottom first.
  static std::u16string Chain(const CVLMLayerNode* first) {
    std::u16string names;
    for (const CVLMLayerNode* n = first; n; n = n->nextSibling) {
      if (!names.empty()) names += u",";
      names += std::u16string(n->name.View());
    }
    return names;
  }

  // The view as drawn now, and a pixel of it at a view point.
  QImage Repaint() {
    view_->InvalidateAll();
    PumpUntilIdle();
    shot_ = Grab(view_, "layers");
    return shot_;
  }
  QColor At(int x, int y) const { return QColor(shot_.pixel(ClientArea(view_).topLeft() + QPoint(x, y))); }

  CorvelView* view_ = nullptr;
  QImage shot_;
};
