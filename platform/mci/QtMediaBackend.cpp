/*
 * Opens local media files with Qt's player and hands each back as a stream. The player, its audio
 * output and its stop timer live on one worker thread, whose event loop serves them all. Opening,
 * choosing an output and closing wait for that thread, while starting, halting and muting are only
 * posted to it and return at once. A stream must go before its backend, since its destructor waits
 * on the backend's thread.
 */
#include "platform/mci/QtMediaBackend.h"

#include "platform/mci/MciErrors.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace stagora::mci {
namespace {

constexpr int kLoadTimeoutMs = 5000;

// Runs fn on the context's thread and waits for it.
template <typename Fn>
void runOn(QObject* context, Fn&& fn) {
  // A blocking queued call to the thread one is already on would wait for itself forever, so there
  // fn runs directly.
  if (QThread::currentThread() == context->thread()) {
    fn();
  } else {
    QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
  }
}

class QtStream : public MediaStream {
 public:
  QtStream(QObject* context, QMediaPlayer* player, QAudioOutput* output, QTimer* stopTimer)
      : context_(context), player_(player), output_(output), stopTimer_(stopTimer) {}

  ~QtStream() override {
    // Calls posted earlier still use this stream's pointer; they run before this one, and the wait
    // keeps the stream alive until then.
    runOn(context_, [this] {
      delete stopTimer_;
      player_->stop();
      delete player_;
      delete output_;
    });
  }

  void start(std::int64_t fromMs, std::int64_t toMs) override {
    QMetaObject::invokeMethod(context_, [this, fromMs, toMs] {
      player_->setPosition(fromMs);
      player_->play();
      // The end is timed by the clock, not read from the player: 2000 to 5000 ms sets 3000 ms. An
      // end before the start gives 0, and a start while the timer runs sets it anew.
      stopTimer_->start(static_cast<int>(std::max<std::int64_t>(0, toMs - fromMs)));
    });
  }

  void halt() override {
    QMetaObject::invokeMethod(context_, [this] {
      stopTimer_->stop();
      player_->pause();
    });
  }

  bool selectOutput(int index) override {
    bool ok = false;
    runOn(context_, [&] {
      const auto outputs = QMediaDevices::audioOutputs();
      if (index >= 0 && index < outputs.size()) {
        output_->setDevice(outputs[index]);
        ok = true;
      }
    });
    return ok;
  }

  void setMuted(bool muted) override {
    QMetaObject::invokeMethod(context_, [this, muted] { output_->setMuted(muted); });
  }

 private:
  QObject* context_;
  QMediaPlayer* player_;
  QAudioOutput* output_;
  QTimer* stopTimer_;
};

}  // namespace

QtMediaBackend::QtMediaBackend() : thread_(std::make_unique<QThread>()) {
  thread_->setObjectName("media");
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

QtMediaBackend::~QtMediaBackend() {
  thread_->quit();
  // The thread deletes the context as it finishes, and the thread object may go only once it has
  // stopped.
  thread_->wait();
}

std::unique_ptr<MediaStream> QtMediaBackend::open(const std::string& path, StreamInfo& info,
                                                  std::uint32_t* error) {
  *error = MCIERR_INVALID_FILE;
  if (!QCoreApplication::instance()) {
    *error = MCIERR_DEVICE_NOT_READY;
    return nullptr;
  }
  QMediaPlayer* player = nullptr;
  QAudioOutput* output = nullptr;
  QTimer* stopTimer = nullptr;
  bool loaded = false;
  runOn(context_, [&] {
    player = new QMediaPlayer;
    output = new QAudioOutput;
    player->setAudioOutput(output);
    // This inner loop keeps the thread's other streams served while the file loads.
    QEventLoop wait;
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &wait, [&](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::LoadedMedia) loaded = true;
      if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia) wait.quit();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, &wait, [&] { wait.quit(); });
    QTimer::singleShot(kLoadTimeoutMs, &wait, &QEventLoop::quit);
    player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
    // A load that finished within setSource has already sent its signal, and waiting for it then
    // would last until the timeout.
    if (player->mediaStatus() != QMediaPlayer::LoadedMedia) wait.exec();
    else loaded = true;
    if (loaded && player->error() == QMediaPlayer::NoError) {
      info.lengthMs = player->duration();
      const QVariant rate = player->metaData().value(QMediaMetaData::VideoFrameRate);
      info.frameRate = rate.isValid() ? rate.toDouble() : 0;
      stopTimer = new QTimer;
      stopTimer->setSingleShot(true);
      stopTimer->setTimerType(Qt::PreciseTimer);
      QObject::connect(stopTimer, &QTimer::timeout, player, &QMediaPlayer::pause);
    } else {
      loaded = false;
      delete player;
      delete output;
    }
  });
  if (!loaded) return nullptr;
  *error = MCI_OK;
  return std::make_unique<QtStream>(context_, player, output, stopTimer);
}

}  // namespace stagora::mci
