#include "relay/ui/QtWorkSign.h"

#include "dmx/engine/Encoding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace stagora::relay {

namespace {

// Takes the keys and ignores them; the work ends by itself, so there is
// nothing to close.
class WorkWindow final : public QWidget {
public:
    explicit WorkWindow(const QString& text)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setWindowTitle("Relaydeck");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        auto* busy = new QProgressBar(this);
        busy->setRange(0, 0);
        layout->addWidget(busy);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

QtWorkSign::QtWorkSign() = default;
QtWorkSign::~QtWorkSign() = default;

void QtWorkSign::begin(const std::string& text)
{
    window_ = std::make_unique<WorkWindow>(QString::fromStdString(Cp1252ToUtf8(text)));
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The keys typed from here on belong to it: wait, briefly, until it has them.
    const QDeadlineTimer bound(2000);
    while (!window_->isActiveWindow() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void QtWorkSign::end() { window_.reset(); }

} // namespace stagora::relay
