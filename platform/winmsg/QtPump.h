#pragma once
// Lets a Qt event loop drive a Hub: whenever the hub has something waiting,
// the loop calls its pump().

#include <QObject>

class QSocketNotifier;

namespace stagora::winmsg {

class Hub;

class QtPump : public QObject {
 public:
  explicit QtPump(Hub& hub, QObject* parent = nullptr);

 private:
  Hub& hub_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace stagora::winmsg
