/*
 * Shows a picture in a widget by drawing it into an off-screen canvas and copying from there on
 * each paint. SetImageResource only records the source; Refresh or a resize replaces the canvas
 * and calls Render, which loads the source afresh and draws background, edge and picture.
 * CDibCmdCtrl adds keyboard input, matching typed letters against registered words and emitting
 * Notified when one is complete.
 */
#include "visualiser/ui/DibCtrl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cctype>

namespace stagora::vis {

namespace {
constexpr unsigned kFrameBits = 0x0F;
constexpr unsigned kRepaintBits = 0x10F;

// A canvas in the screen's format.
std::unique_ptr<vis::CMemoryDC> NewCanvas(int width, int height)
{
    QImage screenLike(1, 1, QImage::Format_RGB32);
    QPainter format(&screenLike);
    return std::make_unique<vis::CMemoryDC>(&format, width, height);
}
} // namespace

CDibCtrl::CDibCtrl(QWidget* parent) : QWidget(parent)
{
    // The control paints its whole area from the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDibCtrl::~CDibCtrl() = default;

void CDibCtrl::SetStyle(unsigned style)
{
    // XOR leaves just the bits that differ: going from 0x001 to 0x101 gives 0x100, which repaints
    // without rendering.
    const unsigned changed = style ^ style_;
    style_ = style;
    if (changed & kFrameBits)
        Render();
    if (changed & kRepaintBits)
        update();
}

void CDibCtrl::SetImageResource(const QString& name, const QString& type)
{
    sourceKind = FromResource;
    sourceName = name;
    sourceType = type;
}

void CDibCtrl::SetCanvasSize(int width, int height)
{
    width = std::max(width, kMinCanvas);
    height = std::max(height, kMinCanvas);
    canvas_.reset();
    canvas_ = NewCanvas(width, height);
    canvasRect = QRect(0, 0, width, height);
    frameRect = canvasRect;
}

int CDibCtrl::LoadImage(vis::CDib& image)
{
    // Cleared up front, so a failed load leaves 0 by 0 instead of the last picture's size.
    imageWidth = imageHeight = 0;
    int loaded = 0;
    switch (sourceKind) {
    case FromMemory:
        // Read, then prepared like the other sources, so the size is the picture's.
        loaded = image.ReadMemory(reinterpret_cast<const std::uint8_t*>(sourceMemory.constData()),
                                  std::size_t(sourceMemory.size())) &&
                 image.Prepare();
        break;
    case FromResource: loaded = image.LoadFromResource(sourceName, sourceType); break;
    case FromFile: loaded = image.LoadFile(sourcePath); break;
    default: sourceKind = NoSource; return 0;
    }
    if (!loaded)
        return 0;
    imageWidth = image.width();
    imageHeight = image.height();
    return 1;
}

void CDibCtrl::Render()
{
    if (!canvas_)
        return;
    QPainter& dc = canvas_->dc();
    const QWidget* parent = parentWidget();
    // Filled first because the canvas stands in for the widget's background; the parent's brush
    // makes the uncovered part blend in.
    dc.fillRect(canvasRect, parent ? parent->palette().brush(parent->backgroundRole())
                                   : palette().brush(QPalette::Base));
    innerRect = frameRect;
    vis::DrawStyleEdge(&dc, innerRect, style_ & kFrameBits, palette());
    innerRect.adjust(1, 1, -1, -1);
    drawn = 0;
    // The picture lives only for this call; the canvas keeps the pixels, and the next Render reads
    // the source again.
    vis::CDib image;
    if (LoadImage(image))
        drawn = image.Draw(dc, innerRect, true) ? 1 : 0;
}

void CDibCtrl::Paint(QPainter& dc, const QRect* clip)
{
    if (!canvas_)
        return;
    const QRect part = clip ? canvasRect & *clip : canvasRect;
    if (!part.isEmpty())
        dc.drawImage(part.topLeft(), canvas_->image(), part.translated(-canvasRect.topLeft()));
}

void CDibCtrl::Refresh()
{
    SetCanvasSize(width(), height());
    Render();
}

void CDibCtrl::PaintNow(const QRect* clip)
{
    repaint(clip ? *clip : rect());
}

// Copies from the image or pixmap that dc paints on, at the same coordinates, into the canvas. A
// result of 1 means there was a device and a canvas, even if the clip was empty or the device of
// another kind. The next Render draws over it.
int CDibCtrl::DrawFrom(QPainter* dc, const QRect* clip)
{
    const QPaintDevice* device = dc ? dc->device() : nullptr;
    if (!device || !canvas_)
        return 0;
    QImage source;
    if (device->devType() == QInternal::Image)
        source = *static_cast<const QImage*>(device);
    else if (device->devType() == QInternal::Pixmap)
        source = static_cast<const QPixmap*>(device)->toImage();
    const QRect part = clip ? canvasRect & *clip : canvasRect;
    if (!part.isEmpty() && !source.isNull())
        canvas_->dc().drawImage(part.topLeft(), source, part);
    return 1;
}

std::unique_ptr<vis::CMemoryDC> CDibCtrl::CopyInner() const
{
    if (!canvas_)
        return nullptr;
    std::unique_ptr<vis::CMemoryDC> copy = NewCanvas(innerRect.width(), innerRect.height());
    copy->dc().drawImage(QPoint(0, 0), canvas_->image(), innerRect);
    return copy;
}

// Adds what edge and margin take: a canvas 100 wide with an inner area 96 wide adds 4. Render sets
// the inner area, so it has to come first. The result is the added height alone.
int CDibCtrl::AddFrameSize(QSize& size) const
{
    const int w = canvasRect.width() - innerRect.width();
    const int h = canvasRect.height() - innerRect.height();
    size += QSize(w, h);
    return h;
}

void CDibCtrl::resizeEvent(QResizeEvent*)
{
    SetCanvasSize(width(), height());
    Render();
}

void CDibCtrl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    Paint(dc, nullptr);
}

void CDibCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Background and edge colours are baked into the canvas, so a repaint alone would show the
        // old ones.
        Render();
        update();
    }
    QWidget::changeEvent(event);
}

void CDibCtrl::focusInEvent(QFocusEvent*) { update(); }
void CDibCtrl::focusOutEvent(QFocusEvent*) { update(); }

CDibCmdCtrl::CDibCmdCtrl(QWidget* parent) : CDibCtrl(parent)
{
    // Here -1 marks a letter with no word.
    std::fill(std::begin(commands_), std::end(commands_), -1);
    setFocusPolicy(Qt::StrongFocus);
}

int CDibCmdCtrl::AddWord(std::int32_t command, const std::string& text)
{
    // A one-letter word could never complete (a word completes on a later
    // key) but would block its letter: refused.
    if (command < 0 || text.size() < 2)
        return 0;
    std::string word = text;
    for (char& c : word)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (word[0] < 'A' || word[0] > 'Z')
        return 0;
    // One slot per first letter: ZOOM goes to 25, and a second word in Z is refused.
    const int slot = word[0] - 'A';
    if (commands_[slot] != -1)
        return 0;
    commands_[slot] = command;
    words_[slot] = word;
    return 1;
}

int CDibCmdCtrl::Notify(int code, std::int32_t value)
{
    if (!parentWidget())
        return 0;
    emit Notified(ControlId, code, value);
    return 1;
}

void CDibCmdCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Print: Notify(kSpecialKey, kPrintScreen); return;
    case Qt::Key_ScrollLock: Notify(kSpecialKey, kScrollLock); return;
    case Qt::Key_MediaPlay: Notify(kSpecialKey, kPlay); return;
    case Qt::Key_Zoom: Notify(kSpecialKey, kZoom); return;
    default: break;
    }
    // Keys, not typed text: Qt gives a letter's key the same number whatever
    // Shift and Caps Lock say.
    if (event->key() < Qt::Key_A || event->key() > Qt::Key_Z) {
        CDibCtrl::keyPressEvent(event);
        return;
    }
    Letter(event->key() - Qt::Key_A);
}

// Follows one word at a time. With PLAY registered, P makes it the candidate at position 1, L and
// A move on to 3, and Y reaches its length of 4 and sends its command.
void CDibCmdCtrl::Letter(int letter)
{
    const char key = char('A' + letter);
    if (candidate_ != -1) {
        const std::string& word = words_[candidate_];
        if (std::size_t(position_) < word.size() && word[std::size_t(position_)] == key) {
            if (std::size_t(++position_) == word.size()) {
                const std::int32_t command = commands_[candidate_];
                // Reset before notifying, so a handler that feeds in more keys finds no word half
                // typed.
                candidate_ = -1;
                position_ = 0;
                Notify(kWordTyped, command);
            }
            return;
        }
        // A wrong letter drops the word but is not lost: it falls through and may start another,
        // so P, L, Z can begin a word in Z.
        candidate_ = -1;
        position_ = 0;
    }
    if (commands_[letter] != -1) {
        candidate_ = letter;
        position_ = 1;
    }
}

} // namespace stagora::vis
