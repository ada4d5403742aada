// The work behind the page-state events: the checks of create, edit,
// publish and send, and each event's effect (download and lock, upload,
// unlock, revert...). The page workflow's handlers install themselves;
// until they do, every check passes and every effect answers 2, so an
// event that nobody can carry out never reports success.
#pragma once

class FileStateManager;

class PageStateHandlers {
 public:
  virtual ~PageStateHandlers() = default;
  // 0 passes; may throw FSMException.
  virtual int Check(FileStateManager& manager, int event) = 0;
  // 0 when the work succeeded; may throw FSMException.
  virtual int Effect(FileStateManager& manager, int event) = 0;
};

// The installed handlers, or the ones that do nothing; never null.
PageStateHandlers& GetPageStateHandlers();
// Installs handlers (null puts the idle ones back); answers the former.
PageStateHandlers* SetPageStateHandlers(PageStateHandlers* handlers);
