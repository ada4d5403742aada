// The texts a program's windows show, read as a screen reader reads them:
// a session bus of the test's own (dbus-daemon) starts the desktop's
// accessibility bus on demand, a program started with Environment() offers
// its windows there, and Labels walks a window's tree of accessible objects
// through gdbus. Everything it starts ends with it.
#pragma once

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "testing/desktop_session.h"

namespace desktop_session {

class AccessibleTexts {
 public:
  AccessibleTexts(pl::ScratchFolder& scratch, DesktopSession& desktop) : desktop_(desktop) {
    // The accessibility bus's socket goes into the runtime folder of the
    // bus's own environment: one per test.
    const std::filesystem::path run = scratch / "accessibility-run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    const std::string started =
        desktop_.Output({"env", "XDG_RUNTIME_DIR=" + run.string(), "HOME=" + run.string(), "dbus-daemon", "--session",
                         "--fork", "--print-address=1", "--print-pid=1"});
    const size_t line = started.find('\n');
    if (line == std::string::npos) return;
    address_ = started.substr(0, line);
    pid_ = std::atoi(started.c_str() + line + 1);
  }
  ~AccessibleTexts() {
    // The accessibility bus's launcher ends with the session bus.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  AccessibleTexts(const AccessibleTexts&) = delete;
  AccessibleTexts& operator=(const AccessibleTexts&) = delete;

  bool Ready() const { return pid_ > 0 && !address_.empty(); }
  // What a program started on the desktop adds to its environment to offer
  // its windows to the bus.
  std::vector<std::string> Environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
  }

  // The texts of the labels in the program windows named exactly so, in
  // the order of their trees; none while no such window is offered.
  std::vector<std::string> Labels(const std::string& windowName) { return Texts(windowName, "label"); }
  // An object a window shows on the screen: its role, name, text (an edit's
  // contents), whether it takes input and where it lies.
  struct Shown {
    std::string role, name, text;
    bool enabled = false;
    int left = 0, top = 0, width = 0, height = 0;
  };
  // Those of the program windows whose names hold the text, in the order of
  // their trees; none while no such window is offered.
  std::vector<Shown> ShownObjects(const std::string& windowNamePart) {
    std::vector<Shown> shown;
    const std::string bus = AccessibilityBus();
    if (bus.empty()) return shown;
    for (const Object& program : Children(bus, {"org.a11y.atspi.Registry", kRoot}))
      for (const Object& window : Children(bus, program))
        if (Name(bus, window).find(windowNamePart) != std::string::npos) CollectShown(bus, window, shown);
    return shown;
  }
  // The same for the objects of another role ("table cell", "list item").
  std::vector<std::string> Texts(const std::string& windowName, const std::string& role) {
    std::vector<std::string> texts;
    const std::string bus = AccessibilityBus();
    if (bus.empty()) return texts;
    for (const Object& program : Children(bus, {"org.a11y.atspi.Registry", kRoot}))
      for (const Object& window : Children(bus, program))
        if (Name(bus, window) == windowName) Collect(bus, window, role, texts);
    return texts;
  }

 private:
  static constexpr char kRoot[] = "/org/a11y/atspi/accessible/root";
  struct Object {
    std::string service, path;
  };

  // The accessibility bus's address, as the session bus names it.
  std::string AccessibilityBus() {
    if (!accessibilityBus_.empty()) return accessibilityBus_;
    const std::vector<std::string> found =
        Strings(desktop_.Output({"gdbus", "call", "--address", address_, "--dest", "org.a11y.Bus", "--object-path",
                                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"}));
    if (!found.empty()) accessibilityBus_ = found.front();
    return accessibilityBus_;
  }
  std::string Call(const std::string& bus, const Object& object, const std::vector<std::string>& method) {
    std::vector<std::string> args{"gdbus",        "call",          "--address", bus,       "--dest",
                                  object.service, "--object-path", object.path, "--method"};
    args.insert(args.end(), method.begin(), method.end());
    return desktop_.Output(args);
  }
  std::vector<Object> Children(const std::string& bus, const Object& object) {
    const std::vector<std::string> parts = Strings(Call(bus, object, {"org.a11y.atspi.Accessible.GetChildren"}), true);
    std::vector<Object> children;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) children.push_back({parts[i], parts[i + 1]});
    return children;
  }
  std::string Property(const std::string& bus, const Object& object, const char* name) {
    const std::vector<std::string> value =
        Strings(Call(bus, object, {"org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", name}));
    return value.empty() ? std::string() : value.front();
  }
  std::string Name(const std::string& bus, const Object& object) { return Property(bus, object, "Name"); }
  void Collect(const std::string& bus, const Object& object, const std::string& wanted,
               std::vector<std::string>& texts) {
    const std::vector<std::string> role = Strings(Call(bus, object, {"org.a11y.atspi.Accessible.GetRoleName"}));
    if (!role.empty() && role.front() == wanted) texts.push_back(Name(bus, object));
    for (const Object& child : Children(bus, object)) Collect(bus, child, wanted, texts);
  }

  void CollectShown(const std::string& bus, const Object& object, std::vector<Shown>& shown) {
    // The state's first word, by the bits of AT-SPI's state list.
    constexpr unsigned long kEnabled = 1ul << 8, kShowing = 1ul << 25;
    const std::string state = Call(bus, object, {"org.a11y.atspi.Accessible.GetState"});
    const size_t word = state.find("uint32 ");
    const unsigned long bits = word == std::string::npos ? 0 : std::strtoul(state.c_str() + word + 7, nullptr, 10);
    if (!(bits & kShowing)) return;
    Shown item;
    const std::vector<std::string> role = Strings(Call(bus, object, {"org.a11y.atspi.Accessible.GetRoleName"}));
    item.role = role.empty() ? std::string() : role.front();
    item.name = Name(bus, object);
    item.enabled = (bits & kEnabled) != 0;
    const std::string extents = Call(bus, object, {"org.a11y.atspi.Component.GetExtents", "uint32 0"});
    std::sscanf(extents.c_str(), "((%d, %d, %d, %d)", &item.left, &item.top, &item.width, &item.height);
    if (item.role == "text") {
      const std::vector<std::string> text =
          Strings(Call(bus, object, {"org.a11y.atspi.Text.GetText", "int32 0", "int32 -1"}));
      if (!text.empty()) item.text = text.front();
    }
    shown.push_back(item);
    for (const Object& child : Children(bus, object)) CollectShown(bus, child, shown);
  }

  // The quoted strings of gdbus's answer, in order (object paths too when
  // asked); GVariant's text form quotes with ' or, around a ', with ".
  static std::vector<std::string> Strings(const std::string& answer, bool withPaths = false) {
    std::vector<std::string> found;
    for (size_t at = 0; at < answer.size(); ++at) {
      const char quote = answer[at];
      if (quote != '\'' && quote != '"') continue;
      const bool isPath = at >= 11 && answer.compare(at - 11, 11, "objectpath ") == 0;
      std::string text;
      for (++at; at < answer.size() && answer[at] != quote; ++at) {
        if (answer[at] == '\\' && at + 1 < answer.size()) ++at;
        text += answer[at];
      }
      if (!isPath || withPaths) found.push_back(text);
    }
    return found;
  }

  DesktopSession& desktop_;
  std::string address_;
  std::string accessibilityBus_;
  int pid_ = 0;
};

}  // namespace desktop_session
