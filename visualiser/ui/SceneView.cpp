/*
 * Joins the scene document to the renderer, turning mouse, key, menu and resize input into picks,
 * selections, settings and redraws. Mouse and key handlers change the document's pick list or
 * selection and set Renderer.Dirty, leaving the frame to IdleStep; larger changes go through
 * Rebuild, which redoes outlines, background and frame. Depth and beam settings are copied from
 * the user settings into Context, so a changed setting has no effect there until it is copied
 * again. A left press on a spot picks it; elsewhere it starts a rubber band that the release turns
 * into a selection.
 */
#include "visualiser/ui/SceneView.h"

#include "dmx/engine/Ports.h"
#include "visualiser/LampRow.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/UserSettings.h"
#include "visualiser/ui/CameraDialogs.h"
#include "visualiser/ui/ModelInfoDialog.h"
#include "visualiser/ui/SpotInputDialog.h"
#include "visualiser/ui/UserSettingsDialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

namespace stagora::vis {

namespace {

// Front within 0..1; back not above front and not below 0.
double FrontOf(const UserSettingsRecord& s) { return std::clamp(s.FrontDepthColour, 0.0, 1.0); }
double BackOf(const UserSettingsRecord& s) { return std::max(std::min(s.FrontDepthColour, s.BackDepthColour), 0.0); }

// The menu bar's "S&pots" popup: the third of menu 100.
constexpr int kMainMenu = 100;
constexpr int kSpotsPopup = 2;

} // namespace

CfollowView::CfollowView(CfollowDoc& document, const Clock& clock, Prompts& prompts, QWidget* parent)
    : CViewDD(parent), document_(document), clock_(clock), prompts_(prompts)
{
    TakeDepthSettings();
    SetBeamBack();
    // Strong focus lets a click bring key presses to keyPressEvent. With tracking off, moves
    // arrive only while a button is held, which is enough for the rubber band.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

CfollowView::~CfollowView() = default;

void CfollowView::TakeDepthSettings()
{
    const UserSettingsRecord& s = UserSettings();
    Context.ZBuffer.FrontIntensity = FrontOf(s);
    Context.ZBuffer.BackIntensity = BackOf(s);
    Context.ZBuffer.EdgeMode = s.EdgeMode;
}

void CfollowView::SetBeamBack()
{
    // A FixedDrawingFlag that is set gives 0, otherwise -1. The surfaces hold copies of the value,
    // so those that exist must be given it as well.
    Context.BeamBack = UserSettings().FixedDrawingFlag ? 0 : -1;
    if (Context.BackSurface)
        Context.BackSurface->BeamBack = Context.BeamBack;
    if (Context.BackgroundSurface)
        Context.BackgroundSurface->BeamBack = Context.BeamBack;
}

void CfollowView::OnInitialUpdate()
{
    {
        CWaitCursor wait;
        SetBeamBack();
        Context.Resize(width(), height());
        Renderer.SetViewportSize(width(), height());
        // When cameras exist but none is current, the renderer keeps the camera it has; the fit is
        // only for a document without cameras.
        if (document_.Cameras.Count > 0) {
            if (const CCamera* camera = document_.Cameras.CurrentCamera())
                Renderer.CopyFrom(*camera);
        } else {
            Renderer.FitCameraToScene(document_);
        }
        Renderer.FitRangeToScene(document_);
    }
    CViewDD::OnInitialUpdate();
    raise();
    activateWindow();
}

void CfollowView::OnUpdate()
{
    {
        CWaitCursor wait;
        Context.ClearAll();
        Rebuild();
    }
    CViewDD::OnUpdate();
}

void CfollowView::Rebuild()
{
    Renderer.BuildSelectionOutlines(document_, Context);
    const CSpotDepthRef* picked = document_.PickList.Picked;
    Renderer.BuildPickOutline(picked ? picked->GetSpot(document_) : nullptr, Context);
    for (const auto& spot : document_.Spots)
        spot->GeometryDirty = 1;
    Renderer.BuildBackground(Context, document_, *this);
    Renderer.RenderFrame(Context, document_, *this, 1, clock_);
}

void CfollowView::OnSize(std::int32_t width, std::int32_t height)
{
    CWaitCursor wait;
    Renderer.SetViewportSize(width, height);
    // Until both surfaces and the depth buffer exist, a resize changes only the viewport.
    // Afterwards a rebuild follows only if Context.Resize reports true.
    if (Context.BackSurface && Context.BackgroundSurface && Context.ZBuffer.Depth)
        if (Context.Resize(width, height))
            Rebuild();
}

void CfollowView::resizeEvent(QResizeEvent* event)
{
    CViewDD::resizeEvent(event);
    OnSize(width(), height());
}

void CfollowView::OnLButtonDown(Qt::KeyboardModifiers keys, QPoint point)
{
    const CSpotDepthRef* before = document_.PickList.Picked;
    // Noted before PickAt, which may change the list, so the old pointer is not used afterwards.
    const bool pickedBefore = before != nullptr;
    document_.PickAt(point.x(), point.y());
    const CSpotDepthRef* picked = document_.PickList.Picked;
    if (const CSpot* spot = picked ? picked->GetSpot(document_) : nullptr) {
        Renderer.BuildPickOutline(spot, Context);
    } else {
        if (pickedBefore)
            Renderer.BuildPickOutline(nullptr, Context);
        // Made on first need and reused; as a child of the view it is deleted with it.
        if (!band_)
            band_ = new QRubberBand(QRubberBand::Rectangle, this);
        bandOrigin_ = point;
        // Ctrl counts as it was at the press; letting go of it during the drag changes nothing.
        bandAdds_ = keys & Qt::ControlModifier;
        band_->setGeometry(QRect(point, QSize()));
        band_->show();
    }
    Renderer.Dirty = 1;
}

void CfollowView::EndRubberBand(QPoint point)
{
    // The visible band is the record of a drag, so a release after a press on a spot selects
    // nothing.
    if (!band_ || !band_->isVisible())
        return;
    band_->hide();
    // Sorts the corners, as the drag may go any way: from 80,60 to 20,90 gives 20, 60, 80, 90.
    const SpotRect rect {std::min(bandOrigin_.x(), point.x()), std::min(bandOrigin_.y(), point.y()),
                         std::max(bandOrigin_.x(), point.x()), std::max(bandOrigin_.y(), point.y())};
    // A click without a drag draws no band.
    if (RectEmpty(rect))
        return;
    if (document_.SelectSpotsInRect(rect, bandAdds_))
        Renderer.BuildSelectionOutlines(document_, Context);
    Renderer.Dirty = 1;
}

void CfollowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), event->position().toPoint());
    CViewDD::mousePressEvent(event);
}

void CfollowView::mouseMoveEvent(QMouseEvent* event)
{
    if (band_ && band_->isVisible())
        band_->setGeometry(QRect(bandOrigin_, event->position().toPoint()).normalized());
    CViewDD::mouseMoveEvent(event);
}

void CfollowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndRubberBand(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(event->position().toPoint());
    CViewDD::mouseReleaseEvent(event);
}

bool CfollowView::OnChar(QChar character)
{
    CSpotDepthRef* picked = document_.PickList.Picked;
    if (!picked || (character != '+' && character != '-'))
        return false;
    if (character == '+') {
        // Index is read before RemoveAll, and picked is not used after it. If nothing was added
        // the pick stays, but the key still counts as handled.
        if (CSpotOutlineRef* reference = document_.AddSpotByIndex(picked->Index)) {
            document_.PickList.RemoveAll();
            Renderer.BuildSelectionOutline(*reference, document_, Context);
            Renderer.Dirty = 1;
        }
    } else {
        if (CSpotOutlineRef* reference = document_.SelectionSet.FindIndex(picked->Index))
            document_.RemoveSpotRef(reference);
        document_.PickList.RemoveAll();
        Renderer.Dirty = 1;
    }
    return true;
}

void CfollowView::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Goes by the character typed, not the key, so plus works from the main block and the number
    // pad alike.
    if (text.size() == 1 && OnChar(text.front()))
        return;
    CViewDD::keyPressEvent(event);
}

void CfollowView::OnRButtonUp(QPoint point)
{
    // The frame owns the menu, so its commands reach the view as the menu
    // bar's do.
    const QPoint screen = mapToGlobal(point);
    ShowMenuByNumber(screen.x(), screen.y(), kMainMenu, kSpotsPopup, true);
}

void CfollowView::ToggleFollowDmx() { ViewFlags() ^= kFollowDmx; }

void CfollowView::OnUserSettings()
{
    UserSettingsRecord& s = UserSettings();
    const double oldFront = Context.ZBuffer.FrontIntensity;
    const double oldBack = Context.ZBuffer.BackIntensity;
    const std::int32_t oldEdge = Context.ZBuffer.EdgeMode;
    // Puts the values in use back into the record before the dialog opens, so a stored front of
    // 1.5, limited to 1.0, becomes 1.0. The early return on cancel does not put the old values
    // back.
    s.FrontDepthColour = oldFront;
    s.BackDepthColour = oldBack;
    s.EdgeMode = oldEdge;
    CUserSettingsDialog dialog(this, &prompts_);
    if (dialog.DoModal() != 1)
        return;
    TakeDepthSettings();
    // Exact comparison works because the limits leave in-range values unchanged, so untouched
    // settings compare equal and skip the full rebuild.
    if (Context.ZBuffer.FrontIntensity != oldFront || Context.ZBuffer.BackIntensity != oldBack ||
        Context.ZBuffer.EdgeMode != oldEdge) {
        CWaitCursor wait;
        Context.ClearAll();
        Rebuild();
    } else {
        // The beam's outline may have changed.
        for (const auto& spot : document_.Spots)
            spot->GeometryDirty = 1;
        Renderer.RenderFrame(Context, document_, *this, 1, clock_);
    }
}

bool CfollowView::IdleStep(std::int32_t count)
{
    // Counts of 0 and 1 draw nothing.
    if (count > 1)
        Renderer.RenderFrame(Context, document_, *this, 0, clock_);
    return true;
}

bool CfollowView::OnCommand(int command)
{
    const CSpotDepthRef* picked = document_.PickList.Picked;
    const auto update = [this] { OnUpdate(); };
    switch (command) {
    // With nothing picked the command does nothing but is still reported as handled.
    case kCmdCheckDmxValues:
        if (picked)
            RunSpotInput(this, document_, picked);
        return true;
    case kCmdUserPreferences: OnUserSettings(); return true;
    case kCmdModelInfo: RunModelInfo(this, document_, picked); return true;
    case kCmdFollowDmx: ToggleFollowDmx(); return true;
    case kCmdEditCamera: RunEditCamera(document_, Renderer, update, this, &prompts_); return true;
    case kCmdSelectCamera: RunSelectCamera(document_, Renderer, update, this); return true;
    default: return false;
    }
}

void CfollowView::UpdateMenuItems(QMenu& menu)
{
    // Looks only at this menu's own items, not into submenus; commands not named here keep their
    // state.
    for (QAction* action : menu.actions()) {
        switch (MenuCommand(*action)) {
        case kCmdCheckDmxValues: action->setEnabled(document_.PickList.Picked != nullptr); break;
        case kCmdModelInfo: action->setEnabled(document_.GetSpotCount() > 0); break;
        // The label names what choosing it will do: HOLD while DMX is followed, GO while it is
        // not.
        case kCmdFollowDmx: action->setText(ViewFlags() & kFollowDmx ? "&HOLD" : "&GO"); break;
        default: break;
        }
    }
}

bool CfollowView::PickPaneEnabled() const { return document_.PickList.Picked != nullptr; }

} // namespace stagora::vis
