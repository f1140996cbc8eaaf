#pragma once
// Dialogs whose layout is written as data at run time: a header and items in
// dialog units, built into Qt widgets by one builder. Each widget is named by
// its item number, so a dialog finds its controls with Item (number).

#include <QDialog>
#include <QFont>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace stagora::vis {

// Window styles the builder reads.
inline constexpr std::uint32_t kStyleVisible = 0x10000000;
inline constexpr std::uint32_t kStyleTabStop = 0x00010000;
inline constexpr std::uint32_t kStyleGroup = 0x00020000;
inline constexpr std::uint32_t kStyleDefaultButton = 0x00000001;
inline constexpr std::uint32_t kStyleTextCentre = 0x00000001;
inline constexpr std::uint32_t kStyleTextRight = 0x00000002;

struct DialogItem {
    // "button" (push button, check box, radio button or group box by style),
    // "static" (text, or a black frame), "edit", "listbox" (sorted by text
    // with style 0x2), "SysListView32" (rows with columns), "combobox" (a
    // drop-down list), "MSCTLS_TRACKBAR32"
    std::string className;
    int id = 0;
    std::uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string text;
};

struct DialogTemplate {
    std::string title;
    std::string fontFamily; // empty: the application's font
    int fontPoints = 8;
    std::uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::vector<DialogItem> items;
};

// Dialog units of a font: x in quarters of its average character width, y in
// eighths of its height.
struct DialogUnits {
    int baseX = 0;
    int baseY = 0;
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
};
DialogUnits UnitsOf(const QFont& font);

// Builds every item of the template into the dialog (title, font, size and
// children); buttons report their number through the callback.
class TemplateBuilder {
public:
    static void Build(QDialog& dialog, const DialogTemplate& t, const std::function<void(int)>& onCommand);
};

// A dialog that a subclass describes in BuildTemplate; built when first shown
// and reused by later shows.
class CTemplateDialog : public QDialog {
public:
    explicit CTemplateDialog(QWidget* parent = nullptr);

    // Modal: builds on the first call, runs OnInitDialog and the dialog;
    // the result is the number of the button that closed it (1 OK, 2 Cancel).
    int DoModal();
    // Builds without showing (modeless boxes, and tests).
    void EnsureBuilt();
    bool IsBuilt() const { return built_; }
    QWidget* Item(int id) const;
    const DialogTemplate& Template() const { return template_; }
    DialogUnits Units() const { return units_; }

    void reject() override { done(2); }

protected:
    virtual void BuildTemplate(DialogTemplate& t) = 0;
    virtual void OnInitDialog() {}
    // Default: 1 closes with 1, 2 with 2.
    virtual void OnCommand(int id);

private:
    DialogTemplate template_;
    DialogUnits units_;
    bool built_ = false;
};

} // namespace stagora::vis
