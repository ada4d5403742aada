// The spelling check a document frame keeps between checks: one session
// per frame, made by the program's spelling check on first use and deleted
// with the frame. The spelling check installs the maker; without it frames
// have no session.
#pragma once

#include <memory>

class CorvelFrame;

class FrameSpellingSession {
 public:
  virtual ~FrameSpellingSession() = default;
};

struct FrameSpellingHooks {
  std::unique_ptr<FrameSpellingSession> (*makeSession)(CorvelFrame* frame) = nullptr;
};

FrameSpellingHooks& GetFrameSpellingHooks();
