/*
 * Hooks the hub's descriptor to a socket notifier whose signal runs pump(0); a negative descriptor
 * leaves the pump without one.
 */
#include "platform/winmsg/QtPump.h"

#include "platform/winmsg/Hub.h"

#include <QSocketNotifier>

namespace stagora::winmsg {

QtPump::QtPump(Hub& hub, QObject* parent) : QObject(parent), hub_(hub) {
  if (hub_.pollFd() < 0) return;
  notifier_ = new QSocketNotifier(hub_.pollFd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { hub_.pump(0); });
}

}  // namespace stagora::winmsg
