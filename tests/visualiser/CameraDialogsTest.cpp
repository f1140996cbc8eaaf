// The camera dialogs: choosing a stored camera for the view, and editing the
// view's camera, each followed by the range fit and the view's update.
#include "QtApp.h"

#include "visualiser/SceneDocument.h"
#include "visualiser/SceneRenderer.h"
#include "visualiser/ui/CameraDialogs.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace stagora::vis::test {
namespace {

// Holds what the dialogs work on: the document with its stored cameras, the renderer that is
// itself the view's camera, and a counter that shows how often the view was asked to update.
class CameraDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        // One mesh so the range fit has depths.
        CSceneMesh floor;
        floor.Vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}};
        document.SceneMeshes.push_back(floor);
    }
    void Store(const char* name, const CVector3& location)
    {
        CCameraList& list = document.Cameras;
        // The old count is the index of the new slot. Growing the list only adds room, so the
        // count has to be raised by hand before the slot is filled.
        const std::uint32_t n = list.Count;
        ASSERT_TRUE(list.Resize(n + 1));
        list.Count = n + 1;
        list.At(n)->SetName(name);
        list.At(n)->SetPosition(location);
    }
    QListWidget* List(CSelectCameraDialog& d) const
    {
        // Gives null if the item is missing or is not a list widget.
        return qobject_cast<QListWidget*>(d.Item(CSelectCameraDialog::kCameraList));
    }

    CfollowDoc document;
    CSceneRenderer renderer;
    int updates = 0;
    std::function<void()> update = [this] { ++updates; };
};

TEST_F(CameraDialogsTest, AnEmptyListOffersTheCurrentCameraAndChangesNothing)
{
    CSelectCameraDialog dialog(document.Cameras);
    dialog.OnInitDialog();
    QListWidget* list = List(dialog);
    ASSERT_EQ(list->count(), 1);
    // This row stands for the view's own camera and has no stored camera behind it, which is why
    // applying it returns false and skips the update.
    EXPECT_EQ(list->item(0)->text(), "<< CURRENT >>");
    EXPECT_EQ(list->currentRow(), 0);
    const CVector3 before = renderer.Location;
    dialog.OnOK();
    EXPECT_FALSE(ApplySelectedCamera(dialog.Result, document, renderer, update));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(renderer.Location.x, before.x);
}

TEST_F(CameraDialogsTest, TheChosenCameraBecomesCurrentAndTheViewsOwn)
{
    Store("Stage", {0, 5, 20});
    Store("Balcony", {3, 9, 30});
    Store("Wings", {-12, 4, 2});
    // Index 2 in stored order is "Wings". The rows are sorted as Balcony, Stage, Wings, so it
    // happens to be row 2 as well.
    document.Cameras.Current = 2;
    CSelectCameraDialog dialog(document.Cameras);
    dialog.OnInitDialog();
    QListWidget* list = List(dialog);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Balcony"); // sorted by name
    EXPECT_EQ(list->currentItem()->text(), "Wings");

    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0)); // as OK
    EXPECT_EQ(dialog.result(), 1);
    // The result is the index in the document and not the row: row 0 shows "Balcony", which was
    // stored second and has index 1.
    EXPECT_EQ(dialog.Result, 1);
    EXPECT_TRUE(ApplySelectedCamera(dialog.Result, document, renderer, update));
    EXPECT_EQ(document.Cameras.Current, 1u);
    EXPECT_EQ(renderer.Name, "Balcony");
    EXPECT_EQ(renderer.Location.z, 30.0);
    EXPECT_EQ(updates, 1);
    // The range now holds the scene: the far floor corner lies before Far.
    EXPECT_LT(renderer.Near, renderer.Far);
    EXPECT_GE(renderer.Near, 0.25);
}

TEST_F(CameraDialogsTest, EditingHoldsTheAngleAndLeavesStoredCamerasAlone)
{
    Store("Stage", {0, 5, 20});
    renderer.SetPosition({1, 2, 3});
    renderer.SetFocus({0, 0, 0});
    CEditCameraDialog dialog(renderer);
    dialog.OnInitDialog();
    // The edit fields are found by object name, which here is the control's number as text.
    auto* angle = dialog.findChild<QLineEdit*>("3009");
    auto* x = dialog.findChild<QLineEdit*>("3000");
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(x, nullptr);
    // Out of range on purpose: the camera holds it to 179.9.
    angle->setText("200");
    // Written with the locale's own decimal sign, so the test also works where 4.5 is typed as
    // 4,5.
    x->setText(QLocale().toString(4.5));
    dialog.OnOK();
    ASSERT_EQ(dialog.result(), 1);
    ApplyEditedCamera(dialog, document, renderer, update);
    EXPECT_DOUBLE_EQ(renderer.Angle, 179.9);
    EXPECT_DOUBLE_EQ(renderer.Location.x, 4.5);
    // The field for y was not touched and must give back the value it was filled with.
    EXPECT_DOUBLE_EQ(renderer.Location.y, 2.0);
    EXPECT_EQ(updates, 1);
    // The edit went to the view's camera; the stored one keeps its position and the default angle
    // of 30.
    EXPECT_EQ(document.Cameras.At(0)->Location.x, 0.0);
    EXPECT_EQ(document.Cameras.At(0)->Angle, 30.0);
}

} // namespace
} // namespace stagora::vis::test
