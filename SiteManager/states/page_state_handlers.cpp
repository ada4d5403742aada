/*
 * Holds one pointer to the installed handlers, which it never deletes. Swapping returns the former
 * pointer so that a caller can restore it, and null selects a static object that does no work.
 */
#include "SiteManager/states/page_state_handlers.h"

namespace {

class NoPageWork : public PageStateHandlers {
 public:
  int Check(FileStateManager&, int) override { return 0; }
  int Effect(FileStateManager&, int) override { return 2; }
};

NoPageWork& NoWork() {
  static NoPageWork none;
  return none;
}

PageStateHandlers* installedHandlers = nullptr;

}  // namespace

PageStateHandlers& GetPageStateHandlers() { return installedHandlers ? *installedHandlers : NoWork(); }

PageStateHandlers* SetPageStateHandlers(PageStateHandlers* handlers) {
  PageStateHandlers* former = installedHandlers;
  installedHandlers = handlers;
  return former;
}
