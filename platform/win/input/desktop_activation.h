// The desktop's word that the user left the program or came back, as the
// toolkit gives it. An X11 desktop reports the program inactive for a moment
// while the focus passes between its own windows (a box closing, its owner
// taking the focus back), and longer under load; nobody would call that
// leaving the program, so a leave counts only once it has lasted the grace
// period.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace pl {

class DesktopActivationFollower : public QObject {
 public:
  DesktopActivationFollower(std::chrono::milliseconds grace, QObject* parent);

  // The toolkit's new state: a leave is told (LeaveApplication) once the
  // grace period passed without a return; a return within it is no news,
  // any other return is told at once (ReturnToApplication, with the window
  // the toolkit focused).
  void StateChanged(Qt::ApplicationState state);

 private:
  void Leave();

  QTimer leaving_;
  bool left_ = false;
};

}  // namespace pl
