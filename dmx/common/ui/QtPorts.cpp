#include "dmx/common/ui/QtPorts.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "dmx/engine/Encoding.h"
#include "platform/process/ProgramStart.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>
#include <QWindow>

#ifdef STAGORA_COMMON_UI_X11
#include <xcb/xcb.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace stagora {

QString PathOnScreen(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromScreen(const QString& path) { return QFile::encodeName(path).toStdString(); }

namespace {
QString FromShow(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }
std::string ToShow(const QString& s) { return Utf8ToCp1252(s.toStdString()); }

// A box asked for without a title bears the program's name. The toolkit
// shows that name too, but puts it only in the window's UTF-8 name and
// leaves WM_NAME empty, which window managers and lists may read instead.
QString BoxTitle(const std::string& title)
{
    const QString t = FromShow(title);
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

// Filters arrive as "Name|pattern|Name|pattern".
QString QtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + QString(parts[i + 1]).replace(';', ' ') + ")";
        // "Usitt Ascii Files (*.asc)" already names its pattern.
        out << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    return out.join(";;");
}

// A box waits for an answer, so it shows the normal pointer even where a
// load has put up the wait cursor; that comes back once the box closes.
class NormalCursorWhileOpen {
public:
    NormalCursorWhileOpen() : covered_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (covered_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursorWhileOpen()
    {
        if (covered_)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalCursorWhileOpen(const NormalCursorWhileOpen&) = delete;
    NormalCursorWhileOpen& operator=(const NormalCursorWhileOpen&) = delete;

private:
    bool covered_;
};

// The window a closed box gave the keyboard back to, until that window has it
// or the operator reaches for a window himself. As a box closes the window
// manager may first activate another window of the program (the main one);
// a box opened in that moment, the next of a row of questions, still belongs
// to the window that asked the one before, and a key typed in that moment
// (reaching the closed box or the window the manager activated) goes to it.
class KeyboardHandOver final : public QObject, public QAbstractNativeEventFilter {
public:
    // One for the running application (a program may make a second after the first has gone).
    static KeyboardHandOver& instance()
    {
        static QPointer<KeyboardHandOver> one;
        if (!one)
            one = new KeyboardHandOver(qApp);
        return *one;
    }
    void handTo(QWidget* window) { target_ = window; }
    QWidget* pending() const
    {
        return target_ && target_->isVisible() && !target_->isMinimized() ? target_.data() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A box hiding hands the keyboard back from then on: keys typed
        // after its answer may reach it before the call that opened it returns.
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            const auto* box = static_cast<QWidget*>(watched);
            if (box->isWindow() && box->isModal() && box->parentWidget() && box->parentWidget()->window()->isVisible())
                target_ = box->parentWidget()->window();
        }
        const QEvent::Type type = event->type();
        if (target_ && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
            elsewhere(watched)) {
            // Claimed, so that no shortcut of the other window runs on it:
            // the key itself comes next and is passed on.
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (!watched->isWindowType())
                return false;
            const auto* key = static_cast<const QKeyEvent*>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count(), key->device());
            QCoreApplication::sendEvent(target_->windowHandle(), &copy);
            return true;
        }
        if (target_) {
            switch (event->type()) {
            case QEvent::WindowActivate:
                if (watched == target_)
                    target_ = nullptr;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
                if (event->spontaneous())
                    target_ = nullptr;
                break;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit KeyboardHandOver(QObject* parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }
    ~KeyboardHandOver() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    // A key typed into a box that has gone since reaches the program for a
    // window it no longer has, and the toolkit would let it go: it is taken
    // as typed into the window the keyboard is being handed to.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#ifdef STAGORA_COMMON_UI_X11
        if (!target_ || type != "xcb_generic_event_t")
            return false;
        const std::uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        QWidget* const to = pending();
        if (to == nullptr || to->windowHandle() == nullptr || to->windowHandle()->handle() == nullptr ||
            QApplication::activeModalWidget() != nullptr)
            return false;
        // Press and release share their layout.
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() != nullptr && xcb_window_t(w->winId()) == key->event)
                return false;
        key->event = xcb_window_t(to->windowHandle()->winId());
        key->child = XCB_NONE;
#else
        Q_UNUSED(type);
        Q_UNUSED(message);
#endif
        return false;
    }

    // A key event on its way to a window of the program other than the one
    // the keyboard is being handed to, while no box holds it.
    bool elsewhere(QObject* watched) const
    {
        if (pending() == nullptr || QApplication::activeModalWidget() != nullptr || !target_->windowHandle())
            return false;
        if (watched->isWindowType())
            return watched != target_->windowHandle();
        if (watched->isWidgetType())
            return static_cast<QWidget*>(watched)->window() != target_.data();
        return false;
    }

    QPointer<QWidget> target_;
};

// The window that asked gets the keyboard back once its box has closed, also
// where the window manager would hand it to another window of the program.
class KeyboardBackTo {
public:
    explicit KeyboardBackTo(QWidget* owner) : owner_(owner) {}
    ~KeyboardBackTo()
    {
        if (!owner_ || !owner_->isVisible() || owner_->isMinimized())
            return;
        // Under another box still open the keyboard stays with that box.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == owner_->window()) {
            owner_->activateWindow();
            KeyboardHandOver::instance().handTo(owner_->window());
        }
    }
    KeyboardBackTo(const KeyboardBackTo&) = delete;
    KeyboardBackTo& operator=(const KeyboardBackTo&) = delete;

private:
    QPointer<QWidget> owner_;
};

// A box while it is open: the normal pointer, and the window that asked,
// which has the keyboard again afterwards.
class OpenBox {
public:
    explicit OpenBox(QWidget* owner) : owner_(owner), keyboardBack_(owner) {}
    QWidget* owner() const { return owner_; }

private:
    const NormalCursorWhileOpen normalCursor_;
    QWidget* const owner_;
    const KeyboardBackTo keyboardBack_;
};

// Escape and the close button answer a message box without choosing one of
// its buttons; the toolkit would report them as No on a Yes/No box.
class DismissalWatch final : public QObject {
public:
    explicit DismissalWatch(QMessageBox& box) : box_(box) { box.installEventFilter(this); }
    bool dismissed() const { return dismissed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        // A button already clicked closes the box too: that is an answer.
        if ((escape || event->type() == QEvent::Close) && box_.clickedButton() == nullptr)
            dismissed_ = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox& box_;
    bool dismissed_ = false;
};

// The keys down on the window system now, by key code; none where it cannot tell.
std::bitset<256> KeysDown()
{
    std::bitset<256> down;
#ifdef STAGORA_COMMON_UI_X11
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const c = x11 ? x11->connection() : nullptr;
    if (c == nullptr)
        return down;
    xcb_query_keymap_reply_t* const keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (keymap != nullptr)
        for (std::size_t code = 0; code < down.size(); ++code)
            down[code] = (keymap->keys[code / 8] & (1u << (code % 8))) != 0;
    std::free(keymap);
#endif
    return down;
}

// The window system's code of the key; 0 for a key event made inside the program.
std::size_t KeyCode(const QKeyEvent& key)
{
    const quint32 code = key.nativeScanCode();
    return code < 256 ? code : 0;
}

// Whether the key of this release is still down on the window system: a
// release sent by the X server's own key repeat while the key is held.
bool StillHeld(const QKeyEvent& key)
{
    const std::size_t code = KeyCode(key);
    return code != 0 && KeysDown()[code];
}

// A key answers a box by its whole keystroke: the press the box saw, then
// its release. Answered at the press, the box is gone before the release,
// which then reaches no window of it: a tool that types into the box's own
// window loses the release, and the X server keeps the key held down, so
// that every box opened after it, in this program or the next one on that
// server, is answered by the held key before anyone sees it. A key held
// down answers at its release, however long it repeats.
//
// A key already down when the box got the keyboard (the key that opened it,
// one held since before the box showed) does nothing in the box, neither by
// its repeats nor at its release. The server repeats a held key as presses,
// each with a release in the same instant just before it or, where the
// program asked for it, with none; the toolkit marks only some of them as
// repeats, so the box follows each key of the window system itself.
class WholeKeystrokeAnswer final : public QObject {
public:
    explicit WholeKeystrokeAnswer(QWidget& box) : box_(&box), down_(KeysDown()) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate && watched == box_) {
            // Whatever is down as the box gets the keyboard was pressed where it could not see.
            down_ = KeysDown();
            return QObject::eventFilter(watched, event);
        }
        if (passing_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A key of the window system reaches a window once, before any widget hears it.
        if (watched->isWindowType()) {
            follow(*key);
            return QObject::eventFilter(watched, event);
        }
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != box_)
            return QObject::eventFilter(watched, event);
        const int k = key->key();
        const bool answers = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
        if (type == QEvent::KeyPress) {
            // The box's own keys go on repeating (typing); an answer waits for the release.
            if (own_.contains(k))
                return answers;
            if (!seenFirst(*key))
                return true;
            own_.insert(k);
            if (answers)
                modifiers_ = key->modifiers();
            return answers;
        }
        // A repeat's release (the key is still down) ends no keystroke: a
        // button would be clicked by it.
        if (key->isAutoRepeat() || StillHeld(*key))
            return true;
        const bool itsOwn = own_.remove(k);
        if (!answers)
            return QObject::eventFilter(watched, event);
        if (!itsOwn)
            return true;
        // The press goes where the release went, and on up as a key does.
        QKeyEvent press(QEvent::KeyPress, k, modifiers_, key->text());
        passing_ = true;
        QCoreApplication::sendEvent(watched, &press);
        passing_ = false;
        return true;
    }

private:
    // What the window system's keys did, wherever in the program they went,
    // and whether a press is a repeat of a key held down.
    void follow(const QKeyEvent& key)
    {
        const std::size_t code = KeyCode(key);
        if (code == 0)
            return;
        const quint32 at = quint32(key.timestamp());
        if (key.type() == QEvent::KeyRelease) {
            down_.reset(code);
            released_.set(code);
            releasedAt_[code] = at;
            return;
        }
        // No finger lets go and presses again in one instant (give or take
        // the server's clock tick); the server's repeat does, but only once
        // the key has been down a while, where a tool typing the key twice
        // lets go of it in the instant it pressed it.
        const auto instant = [](quint32 from, quint32 to) { return to - from <= 1; };
        const bool repeatPair = released_[code] && instant(releasedAt_[code], at) &&
                                !(pressed_[code] && instant(pressedAt_[code], releasedAt_[code]));
        repeat_[code] = down_[code] || repeatPair;
        down_.set(code);
        pressed_.set(code);
        pressedAt_[code] = at;
    }

    // A press the box saw first: not a repeat of a key held down.
    bool seenFirst(const QKeyEvent& key) const
    {
        const std::size_t code = KeyCode(key);
        return !key.isAutoRepeat() && !(code != 0 && repeat_[code]);
    }

    const QPointer<QWidget> box_;
    std::bitset<256> down_, pressed_, released_, repeat_;
    std::array<quint32, 256> pressedAt_{}, releasedAt_{};
    QSet<int> own_;
    Qt::KeyboardModifiers modifiers_;
    bool passing_ = false;
};

// Runs a box to its answer, which `read` takes while the box is still there;
// false where it was turned down or went with the window that asked. A
// key answers it by the whole keystroke, as any box of the program.
template <typename Box, typename Read>
bool Answered(Box* box, Read read)
{
    const QPointer<Box> guard = box;
    const WholeKeystrokeAnswer keystrokes(*box);
    const bool accepted = box->exec() == QDialog::Accepted && !guard.isNull();
    if (accepted)
        read(*box);
    delete guard.data();
    return accepted;
}

} // namespace

QWidget* QtPrompts::owner() const
{
    if (QApplication::activeModalWidget() == nullptr)
        if (QWidget* handedTo = KeyboardHandOver::instance().pending())
            return handedTo;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parent_;
}

MsgResult QtPrompts::messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                MsgIcon icon)
{
    const OpenBox open(owner());
    QWidget* const asking = open.owner();
    // Held by a guard: the window that asked may go while its box is open.
    const QPointer<QMessageBox> guard = new QMessageBox(asking);
    QMessageBox& box = *guard;
    const DismissalWatch watch(box);
    const WholeKeystrokeAnswer keystrokes(box);
    box.setWindowTitle(BoxTitle(title));
    box.setText(FromShow(text).replace('\r', '\n'));
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    box.raise();
    const int clicked = box.exec();
    const bool dismissed = guard.isNull() || watch.dismissed();
    delete guard.data();
    if (dismissed)
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    switch (clicked) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Ok;
    }
}

std::optional<std::string> QtPrompts::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& initial)
{
    const OpenBox open(owner());
    auto* const box = new QInputDialog(open.owner());
    box->setWindowTitle(BoxTitle(title));
    box->setLabelText(FromShow(prompt).replace('\r', '\n'));
    box->setTextValue(FromShow(initial));
    std::optional<std::string> text;
    Answered(box, [&](QInputDialog& answered) { text = ToShow(answered.textValue()); });
    return text;
}

std::optional<std::int32_t> QtPrompts::colorDialog(std::int32_t initial)
{
    const OpenBox open(owner());
    QWidget* const asking = open.owner();
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    auto* const box = new QColorDialog(start, asking);
    QColor c;
    if (!Answered(box, [&](QColorDialog& answered) { c = answered.selectedColor(); }) || !c.isValid())
        return std::nullopt;
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::optional<FontChoice> QtPrompts::fontDialog(const FontChoice& initial)
{
    const OpenBox open(owner());
    QWidget* const asking = open.owner();
    QFont start(FromShow(initial.name));
    if (initial.size > 0)
        start.setPointSizeF(initial.size);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    auto* const box = new QFontDialog(start, asking);
    QFont f;
    if (!Answered(box, [&](QFontDialog& answered) { f = answered.selectedFont(); }))
        return std::nullopt;
    // The dialog offers no colour: the font keeps the one it had.
    FontChoice chosen = initial;
    chosen.name = Utf8ToCp1252(f.family().toStdString());
    chosen.size = f.pointSizeF();
    chosen.bold = f.bold();
    chosen.italic = f.italic();
    return chosen;
}

std::optional<std::string> QtPrompts::fileDialog(const FileDialogRequest& request)
{
    const OpenBox open(owner());
    QWidget* const asking = open.owner();
    const QString folder = PathOnScreen(request.folder + request.fileName);
    const QString filters = QtFilter(request.filter);
    const QString selected = filters.split(";;").value(request.filterIndex);
    auto* const box = new QFileDialog(asking, FromShow(request.title), folder, filters);
    box->setSupportedSchemes({QStringLiteral("file")});
    if (request.save) {
        box->setAcceptMode(QFileDialog::AcceptSave);
        box->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    } else {
        box->setFileMode(QFileDialog::ExistingFile);
    }
    if (!selected.isEmpty())
        box->selectNameFilter(selected);
    QString name;
    Answered(box, [&](QFileDialog& answered) { name = answered.selectedFiles().value(0); });
    if (name.isEmpty())
        return std::nullopt;
    return PathFromScreen(name);
}

namespace {
// The read end of a watched program's status: heard once, closed with the watch.
class EndWatch final : public QSocketNotifier {
public:
    EndWatch(int fd, std::function<void(int)> ended, QObject* parent)
        : QSocketNotifier(fd, QSocketNotifier::Read, parent), fd_(fd), ended_(std::move(ended))
    {
        connect(this, &QSocketNotifier::activated, this, &EndWatch::heard);
    }
    ~EndWatch() override { ::close(fd_); }

private:
    void heard()
    {
        int status = 0;
        ssize_t n;
        do
            n = ::read(fd_, &status, sizeof status);
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Done with before what it tells runs: that may open a box and wait in it.
        setEnabled(false);
        deleteLater();
        const std::function<void(int)> ended = ended_;
        if (n == sizeof status && ended)
            ended(status);
    }

    const int fd_;
    const std::function<void(int)> ended_;
};
} // namespace

QtLauncher::QtLauncher() : watches_(std::make_unique<QObject>()) {}

QtLauncher::~QtLauncher() = default;

bool QtLauncher::start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingFolder)
{
    return process::StartDetached({program, args, workingFolder});
}

long QtLauncher::startWithId(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingFolder)
{
    return long(process::StartDetachedWithId({program, args, workingFolder}));
}

bool QtLauncher::startWatched(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingFolder, std::function<void(int exitStatus)> ended)
{
    const int fd = process::StartDetachedWatched({program, args, workingFolder});
    if (fd < 0)
        return false;
    new EndWatch(fd, std::move(ended), watches_.get());
    return true;
}

bool QtLauncher::runAndWait(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingFolder, double timeoutSeconds)
{
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.setChildProcessModifier(process::InheritOnlyStandardDescriptors);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(int(std::max(0.0, timeoutSeconds) * 1000))) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit;
}

long QtLauncher::startChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingFolder)
{
    return long(children_.Start(program, args, workingFolder));
}

bool QtLauncher::childRuns(long id) { return id > 0 && children_.Runs(pid_t(id)); }

void QtLauncher::endChild(long id, double graceSeconds)
{
    if (id > 0)
        children_.End(pid_t(id), graceSeconds);
}

void QtEventPump::processEvents() { QCoreApplication::processEvents(); }

} // namespace stagora
