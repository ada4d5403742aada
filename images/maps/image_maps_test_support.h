// A page with an image map opened in a real editing view, its AREA runs
// found by id, and the image's hotspot state bound to a working display.
#pragma once

#include <string>
#include <vector>

#include "engine/layout/objects/view_item_graphic_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/view/view_test_window.h"
#include "images/maps/image_map_display.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/res/resource_library.h"

class ImageMapPageTest : public ViewWindowTest {
 protected:
  ImageMapPageTest() {
    pl::InstallStringResourceLoader();
    // The numbered texts of the program's resource library.
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::GetProgramLocation().resources).c_str()));
    InstallImageMapDisplays();
  }
  ~ImageMapPageTest() override {
    SetImageMapMaker(nullptr);
    AfxSetResourceHandle(nullptr);
  }

  CorvelView* OpenPage(const std::string& body) {
    WritePage("map.html", "<html><head><title>map</title></head><body>" + body + "</body></html>");
    return Open("map.html");
  }
  ::Run* Tagged(int tag, const char16_t* id = nullptr) {
    std::vector<::Run*> stack{doc_->GetRootRun()};
    while (!stack.empty()) {
      ::Run* run = stack.back();
      stack.pop_back();
      if (run->IsTagged() && run->tag == tag) {
        const char16_t* value = run->GetAttribute(ATTR_ID, nullptr, false);
        if (!id || (value && std::u16string_view(value) == id)) return run;
      }
      if (run->IsContainer())
        for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) stack.push_back(child);
    }
    return nullptr;
  }
  static std::string Attribute(::Run* run, int attrId) {
    const char16_t* value = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
    return value ? ToUtf8(CString(value)) : std::string("(none)");
  }
  // The view's display of the map named, with a state of the test's own
  // made active.
  CImageMapDisplay* Display(CorvelView* view, const char16_t* name) {
    auto* display = dynamic_cast<CImageMapDisplay*>(view->FindImageMap(CString(name)));
    if (display) display->AttachState(&state, true);
    return display;
  }

  ViewItemGraphicState state;
};
