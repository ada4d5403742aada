// A site page read from disk with its style sheets, laid out from the
// document's root as the editing view lays it out, and painted headless
// into a bitmap on the test font.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/store_image_source.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/html_parser_test_support.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"

class PaintingView : public LayoutViewHost, public ViewPaintHost {
 public:
  ViewPaintHost* PaintHost() override { return this; }
  int GetClientHeight() const override { return height; }
  int GetClientWidth() const override { return width; }
  void InvalidateLogicalRect(const RECT&) override {}
  void ForgetList(ViewBlockList*) override {}
  RECT GetVisibleArea() override { return {0, 0, width, height}; }

  int width = 800;
  int height = 600;
};

// A memory DC over a white bitmap of the given size, test font selected.
struct BitmapDC {
  DDC dc;
  HBITMAP bitmap;
  HGDIOBJ oldBitmap;
  HFONT font;
  HGDIOBJ oldFont;
  BitmapDC(int width, int height) : bitmap(CreateCompatibleBitmap(GetScreenDC(), width, height)) {
    dc.Attach(CreateCompatibleDC(nullptr));
    oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(lf.lfFaceName), gdi::kTestFontFace,
                                     std::char_traits<char16_t>::length(gdi::kTestFontFace) + 1);
    font = CreateFontIndirectW(&lf);
    oldFont = ::SelectObject(dc.m_hDC, font);
  }
  ~BitmapDC() {
    ::SelectObject(dc.m_hDC, oldFont);
    ::SelectObject(dc.m_hDC, oldBitmap);
    DeleteObject(font);
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
};

// The program's picture store over the source tree's resource library, as
// the page's picture source while the object lives. One store serves every
// page of a test program, as one serves the program.
class StorePictures {
 public:
  StorePictures() : previous_(GetLayoutImageSource()) { SetLayoutImageSource(&Source()); }
  ~StorePictures() { SetLayoutImageSource(previous_); }
  StorePictures(const StorePictures&) = delete;
  StorePictures& operator=(const StorePictures&) = delete;

  static CorvelURLObjectStore& Store() {
    static CorvelURLObjectStore* store = [] {
      const std::u16string folder = pl::FromUtf8(pl::SourceDir() + "/resources");
      AfxSetResourceHandle(pl::LoadResourceLibrary(folder.c_str()));
      return new CorvelURLObjectStore();
    }();
    return *store;
  }
  static StoreImageSource& Source() {
    static StoreImageSource source(Store());
    return source;
  }

 private:
  LayoutImageSource* previous_;
};

struct SitePagePaint {
  StorePictures pictures;
  StyleTestPage doc;
  EntityEncoder encoder{nullptr, 1252};
  std::unique_ptr<PageStyleResolver> resolver;
  LineLayouter layouter;
  PaintingView view;
  std::unique_ptr<ViewBlockList> list;
  bool standards = false;
  PageLocation page;
  // The faces text without a font family takes; the program's own are
  // EncodingFonts' defaults.
  EncodingFonts fonts = TestFonts();

  ~SitePagePaint() {
    // Element caches hold float lists that name the view.
    InvalidateDocument(doc.Root());
    list.reset();
  }

  // Reads and parses the file (native path) with the site root for its
  // rooted links; false when it cannot be read.
  bool Load(const std::string& path, const std::string& siteRoot) {
    // The document decides the box model from its DOCTYPE; pages here that
    // name a DTD's address or are XHTML are laid out in standards mode.
    const std::string head = pl::ReadFileBytes(path).substr(0, 300);
    standards = head.find("<!DOCTYPE") != std::string::npos &&
                (head.find("http://www.w3.org/TR/") != std::string::npos || head.find("XHTML") != std::string::npos);
    ServerMarkupDelimiters().Clear();
    RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
    ClearCustomTags();
    doc.SetPath(CString(pl::FromUtf8(path)));
    doc.SetSiteRoot(CString(pl::FromUtf8(siteRoot)));
    page = PageLocationOfFile(doc.GetDocumentPath(), doc.GetSiteRootFolder());
    TLFile file(CString(pl::FromUtf8(path)), CFile::modeRead | CFile::shareDenyWrite, -1);
    TLFileWrapper wrapper(&file);
    HTMLParserContext context(nullptr, nullptr, &encoder, &doc.Factory());
    return context.ParseSource(&wrapper, doc.Root(), kParseMarkup, 0, 1) == 0;
  }

  // Parses markup given in full as a page of its own; standardsMode picks
  // the box model a DOCTYPE would.
  bool LoadMarkup(std::u16string_view markup, bool standardsMode) {
    standards = standardsMode;
    ClearCustomTags();
    HTMLParserContext context(nullptr, nullptr, &encoder, &doc.Factory());
    return context.ParseString(markup.data(), static_cast<int>(markup.size()), doc.Root(), kParseMarkup, 0, 1) == 0;
  }

  // Lays the page out at width; the list's height after.
  int Layout(int width) {
    struct BoxModel {
      explicit BoxModel(int legacy) : saved(ViewItem::DefaultLegacyBoxModel) {
        ViewItem::DefaultLegacyBoxModel = legacy;
      }
      ~BoxModel() { ViewItem::DefaultLegacyBoxModel = saved; }
      int saved;
    } model(standards ? 0 : 1);
    if (!resolver) {
      resolver = std::make_unique<PageStyleResolver>(&doc.Table(), fonts, 0, 0xFFFFFF, 0xCC0000);
      resolver->SetPageLocation(page);
      resolver->SetCompatibilityMode(standards ? 0 : 1);
    }
    view.width = width;
    list = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayoutParams p;
    p.width = width;
    p.viewHeight = view.height;
    p.resolver = resolver.get();
    // The view shows the BODY; the head has a view of its own.
    ::Run* body = FindBodyRun(doc.Root());
    if (body) {
      p.start.Set(body, kOffsetBefore);
      p.end.Set(body, kOffsetAfter);
    } else {
      p.start.Set(doc.Root(), kOffsetInsideStart);
      p.end.Set(doc.Root(), kOffsetInsideEnd);
    }
    p.view = &view;
    p.ownerFlag = 1;
    list->SetBlockLayouter(&layouter);
    list->SetLayoutParams(p);
    BitmapDC measuring(8, 8);
    list->LayoutAll(&measuring.dc);
    return list->height;
  }

  // Paints the laid-out page into the DC: the page's background, then the
  // blocks.
  void Paint(BitmapDC& target, int width, int height) {
    PaintPageBackground(FindBodyRun(doc.Root()), resolver.get(), &target.dc, {0, 0, width, height});
    view.height = height;
    list->Draw(&target.dc);
  }

  // Whether an element of the tag stands anywhere below run.
  static bool HoldsTag(::Run* run, int tag) {
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->IsTagged() && child->tag == tag) return true;
      if (child->IsContainer() && HoldsTag(child, tag)) return true;
    }
    return false;
  }

  static ::Run* FindBodyRun(::Run* run) {
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->kind == RUN_ELEMENT && child->tag == TAG_BODY) return child;
      if (child->IsContainer())
        if (::Run* found = FindBodyRun(child)) return found;
    }
    return nullptr;
  }
};
