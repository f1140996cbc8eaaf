#pragma once
// The view's two camera dialogs: "Select Camera" copies a stored camera of
// the scene into the view's camera, "Edit camera" edits the view's camera
// itself. Either then fits the depth range to the scene and has the view
// updated through the caller's callback.

#include "visualiser/Matrix.h"
#include "visualiser/ui/TemplateDialog.h"

#include <functional>

namespace stagora {
class Prompts;
}

namespace stagora::vis {

class CCameraList;
class CSceneRenderer;
class CfollowDoc;
class DataExchange;

class CSelectCameraDialog : public CTemplateDialog {
public:
    static constexpr int kCameraList = 3027;
    static constexpr const char* kCurrentItem = "<< CURRENT >>";

    explicit CSelectCameraDialog(const CCameraList& cameras, QWidget* parent = nullptr);

    // Fills the list (run by DoModal; public so a test sees the dialog
    // without running it).
    void OnInitDialog() override;
    // The selected item's camera index, or -1 with nothing selected.
    void OnOK();

    std::int32_t Result = -1;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;

private:
    const CCameraList& cameras_;
};

class CEditCameraDialog : public CTemplateDialog {
public:
    explicit CEditCameraDialog(const CSceneRenderer& renderer, QWidget* parent = nullptr, Prompts* prompts = nullptr);

    void OnInitDialog() override;
    void OnOK();

    // What the fields hold after OK.
    CVector3 Position, Focus;
    double Angle = 0.0;
    double Rotation = 0.0;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;

private:
    void DoDataExchange(DataExchange& dx);

    Prompts* prompts_;
};

// Make the chosen stored camera current and the view's; nothing for -1 or
// an empty list. True when the view changed.
bool ApplySelectedCamera(std::int32_t index, CfollowDoc& document, CSceneRenderer& renderer,
                         const std::function<void()>& updateView);
// The edited values into the view's camera through its setters (position,
// focus, angle, roll; near and far stay), then the range and the update.
void ApplyEditedCamera(const CEditCameraDialog& dialog, const CfollowDoc& document, CSceneRenderer& renderer,
                       const std::function<void()>& updateView);

// The menu commands: run the dialog modally and apply it on OK.
void RunSelectCamera(CfollowDoc& document, CSceneRenderer& renderer, const std::function<void()>& updateView,
                     QWidget* parent);
void RunEditCamera(const CfollowDoc& document, CSceneRenderer& renderer, const std::function<void()>& updateView,
                   QWidget* parent, Prompts* prompts = nullptr);

} // namespace stagora::vis
