#pragma once
// "User Settings": the beam's line count with a live preview of the open
// beam's outline, whether the lines are drawn, the depth shading of near and
// far objects and the way object edges are drawn. The line count reaches the
// open gobo while the dialog is open; Cancel puts it back.

#include "visualiser/ui/TemplateDialog.h"

namespace stagora {
class Prompts;
}

namespace stagora::vis {

class DataExchange;

class CUserSettingsDialog : public CTemplateDialog {
public:
    static constexpr int kLinesEdit = 3201;
    static constexpr int kFrontEdit = 3203;
    static constexpr int kBackEdit = 3204;
    static constexpr int kLinesCheck = 3205;
    static constexpr int kEdgeNone = 3206;
    static constexpr int kPreview = 3211;
    static constexpr int kTrackbar = 3212;

    // prompts: where the range messages go (none: the dialog only stays open).
    explicit CUserSettingsDialog(QWidget* parent = nullptr, Prompts* prompts = nullptr);

    // Fills the controls from the settings and previews the line count; run
    // by DoModal, public so a test can see the dialog without running it.
    void OnInitDialog() override;
    void OnOK();
    void OnCancel();
    void reject() override { OnCancel(); }

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoDataExchange(DataExchange& dx);
    void OnLinesChanged();
    void OnTrackbarScroll();
    void DrawBeamPreview();

    Prompts* prompts_;
};

} // namespace stagora::vis
