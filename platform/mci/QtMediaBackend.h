#pragma once
// Media played through Qt Multimedia. The players live on a thread of their
// own with its own event loop, so that they play on while the caller is
// busy or waits, and so that a caller without an event loop can use them.

#include "platform/mci/MediaBackend.h"

#include <memory>
#include <string>
#include <vector>

class QThread;
class QObject;

namespace stagora::mci {

class QtMediaBackend : public MediaBackend {
 public:
  QtMediaBackend();
  ~QtMediaBackend() override;
  std::unique_ptr<MediaStream> open(const std::string& path, StreamInfo& info, std::uint32_t* error) override;

 private:
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;  // lives on thread_
};

}  // namespace stagora::mci
