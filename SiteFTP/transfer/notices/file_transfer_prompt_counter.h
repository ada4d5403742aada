// How many prompts about transferring a page are open, nested: a page's
// close prompt raises it while it asks whether to save (and so upload).
#pragma once

class FileTransferPromptCounter {
 public:
  static void Raise();
  // Never below 0: a lower without its raise is ignored.
  static void Lower();
  static int Count();
};
