// The popup editor: it lends a control of the form to its popup and always
// gives it back (on close, when the show is called off, when the editor is
// destroyed with the popup open), refuses controls that hold the editor,
// and never keeps a pointer to a lent control or its parent once either is
// freed.
#include <gtest/gtest.h>

#include <memory>

#include "../platform/gui/guitestutil.h"
#include "editors/cxDropDownEdit.h"
#include "platform/gui/application.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/testinput.h"
#include "platform/gui/windowing.h"

namespace {

// Asks the owner's list, so a freed AComponent is never touched.
bool Owns(TComponent* AOwner, TComponent* AComponent) {
  for (Integer i = 0; i < AOwner->ComponentCount(); ++i)
    if (AOwner->Components(i) == AComponent) return true;
  return false;
}

const TRect kPanelBounds{200, 100, 360, 220};  // 160 x 120 in the holder

// A shown form with a popup editor and a panel to lend it, inside a holder
// panel of the form.
struct TPopupEditFixture : TTestForm {
  explicit TPopupEditFixture(TAlign APanelAlign = alNone, bool APanelVisible = true) : TTestForm(500, 400) {
    Holder = Place<TPanel>(0, 100, 480, 260);
    Panel = new TPanel(Form);
    Panel->SetBoundsRect(kPanelBounds);
    Panel->SetAlign(APanelAlign);
    Panel->SetVisible(APanelVisible);
    Panel->SetParent(Holder);
    Edit = Place<TcxPopupEdit>(20, 40, 150, 24);
    Edit->ActivePopupProperties()->SetPopupControl(Panel);
    ShowForm(Edit);
    SavedBounds = Panel->BoundsRect();
  }
  void Open() {
    Edit->DropDown();
    Application->ProcessMessages();
  }
  // The panel sits where it was before the popup borrowed it.
  void ExpectPanelBack(TAlign AAlign, bool AVisible) {
    EXPECT_EQ(Panel->Parent(), Holder);
    EXPECT_EQ(Panel->Align(), AAlign);
    EXPECT_EQ(Panel->BoundsRect(), SavedBounds);
    EXPECT_EQ(Panel->Visible(), AVisible);
    EXPECT_EQ(Edit->HostedControl(), nullptr);
  }
  TPanel* Holder = nullptr;

  TPanel* Panel = nullptr;
  TcxPopupEdit* Edit = nullptr;
  TRect SavedBounds{};
};

TEST(cxPopupEditProperties, DefaultsAssignAndAFreedControlLeavesNoPointer) {
  TcxPopupEditProperties p(nullptr);
  EXPECT_EQ(p.PopupControl(), nullptr);
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_EQ(p.PopupWidth(), 250);
  EXPECT_EQ(p.PopupHeight(), 200);
  EXPECT_EQ(p.PopupMinWidth(), 100);
  EXPECT_EQ(p.PopupMinHeight(), 100);
  EXPECT_TRUE(p.ImmediateDropDown());
  EXPECT_TRUE(p.ImmediatePopup());
  EXPECT_FALSE(TcxCustomDropDownEditProperties(nullptr).ImmediatePopup());

  auto* panel = new TPanel(nullptr);
  p.SetPopupControl(panel);
  p.SetPopupWidth(300);
  TcxPopupEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.PopupControl(), panel);
  EXPECT_EQ(copy.PopupWidth(), 300);
  // Both sets hear of the control's end.
  panel->Free();
  EXPECT_EQ(p.PopupControl(), nullptr);
  EXPECT_EQ(copy.PopupControl(), nullptr);
}

TEST(cxPopupEditProperties, TheKindRegistersWithItsEditor) {
  cxDropDownEditInitialize();
  cxDropDownEditInitialize();  // a second call adds nothing
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  auto cls = static_cast<TcxCustomEditPropertiesClass>(registry->FindByClassName(u"TcxPopupEditProperties"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(registry->Descriptions(registry->IndexOfClass(cls)),
            u"PopupEdit|Represents an edit control with a dropdown list");
  EXPECT_EQ(cls->GetEditorClass(), TcxPopupEdit::StaticClass());
  cxDropDownEditFinalize();
  EXPECT_EQ(registry->FindByClassName(u"TcxPopupEditProperties"), nullptr);
}

TEST(cxPopupEdit, HostsThePanelAndGivesItBackOnClose) {
  struct TCase {
    const char* Name;
    TAlign Align;
    bool Visible;
    bool CloseByEsc;  // else the editor closes it with accept
  };
  const TCase cases[] = {
      {"visible, unaligned, Esc", alNone, true, true},
      {"hidden, unaligned, accept", alNone, false, false},
      {"aligned to the bottom, Esc", alBottom, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPopupEditFixture f(c.Align, c.Visible);
    f.Open();
    ASSERT_TRUE(f.Edit->HasOpenPopup());
    TcxCustomEditPopupWindow* popup = f.Edit->PopupWindow();
    EXPECT_TRUE(popup->InheritsFrom(TcxPopupEditPopupWindow::StaticClass()));
    EXPECT_EQ(f.Edit->HostedControl(), f.Panel);
    EXPECT_EQ(f.Panel->Parent(), popup);
    EXPECT_TRUE(f.Panel->Visible());
    EXPECT_EQ(f.Panel->Align(), alClient);
    EXPECT_EQ(f.Panel->BoundsRect(), popup->GetViewInfo()->ClientRect);
    if (c.Align == alNone) {
      // Sized by its control: the client part is the panel's own size.
      EXPECT_EQ(popup->GetViewInfo()->ClientRect.Width(), kPanelBounds.Width());
      EXPECT_EQ(popup->GetViewInfo()->ClientRect.Height(), kPanelBounds.Height());
    }
    if (c.CloseByEsc) {
      TestKey(VK_ESCAPE, u"", 0);
      Application->ProcessMessages();
    } else {
      f.Edit->ClosePopup(true);
    }
    EXPECT_FALSE(f.Edit->HasOpenPopup());
    f.ExpectPanelBack(c.Align, c.Visible);

    // A second round trip behaves the same.
    f.Open();
    EXPECT_EQ(f.Panel->Parent(), popup);
    f.Edit->ClosePopup(false);
    f.ExpectPanelBack(c.Align, c.Visible);
  }
}

// Esc closes the popup from a control focused inside the lent panel, and
// the editor has the focus again; a control of the panel that holds the
// mouse capture only gives it up.
TEST(cxPopupEdit, EscInsideThePopupClosesItThroughTheEditor) {
  TPopupEditFixture f;
  auto* inner = new TEdit(f.Form);
  inner->SetBounds(10, 10, 100, 24);
  inner->SetParent(f.Panel);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  inner->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(GetFocus(), inner->Handle());
  SetCapture(f.Edit->PopupWindow()->Handle());
  TestKey(VK_ESCAPE, u"", 0);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Edit->HasOpenPopup()) << "the first Esc only releases the capture";
  EXPECT_EQ(GetCapture(), HWND(0));
  TestKey(VK_ESCAPE, u"", 0);
  Application->ProcessMessages();
  EXPECT_FALSE(f.Edit->HasOpenPopup());
  f.ExpectPanelBack(alNone, true);
  EXPECT_TRUE(f.Edit->Focused());
}

TEST(cxPopupEdit, DestroyingTheEditorWhileOpenGivesThePanelBack) {
  TPopupEditFixture f;
  f.Open();
  ASSERT_EQ(f.Panel->Parent(), f.Edit->PopupWindow());
  f.Edit->Free();
  f.Edit = nullptr;
  Application->ProcessMessages();
  // Alive (its owner still lists it) and back in its place.
  ASSERT_TRUE(Owns(f.Form, f.Panel));
  EXPECT_EQ(f.Panel->Parent(), f.Holder);
  EXPECT_EQ(f.Panel->BoundsRect(), f.SavedBounds);
  EXPECT_TRUE(f.Panel->Visible());
}

TEST(cxPopupEdit, DestroyingTheFormWhileOpenFreesEverythingOnce) {
  // The form takes the editor down first (its child), then the panel it
  // got back: nothing is freed twice and nothing is left behind.
  TPopupEditFixture f;
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  // The fixture's destructor frees the form with the popup open.
}

TEST(cxPopupEdit, AFreedParentOrControlIsNotTouchedWhenThePopupCloses) {
  {
    SCOPED_TRACE("the panel's parent is freed while the panel is lent");
    TPopupEditFixture f;
    f.Open();
    f.Holder->Free();
    f.Holder = nullptr;
    f.Edit->ClosePopup(false);
    EXPECT_EQ(f.Panel->Parent(), nullptr);  // not taken down with the popup
    EXPECT_EQ(f.Panel->BoundsRect(), f.SavedBounds);
    EXPECT_EQ(f.Edit->HostedControl(), nullptr);
    f.Edit->Free();  // the popup window goes; the panel stays
    f.Edit = nullptr;
    EXPECT_TRUE(Owns(f.Form, f.Panel));
  }
  {
    SCOPED_TRACE("the lent panel is freed while the popup is open");
    TPopupEditFixture f;
    f.Open();
    f.Panel->Free();
    f.Panel = nullptr;
    EXPECT_EQ(f.Edit->HostedControl(), nullptr);
    EXPECT_EQ(f.Edit->ActivePopupProperties()->PopupControl(), nullptr);
    f.Edit->ClosePopup(false);
    EXPECT_FALSE(f.Edit->HasOpenPopup());
    // Nothing to lend any more: the popup stays closed.
    f.Edit->DropDown();
    Application->ProcessMessages();
    EXPECT_FALSE(f.Edit->HasOpenPopup());
  }
}

TEST(cxPopupEdit, AControlHoldingTheEditorIsRefusedAndStaysWhereItIs) {
  TPopupEditFixture f;
  // The editor moves into the holder, so the holder and the form hold it.
  f.Edit->SetParent(f.Holder);
  struct TCase {
    const char* Name;
    TControl* Control;
  };
  const TCase cases[] = {
      {"the editor", f.Edit},
      {"its parent panel", f.Holder},
      {"the form", f.Form},
      {"the popup window", f.Edit->PopupWindow()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWinControl* parent = c.Control->Parent();
    const TRect bounds = c.Control->BoundsRect();
    f.Edit->ActivePopupProperties()->SetPopupControl(c.Control);
    try {
      f.Edit->DropDown();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, u"Circular referencing is not allowed");
    }
    Application->ProcessMessages();
    EXPECT_FALSE(f.Edit->HasOpenPopup());
    EXPECT_EQ(f.Edit->HostedControl(), nullptr);
    EXPECT_EQ(c.Control->Parent(), parent);
    EXPECT_EQ(c.Control->BoundsRect(), bounds);
  }
}

TEST(cxPopupEdit, AShowCalledOffGivesThePanelBackAndThePopupNeverOpens) {
  struct TCase {
    const char* Name;
    void (*CallOff)(TPopupEditFixture& f);
  };
  const TCase cases[] = {
      {"the focus leaves the editor",
       [](TPopupEditFixture& f) {
         auto* other = new TcxTextEdit(f.Form);
         other->SetParent(f.Form);
         other->SetFocus();
       }},
      {"the editor closes the popup", [](TPopupEditFixture& f) { f.Edit->ClosePopup(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPopupEditFixture f;
    f.Edit->DropDown();  // laid out, the show message still queued
    EXPECT_EQ(f.Panel->Parent(), f.Edit->PopupWindow());
    c.CallOff(f);  // before the message arrives
    Application->ProcessMessages();
    EXPECT_FALSE(f.Edit->HasOpenPopup());
    f.ExpectPanelBack(alNone, true);
  }
}

TEST(cxPopupEdit, ALentTextEditorTakesTheFocusAndTypedCharacters) {
  TPopupEditFixture f;
  auto* inner = new TcxTextEdit(f.Form);
  inner->SetBounds(0, 0, 120, 24);
  inner->SetParent(f.Holder);
  f.Edit->ActivePopupProperties()->SetPopupControl(inner);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  EXPECT_TRUE(inner->Focused());
  TestTypeText(u"abc");
  Application->ProcessMessages();
  EXPECT_EQ(inner->Text(), u"abc");
  EXPECT_EQ(f.Edit->Text(), u"");
  f.Edit->ClosePopup(false);
  EXPECT_EQ(inner->Parent(), f.Holder);
}

TEST(cxPopupEdit, GoingIntoThePopupAndBackIsNoExitAndTheValueIsKept) {
  struct TCase {
    const char* Name;
    bool BackToTheEditor;  // else the focus goes from the popup to another control
  };
  for (const TCase& c : {TCase{"back to the editor, then away", true}, TCase{"away from the popup", false}}) {
    SCOPED_TRACE(c.Name);
    TPopupEditFixture f;
    auto* inner = new TcxTextEdit(f.Form);
    inner->SetBounds(0, 0, 120, 24);
    inner->SetParent(f.Holder);
    auto* other = new TcxTextEdit(f.Form);
    other->SetBounds(300, 10, 80, 24);
    other->SetParent(f.Form);
    f.Edit->ActivePopupProperties()->SetPopupControl(inner);
    for (const char16_t* item : {u"甲", u"乙"}) f.Edit->ActiveTextProperties()->LookupItems()->Add(item);
    f.Edit->SetEditValue(String(u"甲"));
    Integer exits = 0;
    f.Edit->OnExit = TNotifyEvent(f.Form, [&](TObject*) { ++exits; });

    if (!c.BackToTheEditor) {
      // Typed, not yet validated, when the popup opens.
      f.Edit->ActivePopupProperties()->SetImmediateDropDown(false);
      f.Edit->SelectWholeText();
      TestTypeText(u"乙");
      Application->ProcessMessages();
      ASSERT_TRUE(f.Edit->IsModified());
    }
    f.Open();
    ASSERT_TRUE(inner->Focused());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"甲");
    if (c.BackToTheEditor) {
      f.Edit->Model()->LookupData()->SelectItemIndex(1);
      f.Edit->ClosePopup(true);
      Application->ProcessMessages();
      EXPECT_TRUE(f.Edit->Focused());
      EXPECT_EQ(exits, 0);
      EXPECT_TRUE(f.Edit->IsModified());  // the popup's value waits to be posted
      other->SetFocus();
    } else {
      other->SetFocus();  // the popup closes as the focus leaves it
      Application->ProcessMessages();
      EXPECT_TRUE(other->Focused());
    }
    Application->ProcessMessages();
    EXPECT_FALSE(f.Edit->HasOpenPopup());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"乙");
  }
}

}  // namespace

// The lent control fills the popup's client part only: the shadow, the frame
// and the system panel with its size grip and close button stay uncovered
// and answer the mouse.
TEST(cxPopupEdit, TheLentControlLeavesTheFramePanelGripAndCloseButtonFree) {
  TPopupEditFixture f;
  f.Edit->ActivePopupProperties()->SetPopupSysPanelStyle(true);
  f.Edit->Style()->SetShadow(true);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  TcxCustomEditPopupWindow* popup = f.Edit->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  ASSERT_FALSE(IsRectEmpty(vi->SizeGripRect));
  ASSERT_FALSE(IsRectEmpty(vi->CloseButtonRect));
  EXPECT_EQ(f.Panel->BoundsRect(), vi->ClientRect);
  TRect overlap;
  EXPECT_FALSE(IntersectRect(overlap, f.Panel->BoundsRect(), vi->SizeGripRect));
  EXPECT_FALSE(IntersectRect(overlap, f.Panel->BoundsRect(), vi->CloseButtonRect));

  // The grip takes a drag; the panel follows the new client part.
  const TRect start = popup->BoundsRect();
  const TRect g = vi->SizeGripRect;
  const TPoint grip{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2};
  TestMousePress(popup->Handle(), grip);
  TestMouseMove(popup->Handle(), TPoint{grip.X + 30, grip.Y + 20});
  TestMouseRelease(popup->Handle(), TPoint{grip.X + 30, grip.Y + 20});
  Application->ProcessMessages();
  EXPECT_EQ(popup->Width(), start.Width() + 30);
  EXPECT_EQ(popup->Height(), start.Height() + 20);
  EXPECT_EQ(f.Panel->BoundsRect(), popup->GetViewInfo()->ClientRect);

  // The close button closes the popup and the panel goes back.
  const TRect c = popup->GetViewInfo()->CloseButtonRect;
  const TPoint close{(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2};
  TestMouseMove(popup->Handle(), close);
  TestClick(popup->Handle(), close);
  Application->ProcessMessages();
  EXPECT_FALSE(f.Edit->HasOpenPopup());
  f.ExpectPanelBack(alNone, true);
}

// The window region holds the frame and the shadow band, but not the part of
// the shadow that would lie over the editor, and follows a resize.
TEST(cxPopupEdit, TheWindowRegionLeavesTheShadowOffTheOwnerAndFollowsResizes) {
  TPopupEditFixture f;
  f.Edit->Style()->SetShadow(true);
  // Opened above its owner: the popup moves down by the shadow, whose lower
  // band would lie over the editor's top.
  f.Edit->SetTop(360);
  const TRect work = MonitorWorkAreaAt(f.Form->ClientToScreen(TPoint{0, 0}));
  f.Form->SetTop(work.Bottom - f.Form->Height());
  Application->ProcessMessages();
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  TcxCustomEditPopupWindow* popup = f.Edit->PopupWindow();
  HRGN region = popup->CurrentWindowRegion();
  ASSERT_NE(region, nullptr);
  const TPoint origin = popup->ClientToScreen(TPoint{0, 0});
  const TPoint editor = f.Edit->ClientToScreen(TPoint{0, 0});
  const Integer w = popup->Width(), h = popup->Height();
  ASSERT_LT(origin.Y, editor.Y) << "the popup opens above the editor";
  const Integer ownerTop = editor.Y - origin.Y;  // in popup coordinates
  ASSERT_LT(ownerTop, h);
  struct TCase {
    const char* Name;
    TPoint P;
    bool Inside;
  };
  const TCase cases[] = {
      {"frame top-left", {0, 0}, true},
      {"frame bottom-right", {w - 4, h - 4}, true},
      {"right shadow band", {w - 1, 10}, true},
      {"corner left of the shadow", {1, h - 1}, false},
      {"lower shadow over the editor", {20, h - 1}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PtInRegion(region, c.P.X, c.P.Y), c.Inside);
  }
  EXPECT_GE(h - 1, ownerTop);

  // A resize rebuilds it for the new size.
  popup->SetBounds(popup->Left(), popup->Top(), w + 40, h);
  TRect box;
  GetRgnBox(popup->CurrentWindowRegion(), box);
  EXPECT_EQ(box.Right, w + 40);
  EXPECT_TRUE(PtInRegion(popup->CurrentWindowRegion(), w + 38, 10));
}

// A picture of the popup with a lent panel, a shadow and the system panel:
// the panel fills the client part only; grip and close button are drawn on
// the popup's own panel, the shadow beside and below the frame.
TEST(cxPopupEdit, PictureOfThePopupWithALentControlShadowAndGrip) {
  TPopupEditFixture f;
  f.Panel->SetColor(clYellow);
  f.Edit->ActivePopupProperties()->SetPopupSysPanelStyle(true);
  f.Edit->Style()->SetShadow(true);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  TcxCustomEditPopupWindow* popup = f.Edit->PopupWindow();
  Application->ProcessMessages();
  TBitmap picture(popup->Width(), popup->Height(), pf24bit);
  picture.Canvas()->Brush()->SetColor(clLime);
  picture.Canvas()->FillRect(TRect{0, 0, popup->Width(), popup->Height()});
  popup->PaintTo(picture.Canvas()->Handle(), 0, 0);
  SavePicture(&picture, "popupedit_lent_panel_shadow_grip.png", 2);

  const TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  const TColor yellow = ColorToRGB(clYellow) & 0xFFFFFF;
  const TRect c = vi->ClientRect;
  EXPECT_EQ(picture.PixelColor((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2), yellow);
  auto yellowIn = [&](const TRect& R) {
    Integer n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += picture.PixelColor(x, y) == yellow;
    return n;
  };
  EXPECT_EQ(yellowIn(vi->SizeGripRect), 0) << "the grip is not covered";
  EXPECT_EQ(yellowIn(vi->CloseButtonRect), 0) << "the close button is not covered";
  const Integer w = popup->Width(), h = popup->Height();
  EXPECT_EQ(picture.PixelColor(w - 2, h / 2), ColorToRGB(clBtnShadow) & 0xFFFFFF) << "the right shadow";
  EXPECT_EQ(picture.PixelColor(w / 2, h - 2), ColorToRGB(clBtnShadow) & 0xFFFFFF) << "the lower shadow";
}

TEST(cxPopupEdit, OnAStayOnTopFormOnlyAStandAloneEditorsPopupIsMadeTopmost) {
  // The popup takes the focus: its window is made with the owner form as
  // its parent, topmost with a stay-on-top form unless the editor is in
  // place (its container decides its place then).
  for (bool inplace : {false, true}) {
    SCOPED_TRACE(inplace ? "in place" : "stand-alone");
    TPopupEditFixture f;
    f.Form->SetFormStyle(fsStayOnTop);
    Application->ProcessMessages();
    std::unique_ptr<TcxPopupEdit> inplaceEdit;
    TcxPopupEdit* edit = f.Edit;
    if (inplace) {
      inplaceEdit.reset(static_cast<TcxPopupEdit*>(CreateInplaceEditor(TcxPopupEdit::StaticClass(), nullptr)));
      edit = inplaceEdit.get();
      edit->SetParent(f.Form);
      edit->SetBounds(20, 70, 150, 20);
      edit->ActivePopupProperties()->SetPopupControl(f.Panel);
      edit->Show();
      f.Focus(edit);
    }
    edit->DropDown();  // laid out: the window exists, the show still queued
    ASSERT_TRUE(edit->PopupWindow()->HandleAllocated());
    EXPECT_EQ((GetWindowExStyle(edit->PopupWindow()->Handle()) & WS_EX_TOPMOST) != 0, !inplace);
    edit->ClosePopup(false);
    Application->ProcessMessages();
  }
}

// A form is lent without its frame and gets it back; a control without a
// window of its own is lent and given back as well.
TEST(cxPopupEdit, AFormIsLentWithoutItsFrameAndAWindowlessControlToo) {
  TPopupEditFixture f;
  // A form of its own, hidden, with a sizeable frame.
  TForm* form = new TForm(f.Form);
  form->SetBoundsRect({50, 50, 250, 200});
  form->SetBorderStyle(bsSizeable);
  f.Edit->ActivePopupProperties()->SetPopupControl(form);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  EXPECT_EQ(form->Parent(), f.Edit->PopupWindow());
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_TRUE(form->Visible());
  f.Edit->ClosePopup(false);
  Application->ProcessMessages();
  EXPECT_EQ(form->Parent(), nullptr);
  EXPECT_EQ(form->BorderStyle(), bsSizeable);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->BoundsRect(), (TRect{50, 50, 250, 200}));

  TLabel* label = new TLabel(f.Form);
  label->SetParent(f.Holder);
  label->SetBoundsRect({10, 10, 110, 40});
  f.Edit->ActivePopupProperties()->SetPopupControl(label);
  f.Open();
  ASSERT_TRUE(f.Edit->HasOpenPopup());
  EXPECT_EQ(label->Parent(), f.Edit->PopupWindow());
  
  f.Edit->ClosePopup(false);
  Application->ProcessMessages();
  EXPECT_EQ(label->Parent(), f.Holder);
  EXPECT_EQ(label->BoundsRect(), (TRect{10, 10, 110, 40}));
  EXPECT_TRUE(label->Visible());
  EXPECT_FALSE(f.Edit->HasOpenPopup());
}
