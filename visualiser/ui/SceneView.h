#pragma once
// The visualiser's one view: the scene drawn by the renderer through the
// view's drawing context, following the console or holding, picking a spot
// with the mouse, selecting spots with a rubber band, '+' and '-' for the
// selection, the "S&pots" context menu and the view's menu commands.

#include "visualiser/DrawingContext.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/ui/ViewDD.h"

#include <QPoint>

#include <cstdint>

class QAction;
class QRubberBand;

namespace stagora {
class Clock;
class Prompts;
} // namespace stagora

namespace stagora::vis {

class CfollowDoc;

// Command numbers of the view's menu items.
inline constexpr int kCmdCheckDmxValues = 32001;
inline constexpr int kCmdUserPreferences = 32002;
inline constexpr int kCmdModelInfo = 32003;
inline constexpr int kCmdFollowDmx = 32004;
inline constexpr int kCmdEditCamera = 32006;
inline constexpr int kCmdSelectCamera = 32007;

class CfollowView : public CViewDD {
public:
    CfollowView(CfollowDoc& document, const Clock& clock, Prompts& prompts, QWidget* parent = nullptr);
    ~CfollowView() override;

    CfollowDoc& GetDocument() const { return document_; }

    void OnInitialUpdate() override;
    // Clears the drawing context and rebuilds the picture.
    void OnUpdate() override;
    // Outlines, every spot's lines, the static layer and a whole frame.
    void Rebuild();
    void OnSize(std::int32_t width, std::int32_t height);
    // Picks the spot under the point, or starts a rubber band there.
    void OnLButtonDown(Qt::KeyboardModifiers keys, QPoint point);
    // '+' and '-' while a spot is picked; false for anything else.
    bool OnChar(QChar character);
    // The "S&pots" menu of the main frame at a screen point.
    void OnRButtonUp(QPoint point);
    void ToggleFollowDmx();
    void OnUserSettings();

    // The idle step of the pass counted from 0: a frame from the third on.
    bool IdleStep(std::int32_t count);

    // Menu commands of the view and their states.
    bool OnCommand(int command);
    void UpdateMenuItems(QMenu& menu) override;
    void OnMenuCommand(int command) override { OnCommand(command); }
    // Whether the "PICK" pane shows.
    bool PickPaneEnabled() const;

    CDDDC Context;
    CSceneRenderer Renderer;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The user's depth shading and edge mode into the depth buffer.
    void TakeDepthSettings();
    void SetBeamBack();
    void EndRubberBand(QPoint point);

    CfollowDoc& document_;
    const Clock& clock_;
    Prompts& prompts_;
    QRubberBand* band_ = nullptr;
    QPoint bandOrigin_;
    bool bandAdds_ = false;
};

} // namespace stagora::vis
