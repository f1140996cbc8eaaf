#pragma once
// Controls that show a bitmap: CDibCtrl keeps an off-screen canvas with the
// parent's background, a frame its style picks and the bitmap stretched into
// the rest, and copies the canvas to the screen; CDibCmdCtrl also takes the
// keyboard and tells its parent when one of up to 26 words was typed or one
// of four special keys pressed.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/DibPreviewCtrl.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::vis {

class CDibCtrl : public QWidget {
public:
    enum SourceKind : std::uint8_t { FromMemory = 0, FromResource = 1, FromFile = 2, NoSource = 255 };
    static constexpr int kMinCanvas = 16;

    explicit CDibCtrl(QWidget* parent = nullptr);
    ~CDibCtrl() override;

    // The window style's bits that matter here: the low four pick the frame
    // (7 sunken, 9 raised, 8 bump, 5 etched); a change re-renders.
    void SetStyle(unsigned style);
    unsigned Style() const { return style_; }

    void SetImageResource(const QString& name, const QString& type);

    // Each side at least 16; a new canvas, canvasRect and frameRect its bounds.
    virtual void SetCanvasSize(int width, int height);
    // Loads the source into image: 1 with imageWidth and imageHeight set.
    virtual int LoadImage(vis::CDib& image);
    // Background, frame and image into the canvas.
    virtual void Render();
    // The canvas (or its part inside clip) onto dc at the canvas position.
    virtual void Paint(QPainter& dc, const QRect* clip);

    void Refresh();
    void PaintNow(const QRect* clip = nullptr);
    // The reverse copy: dc's picture into the canvas at the canvas position.
    int DrawFrom(QPainter* dc, const QRect* clip);
    // A copy of the canvas inside the frame; none without a canvas.
    std::unique_ptr<vis::CMemoryDC> CopyInner() const;
    // Adds what the frame takes to size; the height added.
    int AddFrameSize(QSize& size) const;

    const vis::CMemoryDC* Canvas() const { return canvas_.get(); }

    QRect innerRect;
    QRect frameRect {0, 0, 256, 256};
    QRect canvasRect {0, 0, 256, 256};
    std::int32_t drawn = 0;
    std::uint8_t sourceKind = NoSource;
    QByteArray sourceMemory; // a BMP file image
    QString sourceName, sourceType;
    QString sourcePath;
    std::int32_t imageWidth = 0, imageHeight = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<vis::CMemoryDC> canvas_;
    unsigned style_ = 0;
};

class CDibCmdCtrl : public CDibCtrl {
    Q_OBJECT
public:
    static constexpr int kWordTyped = 1;
    static constexpr int kSpecialKey = 2;
    // Virtual-key numbers of the special keys as the notification gives them.
    static constexpr int kPrintScreen = 44, kScrollLock = 145, kPlay = 250, kZoom = 251;

    explicit CDibCmdCtrl(QWidget* parent = nullptr);

    // A word of two letters or more whose first letter has no word yet; its
    // letters are matched without regard to case. 1 when stored.
    int AddWord(std::int32_t command, const std::string& text);
    // Sends the notification when there is a parent: 1 when sent, else 0.
    int Notify(int code, std::int32_t value);

    // The number the notification carries as the control's.
    int ControlId = 0;

signals:
    void Notified(int controlId, int code, std::int32_t value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A letter 0-25 (A-Z) was pressed.
    void Letter(int letter);

    std::string words_[26];
    std::int32_t commands_[26];
    std::int32_t candidate_ = -1;
    std::int32_t position_ = 0;
};

} // namespace stagora::vis
