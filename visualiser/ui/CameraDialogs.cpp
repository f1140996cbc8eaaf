/*
 * Runs the two modal camera dialogs and carries their outcome into the view's renderer. Each
 * constructor builds its controls from a template, OnInitDialog fills them, and OnOK stores the
 * outcome in public members before closing with 1. The Run functions apply those members only on
 * that 1, so Cancel leaves document and renderer untouched. Applying changes the camera first,
 * then fits the depth range, then calls the update callback if there is one.
 */
#include "visualiser/ui/CameraDialogs.h"

#include "visualiser/Camera.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/ui/DialogValueFields.h"

#include <QListWidget>

namespace stagora::vis {

namespace {

constexpr std::uint32_t kDefaultButton = 0x50010001, kPushButton = 0x50010000, kGroupBox = 0x50000007,
                        kText = 0x50000002, kEdit = 0x50810080, kSortedList = 0x50A10103;

// The edits as the exchange finds them.
constexpr const char* kFields[8] = {"3000", "3001", "3002", "3003", "3004", "3005", "3009", "3008"};

} // namespace

CSelectCameraDialog::CSelectCameraDialog(const CCameraList& cameras, QWidget* parent)
    : CTemplateDialog(parent), cameras_(cameras)
{
    // The list must exist before Item can find it and the double-click can be connected.
    EnsureBuilt();
    if (auto* list = qobject_cast<QListWidget*>(Item(kCameraList)))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

void CSelectCameraDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "Select Camera";
    t.style = 0x90C800C4;
    t.fontFamily = "MS Sans Serif";
    t.x = 0, t.y = 0, t.cx = 150, t.cy = 118;
    t.items = {
        {"listbox", kCameraList, kSortedList, 7, 7, 136, 84, ""},
        {"button", 1, kDefaultButton, 7, 97, 50, 14, "&OK"},
        {"button", 2, kPushButton, 93, 97, 50, 14, "&Cancel"},
    };
}

void CSelectCameraDialog::OnInitDialog()
{
    auto* list = qobject_cast<QListWidget*>(Item(kCameraList));
    if (!list)
        return;
    list->clear();
    Result = -1;
    if (cameras_.Count == 0) {
        list->addItem(QString::fromLatin1(kCurrentItem));
        // The placeholder carries -1, so OK on it reaches ApplySelectedCamera as an index that
        // changes nothing.
        list->item(0)->setData(Qt::UserRole, -1);
        list->setCurrentRow(0);
        return;
    }
    const CCamera* current = cameras_.CurrentCamera();
    for (std::uint32_t k = 0; k < cameras_.Count; ++k) {
        const CCamera* camera = cameras_.At(k);
        if (!camera)
            continue;
        // The item carries its camera's own index, because skipped null entries shift the rows: if
        // camera 1 of 0..2 is null, camera 2 is the second item added but still yields 2.
        auto* item = new QListWidgetItem(QString::fromStdString(camera->GetName()));
        item->setData(Qt::UserRole, int(k));
        list->addItem(item);
        if (camera == current)
            list->setCurrentItem(item);
    }
}

void CSelectCameraDialog::OnCommand(int id)
{
    if (id == 1)
        OnOK();
    else
        done(id);
}

void CSelectCameraDialog::OnOK()
{
    auto* list = qobject_cast<QListWidget*>(Item(kCameraList));
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // With nothing selected the dialog still closes with 1, and the -1 makes the caller's apply
    // step do nothing.
    Result = item ? item->data(Qt::UserRole).toInt() : -1;
    done(1);
}

// The fields start as copies of the renderer's camera and the renderer itself is not kept, so
// edits reach the view only through ApplyEditedCamera.
CEditCameraDialog::CEditCameraDialog(const CSceneRenderer& renderer, QWidget* parent, Prompts* prompts)
    : CTemplateDialog(parent), Position(renderer.Location), Focus(renderer.Focus), Angle(renderer.Angle),
      Rotation(renderer.Rotation), prompts_(prompts)
{
    EnsureBuilt();
}

void CEditCameraDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "Edit camera";
    t.style = 0x90C800C4;
    t.fontFamily = "MS Sans Serif";
    t.x = 0, t.y = 0, t.cx = 186, t.cy = 150;
    t.items = {
        {"button", -1, kGroupBox, 7, 4, 84, 62, "&Position"},
        {"static", -1, kText, 12, 18, 20, 8, "X :"},
        {"edit", 3000, kEdit, 36, 16, 50, 12, ""},
        {"static", -1, kText, 12, 33, 20, 8, "Y :"},
        {"edit", 3001, kEdit, 36, 31, 50, 12, ""},
        {"static", -1, kText, 12, 48, 20, 8, "Z :"},
        {"edit", 3002, kEdit, 36, 46, 50, 12, ""},
        {"button", -1, kGroupBox, 95, 4, 84, 62, "&Focus"},
        {"static", -1, kText, 100, 18, 20, 8, "X :"},
        {"edit", 3003, kEdit, 124, 16, 50, 12, ""},
        {"static", -1, kText, 100, 33, 20, 8, "Y :"},
        {"edit", 3004, kEdit, 124, 31, 50, 12, ""},
        {"static", -1, kText, 100, 48, 20, 8, "Z :"},
        {"edit", 3005, kEdit, 124, 46, 50, 12, ""},
        {"button", -1, kGroupBox, 7, 70, 84, 32, "Camera &Angle"},
        {"edit", 3009, kEdit, 36, 83, 50, 12, ""},
        {"button", -1, kGroupBox, 95, 70, 84, 32, "&Rotation"},
        {"static", -1, kText, 100, 85, 20, 8, "Z :"},
        {"edit", 3008, kEdit, 124, 83, 50, 12, ""},
        {"button", 1, kDefaultButton, 40, 115, 50, 14, "&OK"},
        {"button", 2, kPushButton, 96, 115, 50, 14, "&Cancel"},
    };
}

void CEditCameraDialog::DoDataExchange(DataExchange& dx)
{
    // Pairs by index with kFields, whose last two names are not in numeric order: entry 6 ties
    // Angle to 3009 and entry 7 ties Rotation to 3008. Changing the order of one array means
    // changing the other.
    double* values[8] = {&Position.x, &Position.y, &Position.z, &Focus.x, &Focus.y, &Focus.z, &Angle, &Rotation};
    for (int k = 0; k < 8; ++k)
        ExchangeDecimal(dx, kFields[k], *values[k]);
}

void CEditCameraDialog::OnInitDialog()
{
    DataExchange load(this, false, prompts_);
    DoDataExchange(load);
}

void CEditCameraDialog::OnCommand(int id)
{
    if (id == 1)
        OnOK();
    else
        done(id);
}

void CEditCameraDialog::OnOK()
{
    // The flag turns the same exchange round, from edits to members, so loading and saving share
    // one field table.
    DataExchange save(this, true, prompts_);
    DoDataExchange(save);
    if (!save.Failed())
        done(1);
}

bool ApplySelectedCamera(std::int32_t index, CfollowDoc& document, CSceneRenderer& renderer,
                         const std::function<void()>& updateView)
{
    // The sign test must come before the cast below, which would turn -1 into 4294967295.
    if (index < 0 || document.Cameras.Count == 0)
        return false;
    const CCamera* camera = document.Cameras.At(std::uint32_t(index));
    if (!camera)
        return false;
    // Reached only with a camera in hand, so a null entry leaves the current index and the view as
    // they were.
    document.Cameras.Current = std::uint32_t(index);
    renderer.CopyFrom(*camera);
    // Fitted after the copy, so the range is worked out with the new camera in place.
    renderer.FitRangeToScene(document);
    if (updateView)
        updateView();
    return true;
}

void ApplyEditedCamera(const CEditCameraDialog& dialog, const CfollowDoc& document, CSceneRenderer& renderer,
                       const std::function<void()>& updateView)
{
    renderer.SetPosition(dialog.Position);
    renderer.SetFocus(dialog.Focus);
    renderer.SetAngle(dialog.Angle);
    renderer.SetRotation(dialog.Rotation);
    renderer.FitRangeToScene(document);
    if (updateView)
        updateView();
}

void RunSelectCamera(CfollowDoc& document, CSceneRenderer& renderer, const std::function<void()>& updateView,
                     QWidget* parent)
{
    // The dialog keeps a reference to the document's list, so the list must not go away while it
    // runs.
    CSelectCameraDialog dialog(document.Cameras, parent);
    if (dialog.DoModal() == 1)
        ApplySelectedCamera(dialog.Result, document, renderer, updateView);
}

void RunEditCamera(const CfollowDoc& document, CSceneRenderer& renderer, const std::function<void()>& updateView,
                   QWidget* parent, Prompts* prompts)
{
    CEditCameraDialog dialog(renderer, parent, prompts);
    if (dialog.DoModal() == 1)
        ApplyEditedCamera(dialog, document, renderer, updateView);
}

} // namespace stagora::vis
