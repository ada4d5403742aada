// The product's classes come out of their factories, and the page template
// is registered with the product's document, frame and view.
#include <gtest/gtest.h>

#include <memory>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/services/product_factories.h"

namespace {

// The template's classes, read through pointers to its protected members.
struct ProductTemplateClasses : CDocTemplate {
  // A derived class may name a protected member of its base through itself, and the pointer formed
  // that way has the type of a CDocTemplate member. It can therefore be used on any template, and
  // no object of this struct is ever made.
  static constexpr CRuntimeClass* CDocTemplate::*kDocument = &ProductTemplateClasses::m_pDocClass;
  static constexpr CRuntimeClass* CDocTemplate::*kFrame = &ProductTemplateClasses::m_pFrameClass;
  static constexpr CRuntimeClass* CDocTemplate::*kView = &ProductTemplateClasses::m_pViewClass;
};

TEST(ProductFactoriesTest, EachFactoryMakesTheProductClass) {
  // Held as CObject so that one array takes four unrelated types; its virtual destructor lets each
  // be deleted properly.
  std::unique_ptr<CObject> made[] = {
      std::unique_ptr<CObject>(NewCZCorvelDoc()), std::unique_ptr<CObject>(NewCZCorvelView()),
      std::unique_ptr<CObject>(NewCZCorvelFramesetView()), std::unique_ptr<CObject>(NewCZMDIMainFrame())};
  CRuntimeClass* expected[] = {RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CZCorvelView),
                               RUNTIME_CLASS(CZCorvelFramesetView), RUNTIME_CLASS(CZMDIMainFrame)};
  for (size_t i = 0; i < std::size(made); ++i) {
    ASSERT_NE(made[i], nullptr) << i;
    // GetRuntimeClass is virtual and tells the class of the object itself. A factory that made the
    // base class would fail here, although its return type would look the same.
    EXPECT_EQ(made[i]->GetRuntimeClass(), expected[i]) << i;
  }
}

TEST(ProductFactoriesTest, TheDocumentManagerIsTheProducts) {
  std::unique_ptr<CorvelDocManager> manager(NewCZCorvelDocManager());
  // The factory returns the base type, so the cast is what shows that the product's manager was
  // made.
  EXPECT_NE(dynamic_cast<CZCorvelDocManager*>(manager.get()), nullptr);
}

TEST(ProductFactoriesTest, ThePageTemplateHoldsTheProductDocumentFrameAndView) {
  CorvelApp app;
  app.RegisterDocTemplates();
  // Exactly one template is expected, so front() below can only be the page template. An
  // assertion, because front() on an empty list would be undefined.
  ASSERT_EQ(app.GetDocTemplates().size(), 1u);
  auto* pages = dynamic_cast<CZCorvelDocTemplate*>(app.GetDocTemplates().front());
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetResourceId(), 434u);
  CDocTemplate* base = pages;
  EXPECT_EQ(base->*ProductTemplateClasses::kDocument, RUNTIME_CLASS(CZCorvelDoc));
  EXPECT_EQ(base->*ProductTemplateClasses::kFrame, RUNTIME_CLASS(CZCorvelFrame));
  EXPECT_EQ(base->*ProductTemplateClasses::kView, RUNTIME_CLASS(CZCorvelView));
}

}  // namespace
