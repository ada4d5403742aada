// Whether a program on a test's desktop has taken the input given to it so
// far, asked the way window managers ask whether a window still answers: a
// ping message sent to one of its windows comes back to the root window once
// the program's event loop reaches it, after every event queued before it.
// A busy program answers late, so a test that waits on the answer waits as
// long as the load needs and no longer. The test's process links the X
// protocol library for this.
#pragma once

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "testing/xcb_atom.h"

namespace desktop_session {

class EventLoopPing {
 public:
  explicit EventLoopPing(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (screen == nullptr) return;
    root_ = screen->root;
    const xcb_intern_atom_cookie_t protocols = InternAtom(connection_, "WM_PROTOCOLS"),
                                   ping = InternAtom(connection_, "_NET_WM_PING");
    protocols_ = AtomOf(connection_, protocols);
    ping_ = AtomOf(connection_, ping);
    // The answers go to the root window's structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~EventLoopPing() { xcb_disconnect(connection_); }
  EventLoopPing(const EventLoopPing&) = delete;
  EventLoopPing& operator=(const EventLoopPing&) = delete;

  // Pings the window (an id as xdotool prints it) and waits for the answer;
  // false when none came within the patience.
  bool Answered(const std::string& window, std::chrono::milliseconds patience) {
    const auto id = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    if (xcb_connection_has_error(connection_) || root_ == 0 || id == 0) return false;
    // Far from the server times the window manager's own pings carry.
    const uint32_t stamp = 0x51000000u + ++sent_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = protocols_;
    message.data.data32[0] = ping_;
    message.data.data32[1] = stamp;
    message.data.data32[2] = id;
    xcb_send_event(connection_, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(raw);
        if (answer->type == protocols_ && answer->data.data32[0] == ping_ && answer->data.data32[1] == stamp)
          return true;
      }
      if (xcb_connection_has_error(connection_)) return false;
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&readable, 1, 100);
    }
    return false;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t ping_ = XCB_ATOM_NONE;
  uint32_t sent_ = 0;
};

}  // namespace desktop_session
