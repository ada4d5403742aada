/*
 * Lists the windows of other programs and shows one of them by talking to the X server through
 * xcb. Each public call opens a connection of its own and closes it on return, so window ids are
 * all that links a listing to a later show. Listing reads the ids from a property of the root
 * window, then asks for the title and state of each, waiting for every reply. Without a usable
 * display the list is empty and showing does nothing.
 */
#include "platform/shell/desktop_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

// Owns one connection to the default display and finds the root window of its screen. xcb_connect
// returns an object even on failure, so the destructor disconnects in either case; copies are
// barred because two owners would disconnect twice.
struct XcbConnection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  XcbConnection() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The iterator counts the remaining screens in rem. With DISPLAY=:0.1 the screen number is 1
    // and the loop steps once.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) root = screens.data->root;
  }
  ~XcbConnection() { xcb_disconnect(connection); }
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;
  bool Usable() const { return !xcb_connection_has_error(connection) && root != 0; }
};

// The zero makes the server create an atom it does not know yet. xcb allocates replies with
// malloc, hence free as the deleter here and below.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The property's bytes; empty when it is missing or of another type.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  // The length is in 32-bit units: 1 << 16 reads at most 262144 bytes, or 65536 window ids, and
  // cuts off the rest.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr),
      &std::free);
  if (!reply || reply->type != type) return std::string();
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(data, data + xcb_get_property_value_length(reply.get()));
}

// A window that closed after the listing gives no attributes and counts as not shown. The state
// list is checked as well because a window manager may keep a minimised window mapped.
bool IsShown(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state, xcb_atom_t hidden) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  const std::string states = Property(connection, window, state, XCB_ATOM_ATOM);
  for (size_t at = 0; at + sizeof(xcb_atom_t) <= states.size(); at += sizeof(xcb_atom_t)) {
    xcb_atom_t atom = 0;
    // The string's bytes need not be aligned for an atom, so they are copied out instead of cast.
    std::memcpy(&atom, states.data() + at, sizeof(atom));
    if (atom == hidden) return false;
  }
  return true;
}

}  // namespace

std::vector<DesktopWindow> ListDesktopWindows() {
  std::vector<DesktopWindow> windows;
  XcbConnection x;
  if (!x.Usable()) return windows;
  xcb_connection_t* c = x.connection;
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  const xcb_atom_t wmName = Atom(c, "_NET_WM_NAME");
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t hidden = Atom(c, "_NET_WM_STATE_HIDDEN");
  const std::string clients = Property(c, x.root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  // The property is a packed array of ids, so 12 bytes make three windows; an incomplete tail is
  // left out.
  for (size_t at = 0; at + sizeof(xcb_window_t) <= clients.size(); at += sizeof(xcb_window_t)) {
    DesktopWindow window;
    std::memcpy(&window.id, clients.data() + at, sizeof(window.id));
    std::string title = Property(c, window.id, wmName, utf8);
    if (title.empty()) title = Property(c, window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    window.title = FromUtf8(title);
    window.visible = IsShown(c, window.id, state, hidden);
    windows.push_back(std::move(window));
  }
  return windows;
}

void ShowDesktopWindow(uint32_t id, bool activate) {
  XcbConnection x;
  if (!x.Usable()) return;
  xcb_connection_t* c = x.connection;
  xcb_map_window(c, id);
  if (activate) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = Atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // from a pager: the request is the user's
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The message goes to the root window with both substructure masks, since that is where a
    // window manager listens for such requests.
    xcb_send_event(c, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  // Requests wait in xcb's buffer and must be written out before the destructor closes the
  // connection.
  xcb_flush(c);
}

}  // namespace pl
