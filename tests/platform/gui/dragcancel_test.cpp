// The end of a drag of the class library: a control that refuses the drag
// while it is being started (the drag ends cleanly and nothing of it is used
// afterwards), and a drag that ends without a drop, which the control that
// started it is told of.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

Integer GObjectsAlive = 0;

class TCountedObject : public TDragControlObject {
public:
  explicit TCountedObject(TControl* AControl) : TDragControlObject(AControl) { ++GObjectsAlive; }
  ~TCountedObject() override { --GObjectsAlive; }
};

// Starts drags; StartDrag decides what its start does.
class TStarter : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  std::function<void(TDragObject*&)> StartDrag;
  Integer EndDrags = 0;
  std::vector<std::string>* Log = nullptr;  // "end" and "cancelled", in turn
  void DragCanceled() override {
    if (Log) Log->push_back("cancelled");
  }

protected:
  void DoStartDrag(TDragObject*& DragObject) override {
    if (StartDrag) StartDrag(DragObject);
  }
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override {
    ++EndDrags;
    if (Log) Log->push_back("end");
    TCustomControl::DoEndDrag(Target, X, Y);
  }
};

struct TStarterFixture : TTestForm {
  TStarterFixture() : TTestForm(300, 200) {
    Control = Place<TStarter>(10, 10, 100, 100);
    Form->Show();
  }
  ~TStarterFixture() { CancelDrag(); }
  TStarter* Control;

};

TEST(DragStart, CancelWhileStartingEndsTheDragCleanly) {
  const struct {
    const char* Name;
    bool GivesObject;
    bool Immediate;
  } cases[] = {
      {"no object, started at once", false, true},
      {"no object, started by a move", false, false},
      {"own object, started at once", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStarterFixture f;
    TCountedObject* given = nullptr;
    f.Control->StartDrag = [&](TDragObject*& DragObject) {
      if (c.GivesObject) DragObject = given = new TCountedObject(f.Control);
      CancelDrag();
    };
    f.Control->BeginDrag(c.Immediate, 0);
    if (!c.Immediate) TestMouseMove(f.Control->Handle(), {40, 40});
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_FALSE(f.Control->Dragging());
    EXPECT_FALSE(f.Control->MouseCapture());
    // A control's own object ends like any finished drag: it is told (and
    // the control hears the end); the control still owns it.
    EXPECT_EQ(f.Control->EndDrags, c.GivesObject ? 1 : 0);
    delete given;
    EXPECT_EQ(GObjectsAlive, 0);
    // A later drag starts normally.
    f.Control->StartDrag = nullptr;
    f.Control->BeginDrag(true);
    EXPECT_NE(CurrentDragObject(), nullptr);
    EXPECT_TRUE(f.Control->Dragging());
    CancelDrag();
    EXPECT_EQ(CurrentDragObject(), nullptr);
  }
}

TEST(DragStart, FailingStartEndsTheDrag) {
  TStarterFixture f;
  f.Control->StartDrag = [](TDragObject*&) { throw Exception(u"cannot drag this"); };
  EXPECT_THROW(f.Control->BeginDrag(true), Exception);
  EXPECT_EQ(CurrentDragObject(), nullptr);
  EXPECT_FALSE(f.Control->Dragging());
  EXPECT_FALSE(f.Control->MouseCapture());
  f.Control->StartDrag = nullptr;
  f.Control->BeginDrag(true);
  EXPECT_TRUE(f.Control->Dragging());
}

// Esc, CancelDrag and a release where nothing accepts the drag end it
// without a drop: the control is told so after its end notice. A drop, or a
// press released before the drag began, is no cancelled drag; a control
// freed by its end notice, or by the drop or leave notice of the control it
// was over, is not told anything more (run under ASan).
TEST(DragEnd, ADragEndedWithoutADropIsCancelledForItsControl) {
  enum TEnd { eEsc, eCancelDrag, eReleaseOnNothing, eReleaseOnRefusing, eDrop, eReleaseBeforeTheDrag, eFreedAtTheEnd,
              eFreedByTheDrop, eFreedByTheLeave };
  const struct {
    const char* Name;
    TEnd End;
    std::vector<std::string> Log;
  } cases[] = {
      {"Esc", eEsc, {"end", "cancelled"}},
      {"CancelDrag", eCancelDrag, {"end", "cancelled"}},
      {"released over the bare form", eReleaseOnNothing, {"end", "cancelled"}},
      {"released over a control that refuses it", eReleaseOnRefusing, {"end", "cancelled"}},
      {"dropped on a control that accepts it", eDrop, {"end"}},
      {"released before the drag began", eReleaseBeforeTheDrag, {}},
      {"Esc, freed by its end notice", eFreedAtTheEnd, {"end"}},
      {"dropped on a control that frees it", eFreedByTheDrop, {}},
      {"released over a control that frees it as the drag leaves", eFreedByTheLeave, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStarterFixture f;
    std::vector<std::string> log;
    f.Control->Log = &log;
    f.Control->SetDragMode(dmAutomatic);
    auto* accepting = f.Place<TCustomControl>(150, 10, 60, 60);
    auto* refusing = f.Place<TCustomControl>(150, 100, 60, 60);
    accepting->OnDragOver = TDragOverEvent(&f, [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) {
      Accept = true;
    });
    refusing->OnDragOver = TDragOverEvent(&f, [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) {
      Accept = false;
    });
    if (c.End == eFreedAtTheEnd)
      f.Control->OnEndDrag = TEndDragEvent(&f, [&](TObject*, TObject*, Integer, Integer) { f.Control->Free(); });
    if (c.End == eFreedByTheDrop)
      accepting->OnDragDrop = TDragDropEvent(&f, [&](TObject*, TObject*, Integer, Integer) { f.Control->Free(); });
    if (c.End == eFreedByTheLeave)
      refusing->OnDragOver = TDragOverEvent(&f, [&](TObject*, TObject*, Integer, Integer, TDragState State, bool& Accept) {
        Accept = false;
        if (State == dsDragLeave) f.Control->Free();
      });
    Application->ProcessMessages();
    f.Control->SetFocus();
    Application->ProcessMessages();
    HWND h = f.Control->Handle();
    auto over = [&](TControl* AControl, TPoint P) { return f.Control->ScreenToClient(AControl->ClientToScreen(P)); };
    TestMousePress(h, {5, 5});
    if (c.End == eReleaseBeforeTheDrag) {
      TestMouseRelease(h, {5, 5});
    } else {
      TestMouseMove(h, {40, 40});  // past the threshold: the drag begins
      ASSERT_NE(CurrentDragObject(), nullptr);
      switch (c.End) {
        case eEsc:
        case eFreedAtTheEnd: TestKey(VK_ESCAPE); break;
        case eCancelDrag: CancelDrag(); break;
        case eReleaseOnNothing:
          TestMouseMove(h, over(f.Form, {280, 180}));
          TestMouseRelease(h, over(f.Form, {280, 180}));
          break;
        case eReleaseOnRefusing:
        case eFreedByTheLeave:
          TestMouseMove(h, over(refusing, {10, 10}));
          TestMouseRelease(h, over(refusing, {10, 10}));
          break;
        case eDrop:
        case eFreedByTheDrop:
          TestMouseMove(h, over(accepting, {10, 10}));
          TestMouseRelease(h, over(accepting, {10, 10}));
          break;
        default: break;
      }
    }
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(log, c.Log);
    if (c.End == eEsc) TestMouseRelease(h, {40, 40});
  }
}

}  // namespace
