// What the tests ask a desktop's X server about its windows, asked over a
// connection of the test's own rather than by an xdotool process for each
// question: the tests ask ten times a second while they wait, and the
// processes took a twelfth of their CPU time. The answers are xdotool's.
#pragma once

#include <xcb/xcb.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/xcb_atom.h"

namespace desktop_session {

class DesktopWindows {
 public:
  // A connection that fails answers nothing, as a failed xdotool prints
  // nothing.
  explicit DesktopWindows(const std::string& display) {
    if (display.empty()) return;
    int screen = 0;
    connection_ = xcb_connect(display.c_str(), &screen);
    if (xcb_connection_has_error(connection_)) return;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_)); roots.rem; xcb_screen_next(&roots)) {
      roots_.push_back(roots.data->root);
      if (screen-- == 0) root_ = roots.data->root;
    }
    const xcb_intern_atom_cookie_t active = InternAtom(connection_, "_NET_ACTIVE_WINDOW"),
                                   name = InternAtom(connection_, "_NET_WM_NAME"),
                                   utf8 = InternAtom(connection_, "UTF8_STRING");
    activeWindow_ = AtomOf(connection_, active);
    wmName_ = AtomOf(connection_, name);
    utf8String_ = AtomOf(connection_, utf8);
  }
  ~DesktopWindows() { xcb_disconnect(connection_); }
  DesktopWindows(const DesktopWindows&) = delete;
  DesktopWindows& operator=(const DesktopWindows&) = delete;

  // The viewable windows anywhere under the roots whose class name holds
  // the text in any case, by id as xdotool prints it: what
  // `xdotool search --onlyvisible --class` finds.
  std::set<std::string> VisibleOfClass(const std::string& part) {
    std::set<std::string> found;
    if (!Usable()) return found;
    const std::string wanted = Lower(part);
    // A level of the tree at a time, all its questions sent before the
    // first answer is read. A window that is not viewable has none under
    // it, so its children are not asked for.
    std::vector<xcb_window_t> parents = roots_;
    while (!parents.empty()) {
      std::vector<xcb_query_tree_cookie_t> trees;
      for (const xcb_window_t parent : parents) trees.push_back(xcb_query_tree(connection_, parent));
      std::vector<xcb_window_t> children;
      for (const xcb_query_tree_cookie_t tree : trees) {
        const Owned<xcb_query_tree_reply_t> reply = Answer(xcb_query_tree_reply, tree);
        if (!reply) continue;
        const xcb_window_t* ids = xcb_query_tree_children(reply.get());
        children.insert(children.end(), ids, ids + xcb_query_tree_children_length(reply.get()));
      }
      std::vector<xcb_get_window_attributes_cookie_t> states;
      std::vector<xcb_get_property_cookie_t> classes;
      for (const xcb_window_t child : children) {
        states.push_back(xcb_get_window_attributes(connection_, child));
        classes.push_back(
            xcb_get_property(connection_, 0, child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kLongestProperty));
      }
      parents.clear();
      for (size_t at = 0; at < children.size(); ++at) {
        const Owned<xcb_get_window_attributes_reply_t> state = Answer(xcb_get_window_attributes_reply, states[at]);
        const Owned<xcb_get_property_reply_t> names = Answer(xcb_get_property_reply, classes[at]);
        if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        parents.push_back(children[at]);
        if (names && ClassHolds(*names, wanted)) found.insert(std::to_string(children[at]));
      }
    }
    return found;
  }

  // The root's active window, as `xdotool getactivewindow` names it, or ""
  // when there is none.
  std::string Active() {
    if (!Usable() || activeWindow_ == XCB_ATOM_NONE) return {};
    const Owned<xcb_get_property_reply_t> reply =
        Answer(xcb_get_property_reply,
               xcb_get_property(connection_, 0, root_, activeWindow_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return {};
    uint32_t window = 0;
    std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
    return window == 0 ? std::string() : std::to_string(window);
  }

  // The window that has the X server's keyboard focus, where typed keys
  // go, as `xdotool getwindowfocus` names it; "" when the focus is on no
  // window (none, or wherever the pointer is).
  std::string Focus() {
    if (!Usable()) return {};
    const Owned<xcb_get_input_focus_reply_t> reply =
        Answer(xcb_get_input_focus_reply, xcb_get_input_focus(connection_));
    if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return {};
    return std::to_string(reply->focus);
  }

  // A window's name, as `xdotool getwindowname` gives it: its UTF-8 name,
  // else its Latin-1 one; "" when it has neither or is gone.
  std::string Name(const std::string& window) {
    const auto id = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    if (!Usable() || id == 0) return {};
    const xcb_get_property_cookie_t utf8 =
        xcb_get_property(connection_, 0, id, wmName_, utf8String_, 0, kLongestProperty);
    const xcb_get_property_cookie_t latin1 =
        xcb_get_property(connection_, 0, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, kLongestProperty);
    std::string name;
    for (const xcb_get_property_cookie_t cookie : {utf8, latin1}) {
      const Owned<xcb_get_property_reply_t> reply = Answer(xcb_get_property_reply, cookie);
      if (name.empty() && reply && reply->type != XCB_ATOM_NONE) name = Value(*reply);
    }
    return name;
  }

 private:
  template <typename T>
  using Owned = std::unique_ptr<T, decltype(&std::free)>;
  // In 32-bit units: all of any property a window has.
  static constexpr uint32_t kLongestProperty = 1u << 24;

  bool Usable() const { return connection_ != nullptr && !xcb_connection_has_error(connection_) && root_ != 0; }

  // A reply, null when the server answered with an error (a window gone
  // meanwhile), which is let go here.
  template <typename Reply, typename Cookie>
  Owned<Reply> Answer(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    Owned<Reply> reply(read(connection_, cookie, &error), &std::free);
    std::free(error);
    return reply;
  }
  static std::string Value(const xcb_get_property_reply_t& reply) {
    return std::string(static_cast<const char*>(xcb_get_property_value(&reply)),
                       static_cast<size_t>(xcb_get_property_value_length(&reply)));
  }
  // WM_CLASS holds the instance name, then the class name, each ended by a
  // zero byte; xdotool's --class looks at the class name alone.
  static bool ClassHolds(const xcb_get_property_reply_t& reply, const std::string& wanted) {
    if (reply.type != XCB_ATOM_STRING || reply.format != 8) return false;
    const std::string names = Lower(Value(reply));
    const size_t end = names.find('\0');
    if (end == std::string::npos) return false;
    const std::string className = names.substr(end + 1);
    return className.substr(0, className.find('\0')).find(wanted) != std::string::npos;
  }
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  xcb_connection_t* connection_ = nullptr;
  std::vector<xcb_window_t> roots_;
  xcb_window_t root_ = 0;
  xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
  xcb_atom_t wmName_ = XCB_ATOM_NONE;
  xcb_atom_t utf8String_ = XCB_ATOM_NONE;
};

}  // namespace desktop_session
