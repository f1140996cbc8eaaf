#pragma once
// The lighting plan (the window graf): its own state, the full redraw into a
// table of spot elements k = 1.., spot placement and selection by the
// channel labels, the shapes drawn with the mouse and the toolbar's actions.
// Places and sizes are twips in picture coordinates. The window paints what
// this model holds and passes it the mouse, the drops and the clicks.

#include "dmx/engine/Ports.h"
#include "dmx/plan/PlanNeighbours.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;

// Colours as the plan keeps them: 0x00BBGGRR.
using PlanColor = std::int32_t;
constexpr PlanColor PlanRgb(int r, int g, int b) { return PlanColor(r | (g << 8) | (b << 16)); }
constexpr PlanColor kPlanWhite = PlanRgb(255, 255, 255);
constexpr PlanColor kPlanRed = PlanRgb(255, 0, 0);
constexpr PlanColor kPlanGridDot = PlanRgb(150, 160, 180);
constexpr PlanColor kPlanLabelText = PlanRgb(0, 180, 200);

// One spot on the plan: the icon Image1(k), its channel label Label1(k) and,
// in icon mode 2, its level label Label3(k).
struct PlanElement {
    int spot = 0;              // the tags: the spot number
    long iconX = 0, iconY = 0; // icon's top-left, 300 x 300
    int picture = 0;           // icon picture number, 0 none
    std::string text;          // Label1: " 12" or "#12"
    long channel = 0;          // the number value of text ("#" reads as 0)
    long labelX = 0, labelY = 0;
    PlanColor back = kPlanWhite;
    bool levelLabel = false;   // Label3 loaded
    long levelX = 0, levelY = 0;
    std::string levelText = " ";
};

// A finished shape in the kept drawing, with the pen it was drawn with.
struct PlanStroke {
    int kind = 0; // 0 line, 1 box
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PlanColor color = 0;
    int drawStyle = 0; // 0 solid .. 5 invisible
    int fillStyle = 1; // boxes: 0 solid .. 7 diagonal cross, filled black
    int width = 1;     // pixels
};

// What a point of the picture hits, topmost first.
struct PlanHit {
    enum Part { None, Icon, Label, LevelLabel } part = None;
    int k = 0;
};

// The toolbar's buttons by index.
enum PlanButton {
    kPointerButton = 1, kLineButton = 2, kFreehandButton = 3, kBoxButton = 4,
    kDrawStyleButton = 9, kColorButton = 10, kFillStyleButton = 11, kLineWidthButton = 12,
    kShowGridButton = 15, kShowIconsButton = 17, kHideIconsButton = 18, kShowLevelButton = 19,
    kFixtureNumbersButton = 20, kUndoButton = 22, kIconsOnOffButton = 23, kDeleteLinesButton = 24,
    kClearAllButton = 25, kAutoLoadButton = 26, kRedrawButton = 27, kInsertPictureButton = 29,
    kRemovePictureButton = 30, kPrintButton = 32, kOnTopButton = 33
};
constexpr int kPlanButtonCount = 33;
constexpr int kMaxPlanShapes = 100;
// Draw styles 0 solid .. 4 dash-dot-dot draw a line; 5 draws nothing (a
// shape of an older show may still carry it).
constexpr int kVisibleDrawStyles = 5;

struct PlanToolbarButton {
    int index;
    const char* tooltip;
    enum Style { Push, Group, Check, Separator } style;
    bool shown;
};
// The 33 buttons in order (index 1..33 at element index - 1).
const std::array<PlanToolbarButton, kPlanButtonCount>& PlanToolbarButtons();

enum class PlanMouse { None = 0, Left = 1, Right = 2, Middle = 4 };

// The window's side of the model: repaints and what only a window can do.
struct PlanWindowHooks {
    std::function<void()> Changed;               // repaint
    std::function<void(int)> ShowDialog;         // 9 Line Style, 11 Fill Style, 12 Line Width
    std::function<bool(const std::string&)> LoadPicture; // false: the old picture stays
    std::function<void()> RemovePicture;
    std::function<void()> Print;                 // capture and print the window
    std::function<void(bool)> SetTopmost;
    std::function<void(bool)> BusyPointer;       // the sizing pointer during Auto Load
    // Width of a channel label for its text, twips (bold 8.25 pt).
    std::function<long(const std::string&)> LabelWidth;
};

class LightingPlan {
public:
    LightingPlan(ShowMemory& mem, Prompts& prompts, PlanNeighbours& neighbours, std::string brandTitle);
    LightingPlan(const LightingPlan&) = delete;
    LightingPlan& operator=(const LightingPlan&) = delete;

    PlanWindowHooks hooks;

    // ---- Life cycle ----
    // Load: pressed buttons, pen, Fill, GridSize, LabelOffset, then the redraw.
    // The picture box takes the screen's size (twips).
    void Load(long screenWidth, long screenHeight);
    // Activation: a redraw when the plan is not drawn, the remembered place,
    // the selection. Gives the place to move the window to.
    struct Place {
        double left = 0, top = 0, width = 0, height = 0;
        bool redrawn = false; // the plan was drawn anew: its picture goes back to the top
    };
    Place Activate();
    // Another show was opened while the window is loaded: once the open has
    // ended the plan is drawn anew, as its next activation would, whether or
    // not it is the active window. False when nothing was to be redrawn.
    bool RedrawOpenedShow();
    // The operator moved or sized the window: the place it is put back to
    // at every activation, as at the next opening.
    void Placed(const Place& windowPlace);
    // Query unload and unload: settings written, the place remembered.
    void QueryUnload();
    void Unload(const Place& windowPlace);
    bool Loaded() const { return loaded_; }
    std::string Caption() const { return brandTitle_ + " 2D Plan"; }

    // ---- Work area and scrolling (twips) ----
    struct Metrics {
        double windowWidth = 0, windowHeight = 0;
        long frameWidth = 0, frameHeight = 0; // whole frame across, and caption plus frame down
        long vscrollWidth = 255, hscrollHeight = 255, toolbarWidth = 375;
    };
    void GetWorkArea(const Metrics& m, std::int16_t& xArea, std::int16_t& yArea) const;
    // Scroll maxima for the window's metrics; XWidth and YHeight follow.
    void InitScrollBars(const Metrics& m);
    // A resize: the smallest size is 4500 x 3500 twips.
    static void ClampWindowSize(double& width, double& height);
    long HScrollMax = 0, VScrollMax = 0;

    // ---- Redraw and recolour ----
    void attivagraf();
    // The level refresh (livellogr): every label from its channel's level as
    // sent (the output layer, not Preset A); in
    // icon mode 2 the level labels' texts. With selection, ShowSelection's
    // part: then the selected channels' labels red.
    void RecolourLabels(bool selection);

    // ---- Spots ----
    double ToGrid(double curPos) const;
    void DragOnGrid(double x, double y);
    void autofill();
    // Mouse on the elements; shift: 1 Shift, 2 Ctrl, 4 Alt. Returns true
    // when a drag of the label begins (range selection over other labels).
    bool PlanLabelMouseDown(int k, PlanMouse button, int shift);
    void LabelMouseMove(int k);
    void LabelDragOver(int k);
    // Right button on an icon starts its move (x, y inside the icon).
    bool IconMouseDown(int k, PlanMouse button, double x, double y);
    void IconDblClick(int k);
    PlanHit HitTest(double x, double y) const;

    // ---- Shapes ----
    void PictureMouseDown(PlanMouse button, double x, double y);
    void PlanMouseMove(int buttons, double x, double y);
    void PlanMouseUp(PlanMouse button, double x, double y);
    static float Radius(float x1, float y1, float x2, float y2);

    // ---- Toolbar and dialogs ----
    void PlanToolbarClick(int index);
    bool ButtonPressed(int index) const { return index >= 1 && index <= kPlanButtonCount && pressed_[index]; }
    void ApplyLineStyle(int selected);  // -1: none selected
    void ApplyFillStyle(int selected);
    void ApplyLineWidth(int width);

    // ---- What the window shows ----
    const std::vector<PlanElement>& Elements() const { return elements_; }
    const PlanElement* Element(int k) const;
    const std::vector<PlanStroke>& KeptDrawing() const { return kept_; }
    // The rubber band while the mouse moves: a stroke with the current pen.
    const std::optional<PlanStroke>& RubberBand() const { return band_; }
    bool GridShown() const { return ButtonPressed(kShowGridButton); }

    // ---- State (the console's plan variables and the form's) ----
    long ShapeCount = 0;
    long GridSize = 60;
    long LabelOffset = 300;
    bool ShowGrid = true;
    int ShowFixtureNumbers = 0;
    double PlanWindowTop = 0, PlanWindowLeft = 0, PlanWindowHeight = 0, PlanWindowWidth = 0;
    long PlanIconCount = 0;
    long DraggedIcon = 0;
    float LastX = 0, LastY = 0, UnDoX = 0, UnDoY = 0;
    std::int16_t XWidth = 0, YHeight = 0;
    float DeltaX = 0, DeltaY = 0;
    int Fonction = 0;
    int Fill = 1;
    PlanColor GColor = 0;
    long GDraw = 0;
    int ShiftProv = 0;
    // The picture box: its size and its pen.
    long PictureWidth = 0, PictureHeight = 0;
    int DrawWidth = 1, DrawStyle = 0, FillStyle = 1;

private:
    long labelChannel(int k) const;     // "#n" read as fixture n's first channel
    long labelChannel(const PlanElement& e) const;
    std::vector<long> stageLevels() const;
    long levelChannel(const PlanElement& e) const;
    long labelValue(const std::string& text) const;
    std::string fixtureLabel(long fixture) const;
    PlanElement& newElement(int spot);
    void press(int index, bool on);
    void changed();
    void storeShape(int kind, double x, double y);
    long labelWidth(const std::string& text) const;

    ShowMemory& mem_;
    Prompts& prompts_;
    PlanNeighbours& neighbours_;
    std::string brandTitle_;
    std::vector<PlanElement> elements_;
    std::vector<PlanStroke> kept_;
    std::optional<PlanStroke> band_;
    std::array<bool, kPlanButtonCount + 1> pressed_{};
    bool loaded_ = false;
};

} // namespace stagora
