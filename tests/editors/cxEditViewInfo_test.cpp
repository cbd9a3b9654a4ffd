/*
 * Tests how TcxCustomEditViewData::ComputeViewInfo turns edit properties, an edit style, bounds
 * and a mouse state into a TcxCustomEditViewInfo, and how that view info is then hit-tested,
 * compared, moved and painted. The fixture holds one shared Properties, Style and screen Canvas.
 * Each test adds buttons and sets the style first, then builds a view data object over them and
 * computes one or more view infos. Later expectations often depend on earlier computations on the
 * same data and view info, so steps within a test must keep their order. Painting tests read
 * pixels back from TImage surfaces filled with a known colour.
 */
#include "editors/cxEditViewInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/sysmetrics.h"
#include "platform/rtl/encoding.h"
#include "tests/foundation/foundation_test.h"

namespace {

// A mouse point above and to the left of every bounds used here, so Compute's default never hovers
// anything. The hot-state test treats it as a real point, unlike (-1, -1), which it treats as no
// point given.
constexpr TPoint kNowhere{-100, -100};

using namespace cxTest;

// Each test gets fresh Properties, Style and Canvas objects; SetUp puts the style into one
// baseline (opaque single border, standard look and feel) that the expected tables assume.
class EditViewInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before the style is configured and the system metric is read below.
    EnsureGuiRuntime();
    Style.SetTransparentBorder(false);
    Style.SetBorderStyle(ebsSingle);
    Style.LookAndFeel()->SetKind(lfStandard);
    // Expected widths use the system's horizontal scroll arrow width rather than a fixed value,
    // because a bkDown button of width 0 is laid out at exactly this width (see the layout table).
    // The initializer of 16 only holds until SetUp overwrites it.
    Arrow = GetSystemMetrics(SM_CXHSCROLL);
  }

  // Appends to the shared Properties collection, so a button's position in that collection becomes
  // its ButtonIndex. A width of 0 leaves the width to the layout.
  TcxEditButton* AddButton(TcxEditButtonKind AKind, Integer AWidth = 0, bool ALeft = false) {
    TcxEditButton* button = Properties.Buttons()->Add();
    button->SetKind(AKind);
    button->SetWidth(AWidth);
    button->SetLeftAlignment(ALeft);
    return button;
  }

  // Allocates a fresh view info on every call, so nothing from an earlier computation carries
  // over. Tests that check state transitions, such as press then move, call ComputeViewInfo on one
  // view info themselves. The defaults give no hover, no mouse button, no shift keys and no mouse
  // event.
  std::unique_ptr<TcxCustomEditViewInfo> Compute(TcxCustomEditViewData& AData, const TRect& ABounds,
                                                 const TPoint& P = kNowhere, TcxMouseButton AButton = cxmbNone,
                                                 TShiftState AShift = 0, bool AMouseEvent = false) {
    auto vi = std::make_unique<TcxCustomEditViewInfo>();
    AData.ComputeViewInfo(&Canvas, ABounds, P, AButton, AShift, vi.get(), AMouseEvent);
    return vi;
  }

  // Properties and Style are constructed with no owner; tests change them in place between
  // computations.
  TcxCustomEditProperties Properties{nullptr};
  TcxEditStyle Style{nullptr, false};
  // Used for text measurement during layout; painting tests pass their own image canvases instead.
  TcxScreenCanvas Canvas;
  Integer Arrow = 16;
};

// One button to add in a layout case; Visible false must remove it from the view info without
// taking any room.
struct TButtonSetup {
  TcxEditButtonKind Kind;
  Integer Width;
  bool Left;
  bool Visible;
};

// ---- Layout ---------------------------------------------------------------------------

TEST_F(EditViewInfoTest, LayoutTable) {
  // Each case lists the border, buttons and exact expected rectangles. For example, the 3-D case
  // has a 2-pixel border, so buttons sit within x 2..98 and y 2..18. The 20-wide ellipsis takes
  // 78..98 on the right, the left down button takes 2..2+Arrow, and the client rect is what lies
  // between them.
  struct Case {
    const char* Name;
    TRect Bounds;
    TcxEditBorderStyle Border;
    std::vector<TButtonSetup> Buttons;
    std::vector<TRect> ButtonBounds;   // per view info (visible order)
    std::vector<TRect> VisibleBounds;  // empty: same as the bounds
    // For the too-narrow case, 30 pixels must hold three 20-pixel buttons placed from the last
    // one. Button 2 gets 10..30, button 1 gets -10..10 and is cut to 0..10 when visible, and
    // button 0 and the client rect are left empty.
    TRect Client;
  } cases[] = {
      {"no buttons", TRect{0, 0, 100, 20}, ebsSingle, {}, {}, {}, TRect{1, 1, 99, 19}},
      {"3-D border, right and left button",
       TRect{0, 0, 100, 20},
       ebs3D,
       {{bkEllipsis, 20, false, true}, {bkDown, 0, true, true}},
       {TRect{78, 2, 98, 18}, TRect{2, 2, 2 + Arrow, 18}},
       {},
       TRect{2 + Arrow, 2, 78, 18}},
      {"invisible buttons take no room",
       TRect{10, 10, 110, 30},
       ebsThick,
       {{bkDown, 0, false, false}, {bkGlyph, 0, false, true}},
       {TRect{108 - Arrow, 12, 108, 28}},
       {},
       TRect{12, 12, 108 - Arrow, 28}},
      {"single border: the hot-flat button widens toward the text",
       TRect{0, 0, 100, 20},
       ebsSingle,
       {{bkDown, 0, false, true}},
       {TRect{99 - Arrow - 1, 1, 99, 19}},
       {TRect{99 - Arrow - 1, 1, 99, 19}},
       TRect{1, 1, 99 - Arrow - 1, 19}},
      {"too narrow: bounds stick out, visible parts are cut, the rest is empty",
       TRect{0, 0, 30, 20},
       ebsNone,
       {{bkDown, 20, false, true}, {bkDown, 20, false, true}, {bkDown, 20, false, true}},
       {TRect{}, TRect{-10, 0, 10, 20}, TRect{10, 0, 30, 20}},
       {TRect{}, TRect{0, 0, 10, 20}, TRect{10, 0, 30, 20}},
       TRect{0, 0, 0, 20}},
  };
  // All cases share one Properties object, so its buttons are cleared and the border reset at the
  // start of each iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Properties.Buttons()->Clear();
    Style.SetBorderStyle(c.Border);
    for (const TButtonSetup& b : c.Buttons) AddButton(b.Kind, b.Width, b.Left)->SetVisible(b.Visible);
    // The view data is built only after buttons and border are set for the case.
    TcxCustomEditViewData data(&Properties, &Style, false);
    auto vi = Compute(data, c.Bounds);
    // ButtonCount counts only visible buttons, in the order the expected vectors list them.
    ASSERT_EQ(vi->ButtonCount(), static_cast<Integer>(c.ButtonBounds.size()));
    for (Integer i = 0; i < vi->ButtonCount(); ++i) {
      EXPECT_EQ(vi->Button(i)->Bounds, c.ButtonBounds[static_cast<size_t>(i)]) << i;
      // An empty VisibleBounds column means the visible part must equal the full button bounds.
      const TRect visible = c.VisibleBounds.empty() ? c.ButtonBounds[static_cast<size_t>(i)]
                                                    : c.VisibleBounds[static_cast<size_t>(i)];
      EXPECT_EQ(vi->Button(i)->VisibleBounds, visible) << i;
    }
    EXPECT_EQ(vi->ClientRect, c.Client);
    // Bounds must come back unchanged even when not at the origin, as in the case at (10, 10).
    EXPECT_EQ(vi->Bounds, c.Bounds);
  }
}

// The hidden first button is skipped, so the one view-info button keeps ButtonIndex 1, its index
// in the collection, not its visible position. The expectations show the button's caption, colour,
// kind, alignment and stretchability copied into Data. A disabled button gets state ebsDisabled,
// and IsInplace follows the view data's in-place flag.
TEST_F(EditViewInfoTest, ButtonViewInfoCopiesTheButton) {
  TcxEditButton* hidden = AddButton(bkDown);
  hidden->SetVisible(false);
  TcxEditButton* text = AddButton(bkText, 0, true);
  text->SetCaption(u"&Go");
  text->SetTextColor(clRed);
  text->SetEnabled(false);
  text->SetStretchable(false);
  TcxCustomEditViewData data(&Properties, &Style, true);
  auto vi = Compute(data, TRect{0, 0, 100, 20});
  ASSERT_EQ(vi->ButtonCount(), 1);
  const TcxEditButtonViewInfo* b = vi->Button(0);
  EXPECT_EQ(b->ButtonIndex, 1);
  EXPECT_EQ(b->Data.Caption, u"&Go");
  EXPECT_EQ(b->Data.VisibleCaption, u"Go");
  EXPECT_EQ(b->Data.TextColor, clRed);
  EXPECT_EQ(b->Data.Kind, bkText);
  EXPECT_TRUE(b->Data.IsInplace);
  EXPECT_TRUE(b->Data.LeftAlignment);
  EXPECT_FALSE(b->Data.Stretchable);
  EXPECT_EQ(b->Data.State, ebsDisabled);
  EXPECT_FALSE(b->Data.IsSingleDownButton);
  // The caption is measured without its ampersand.
  Canvas.SetFont(vi->Font);
  // Width is the button style's frame extent plus the caption width measured on the view info's
  // font, plus 3, with the scroll arrow width as the lower bound.
  const Integer expected = std::max(EditButtonFrameExtent(b->ButtonStyle) + Canvas.GetTextWidth(u"Go") + 3, Arrow);
  EXPECT_EQ(WidthOfRect(b->Bounds), expected);
}

// In place, the border style becomes ebsNone, so the lone down button fills the full height at the
// right edge: 80-Arrow..80.
TEST_F(EditViewInfoTest, SingleDownButtonAndInPlaceBorder) {
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, true);
  auto vi = Compute(data, TRect{0, 0, 80, 18});
  ASSERT_EQ(vi->ButtonCount(), 1);
  EXPECT_TRUE(vi->Button(0)->Data.IsSingleDownButton);
  EXPECT_EQ(vi->EditBorderStyle, ebsNone);  // in place: no border
  EXPECT_EQ(vi->Button(0)->Bounds, (TRect{80 - Arrow, 0, 80, 18}));
  // ContentOffset insets the buttons by left 1, top 2, right 3, bottom 4: the right edge moves
  // from 80 to 77, the top to 2 and the bottom from 18 to 14.
  data.ContentOffset = TRect{1, 2, 3, 4};
  vi = Compute(data, TRect{0, 0, 80, 18});
  EXPECT_EQ(vi->Button(0)->Bounds, (TRect{77 - Arrow, 2, 77, 14}));
  EXPECT_TRUE(vi->HasContentOffsets);
}

// One view data object serves every case, so CalcBorderExtent must read the style at call time,
// not at construction.
TEST_F(EditViewInfoTest, BorderExtent) {
  TcxCustomEditViewData data(&Properties, &Style, false);
  struct Case {
    TcxEditBorderStyle Border;
    bool Transparent;
    bool Shadow;
    TcxBorders Edges;
    // Expected extents per side as left, top, right, bottom.
    TRect Expected;
  } cases[] = {
      {ebsNone, false, false, cxAllBorders, TRect{0, 0, 0, 0}},
      {ebsSingle, false, false, cxAllBorders, TRect{1, 1, 1, 1}},
      {ebsUltraFlat, false, false, cxAllBorders, TRect{1, 1, 1, 1}},
      {ebs3D, false, false, cxAllBorders, TRect{2, 2, 2, 2}},
      {ebsFlat, false, true, cxAllBorders, TRect{2, 2, 5, 5}},
      {ebsThick, false, false, BorderBit(bLeft) | BorderBit(bBottom), TRect{2, 0, 0, 2}},
      {ebsSingle, true, false, cxAllBorders, TRect{2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    Style.SetBorderStyle(c.Border);
    Style.SetTransparentBorder(c.Transparent);
    Style.SetShadow(c.Shadow);
    Style.SetEdges(c.Edges);
    // Worked values: a flat border with a shadow gives 2 plus 3 on the right and bottom; a thick
    // border with only the left and bottom edges gives 0 on the two missing sides; a transparent
    // single border takes 2 instead of 1.
    EXPECT_EQ(data.CalcBorderExtent(), c.Expected) << int(c.Border);
  }
  TcxCustomEditViewData inplace(&Properties, &Style, true);
  inplace.ContentOffset = TRect{1, 1, 2, 2};
  // In place, the extent is exactly the ContentOffset.
  EXPECT_EQ(inplace.CalcBorderExtent(), (TRect{1, 1, 2, 2}));
}

// Stand-alone, the button style and popup border follow the edit border style; in place, they
// follow the look-and-feel kind whatever the border is.
TEST_F(EditViewInfoTest, ButtonStyleAndPopupBorderStyleInForce) {
  struct Case {
    bool Inplace;
    TcxLookAndFeelKind Kind;
    TcxEditBorderStyle Border;
    TcxEditButtonStyle Button;
    TcxEditPopupBorderStyle Popup;
  } cases[] = {
      {false, lfStandard, ebsNone, btsSimple, epbsFlat},
      {false, lfStandard, ebsSingle, btsHotFlat, epbsSingle},
      {false, lfStandard, ebsThick, bts3D, epbsSingle},
      {false, lfStandard, ebsFlat, btsFlat, epbsFlat},
      {false, lfStandard, ebs3D, bts3D, epbsSingle},
      {false, lfStandard, ebsUltraFlat, btsUltraFlat, epbsSingle},
      {false, lfStandard, ebsOffice11, btsOffice11, epbsSingle},
      {true, lfFlat, ebsSingle, btsFlat, epbsFlat},
      {true, lfStandard, ebsSingle, bts3D, epbsFrame3D},
      {true, lfUltraFlat, ebsSingle, btsUltraFlat, epbsSingle},
      {true, lfOffice11, ebsSingle, btsOffice11, epbsSingle},
  };
  // Added once; it is reused by every case and by the final check.
  AddButton(bkDown);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Inplace << " " << int(c.Kind) << " " << int(c.Border));
    Style.LookAndFeel()->SetKind(c.Kind);
    Style.SetBorderStyle(c.Border);
    TcxCustomEditViewData data(&Properties, &Style, c.Inplace);
    auto vi = Compute(data, TRect{0, 0, 100, 20});
    EXPECT_EQ(vi->Button(0)->ButtonStyle, c.Button);
    EXPECT_EQ(vi->PopupBorderStyle, c.Popup);
    // Ultra-flat and Office 11 borders are drawn single.
    if (!c.Inplace && (c.Border == ebsUltraFlat || c.Border == ebsOffice11)) {
      EXPECT_EQ(vi->EditBorderStyle, ebsSingle);
      EXPECT_EQ(vi->StyleBorderStyle, c.Border);
    }
  }
  // An assigned button style wins.
  Style.SetButtonStyle(btsFlat);
  // A new view data is needed because the one in the loop goes out of scope.
  TcxCustomEditViewData data(&Properties, &Style, false);
  EXPECT_EQ(Compute(data, TRect{0, 0, 100, 20})->Button(0)->ButtonStyle, btsFlat);
}

// Focused is changed after construction, so ComputeViewInfo reads it on each call.
TEST_F(EditViewInfoTest, UltraFlatBorderColourFollowsFocusAndHotTracking) {
  Style.SetBorderStyle(ebsUltraFlat);
  Style.SetBorderColor(clRed);
  TcxCustomEditViewData data(&Properties, &Style, false);
  // With the ultra-flat border, the style's red is ignored: a plain view gets clBtnShadow, and a
  // hover at (5, 5) or focus gets clHighlight.
  EXPECT_EQ(Compute(data, TRect{0, 0, 50, 20})->BorderColor, clBtnShadow);
  EXPECT_EQ(Compute(data, TRect{0, 0, 50, 20}, TPoint{5, 5})->BorderColor, clHighlight);
  data.Focused = true;
  EXPECT_EQ(Compute(data, TRect{0, 0, 50, 20})->BorderColor, clHighlight);
  Style.SetBorderStyle(ebsSingle);
  // The single border uses the style's assigned colour.
  EXPECT_EQ(Compute(data, TRect{0, 0, 50, 20})->BorderColor, clRed);
}

// Widths 10 and 30 leave 60 of the 100 pixels free. These are shared in proportion to the widths:
// 15 and 45, making 25 and 75. The right button ends at 100, and the formerly left-aligned one is
// placed to its left.
TEST_F(EditViewInfoTest, ButtonsOnlyLayoutStretchesButtons) {
  Properties.SetButtonsViewStyle(cxbvsButtonsOnly);
  AddButton(bkDown, 10);
  AddButton(bkDown, 30, true);
  TcxCustomEditViewData data(&Properties, &Style, true);
  auto vi = Compute(data, TRect{0, 0, 100, 20});
  // ButtonsOnlyStyle is a field of the view data that ComputeViewInfo sets, so it is checked on
  // the data after computing.
  ASSERT_TRUE(data.ButtonsOnlyStyle);
  ASSERT_EQ(vi->ButtonCount(), 2);
  // 60 free pixels shared 1 : 3.
  EXPECT_EQ(vi->Button(0)->Bounds, (TRect{75, 0, 100, 20}));
  EXPECT_EQ(vi->Button(1)->Bounds, (TRect{0, 0, 75, 20}));
  EXPECT_FALSE(vi->Button(1)->Data.LeftAlignment);  // cleared in buttons-only views
  EXPECT_TRUE(IsRectEmpty(vi->ClientRect));

  // Only the stretchable one grows.
  Properties.Buttons()->GetButton(1)->SetStretchable(false);
  vi = Compute(data, TRect{0, 0, 100, 20});
  // With button 1 fixed at 30, button 0 takes all 60 free pixels: 10 + 60 = 70, so it spans
  // 30..100.
  EXPECT_EQ(vi->Button(0)->Bounds, (TRect{30, 0, 100, 20}));
  EXPECT_EQ(vi->Button(1)->Bounds, (TRect{0, 0, 30, 20}));

  // An unbounded rectangle gives no buttons-only layout in place.
  vi = Compute(data, TRect{0, 0, cxMaxRectSize, 20});
  EXPECT_FALSE(data.ButtonsOnlyStyle);
  // Stand-alone, only view style 1 counts.
  Properties.SetButtonsViewStyle(cxbvsButtonsAutoWidth);
  TcxCustomEditViewData standAlone(&Properties, &Style, false);
  Compute(standAlone, TRect{0, 0, 100, 20});
  EXPECT_FALSE(standAlone.ButtonsOnlyStyle);
}

// Count 0 means the button is dropped from the view info altogether. Hide-inactive shows it only
// when focused, and hovering is not enough. Hide-unselected also shows it on hover. Transparent is
// set for ebtInactive only when unfocused, and for ebtAlways even when focused.
TEST_F(EditViewInfoTest, TransparencyHidesOrShowsButtons) {
  AddButton(bkEllipsis);
  struct Case {
    TcxEditButtonTransparency Transparency;
    bool Focused;
    TPoint Mouse;
    Integer Count;
    bool Transparent;
  } cases[] = {
      {ebtNone, false, kNowhere, 1, false},
      {ebtHideInactive, false, kNowhere, 0, false},
      {ebtHideInactive, false, TPoint{5, 5}, 0, false},
      {ebtHideInactive, true, kNowhere, 1, false},
      {ebtHideUnselected, false, kNowhere, 0, false},
      {ebtHideUnselected, false, TPoint{5, 5}, 1, false},
      {ebtInactive, false, kNowhere, 1, true},
      {ebtInactive, true, kNowhere, 1, false},
      {ebtAlways, true, kNowhere, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Transparency));
    Style.SetButtonTransparency(c.Transparency);
    TcxCustomEditViewData data(&Properties, &Style, false);
    data.Focused = c.Focused;
    auto vi = Compute(data, TRect{0, 0, 100, 20}, c.Mouse);
    ASSERT_EQ(vi->ButtonCount(), c.Count);
    if (c.Count) {
      EXPECT_EQ(vi->Button(0)->Data.Transparent, c.Transparent);
    }
  }
}

// Hot tracking needs an enabled, non-designing editor, a point inside, and no mouse button held.
// Disabled wins over focus, and designing gives csNormal even when focused. HotState is Selected
// when focused or hovered and Normal otherwise. Designing, in-place editing and a style without
// hot tracking each give Off.
TEST_F(EditViewInfoTest, ContainerStateAndHotTrackMode) {
  struct Case {
    bool Enabled, Designing, Focused, Inplace, HotTrack;
    TPoint Mouse;
    TShiftState Shift;
    TcxContainerState State;
    Integer HotMode;
  } cases[] = {
      {true, false, false, false, true, kNowhere, 0, csNormal, cxEditHotTrackNormal},
      {true, false, true, false, true, kNowhere, 0, csActive, cxEditHotTrackSelected},
      {true, false, false, false, true, TPoint{5, 5}, 0, csNormal | csHotTrack, cxEditHotTrackSelected},
      // A mouse button held down elsewhere keeps the editor from hot tracking.
      {true, false, false, false, true, TPoint{5, 5}, ssLeft, csNormal, cxEditHotTrackNormal},
      {false, false, true, false, true, kNowhere, 0, csDisabled, cxEditHotTrackNormal},
      {true, true, true, false, true, kNowhere, 0, csNormal, cxEditHotTrackOff},
      {true, false, true, true, true, kNowhere, 0, csActive, cxEditHotTrackOff},
      {true, false, true, false, false, kNowhere, 0, csActive, cxEditHotTrackOff},
  };
  for (const Case& c : cases) {
    Style.SetHotTrack(c.HotTrack);
    TcxCustomEditViewData data(&Properties, &Style, c.Inplace);
    data.Enabled = c.Enabled;
    data.IsDesigning = c.Designing;
    data.Focused = c.Focused;
    auto vi = Compute(data, TRect{0, 0, 60, 20}, c.Mouse, cxmbNone, c.Shift);
    // The pointer difference prints the case's index in the table.
    EXPECT_EQ(vi->ContainerState, c.State) << &c - cases;
    EXPECT_EQ(vi->HotState, c.HotMode) << &c - cases;
  }
}

// A view computed without a mouse point (a painted copy) takes the hot state
// the editor gave it; a given point decides by itself.
TEST_F(EditViewInfoTest, HotStateStandsForTheMouseOnlyWhenNoPointIsGiven) {
  // Only this exact point makes the computation take IsHot as the hover state; kNowhere is a real
  // point outside, so IsHot is ignored there, and a point inside hovers even when IsHot is false.
  const TPoint noPoint{-1, -1};
  struct Case {
    bool IsHot;
    TPoint Mouse;
    TcxContainerState State;
  } cases[] = {
      {true, noPoint, csNormal | csHotTrack},
      {false, noPoint, csNormal},
      {true, kNowhere, csNormal},
      {false, TPoint{5, 5}, csNormal | csHotTrack},
  };
  for (const Case& c : cases) {
    TcxCustomEditViewData data(&Properties, &Style, false);
    data.IsHot = c.IsHot;
    EXPECT_EQ(Compute(data, TRect{0, 0, 60, 20}, c.Mouse)->ContainerState, c.State) << &c - cases;
  }
}

// ---- Button states and hit test -------------------------------------------------------

class THeldViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // A test-set index of the button to report as held pressed; -1 reports none.
  Integer Held = -1;
  bool IsButtonHeldPressed(TcxCustomEditViewInfo*, Integer AIndex) override { return AIndex == Held; }
};

// Buttons are placed from the last one, so the down button sits at the right edge with the
// ellipsis to its left. The centres of their bounds serve as hover points.
TEST_F(EditViewInfoTest, ButtonStatesFollowTheMouse) {
  Style.SetBorderStyle(ebs3D);
  AddButton(bkEllipsis);
  AddButton(bkDown);
  THeldViewData data(&Properties, &Style, false);
  const TRect bounds{0, 0, 100, 20};
  auto vi = Compute(data, bounds);
  const TPoint overDown = CenterOfRect(vi->Button(1)->Bounds);
  const TPoint overEllipsis = CenterOfRect(vi->Button(0)->Bounds);

  // Hit test.
  EXPECT_EQ(vi->GetButtonIndexAt(overDown), 1);
  EXPECT_EQ(vi->GetButtonIndexAt(overEllipsis), 0);
  EXPECT_EQ(vi->GetButtonIndexAt(TPoint{10, 10}), -1);
  EXPECT_TRUE(vi->IsPointOverButton(overDown));
  // (98, 10) lies inside the bounds but within the 2-pixel 3-D border on the right, so it is over
  // no button.
  EXPECT_FALSE(vi->IsPointOverButton(TPoint{98, 10}));  // in the border

  // Hover: hot.
  data.ComputeViewInfo(&Canvas, bounds, overDown, cxmbNone, 0, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsSelected);
  EXPECT_EQ(vi->Button(0)->Data.State, ebsNormal);
  EXPECT_EQ(vi->HotButton, 1);
  EXPECT_TRUE(vi->HasHotButton());
  EXPECT_EQ(vi->PressedButton, -1);

  // Left press: pressed.
  data.ComputeViewInfo(&Canvas, bounds, overDown, cxmbLeft, ssLeft, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsPressed);
  EXPECT_EQ(vi->PressedButton, 1);
  EXPECT_TRUE(vi->IsButtonReallyPressed);
  // While a button is pressed, no button counts as hot.
  EXPECT_FALSE(vi->HasHotButton());

  // Moving with the left button still down keeps it pressed; leaving it
  // shows it normal.
  data.ComputeViewInfo(&Canvas, bounds, overDown, cxmbNone, ssLeft, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsPressed);
  data.ComputeViewInfo(&Canvas, bounds, TPoint{10, 10}, cxmbNone, ssLeft, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsNormal);
  EXPECT_FALSE(vi->IsButtonReallyPressed);

  // A right press over a button neither presses nor hot-tracks it.
  data.ComputeViewInfo(&Canvas, bounds, overDown, 2, ssRight, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsNormal);

  // Held pressed wins everywhere.
  data.Held = 0;
  // The override is consulted even with no point and no mouse event, and it marks the button
  // pressed.
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, vi.get(), false);
  EXPECT_EQ(vi->Button(0)->Data.State, ebsPressed);
  EXPECT_TRUE(vi->IsButtonReallyPressed);
  data.Held = -1;

  // A designed editor ignores the mouse; disabled buttons stay disabled.
  data.IsDesigning = true;
  data.ComputeViewInfo(&Canvas, bounds, overDown, cxmbNone, 0, vi.get(), false);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsNormal);
  data.IsDesigning = false;
  // A disabled button stays disabled under a left press; then disabling the editor disables a
  // button that is merely hovered.
  Properties.Buttons()->GetButton(1)->SetEnabled(false);
  data.ComputeViewInfo(&Canvas, bounds, overDown, cxmbLeft, ssLeft, vi.get(), true);
  EXPECT_EQ(vi->Button(1)->Data.State, ebsDisabled);
  data.Enabled = false;
  data.ComputeViewInfo(&Canvas, bounds, overEllipsis, cxmbNone, 0, vi.get(), false);
  EXPECT_EQ(vi->Button(0)->Data.State, ebsDisabled);
}

// Gives the view data a live editor to query. Data.Edit holds a plain pointer to it, so the editor
// must outlive the data; in the test below, it is declared first and so is destroyed last.
class TFakeEditor : public IcxEditViewDataEditor {
public:
  bool Focused = false;
  Integer Captured = -1;
  bool Capture = false;
  // Wide enough to cover every bounds used, so by default no point is cut off by the visible area.
  TRect Visible{0, 0, 1000, 1000};
  bool IsFocusedEditor() override { return Focused; }
  Integer CapturedButtonIndex() override { return Captured; }
  bool HasMouseCapture() override { return Capture; }
  TRect VisibleBounds() override { return Visible; }
};

TEST_F(EditViewInfoTest, LiveEditorFocusCaptureAndVisibleArea) {
  Style.SetBorderStyle(ebs3D);
  AddButton(bkDown);
  TFakeEditor editor;
  TcxCustomEditViewData data(&Properties, &Style, false);
  data.Edit = &editor;
  const TRect bounds{0, 0, 100, 20};
  auto vi = Compute(data, bounds);
  // Focus now comes from the editor rather than from data.Focused, giving csActive and a focused
  // view info.
  EXPECT_EQ(vi->ContainerState, csNormal);
  editor.Focused = true;
  vi = Compute(data, bounds);
  EXPECT_EQ(vi->ContainerState, csActive);
  EXPECT_TRUE(vi->Focused);

  // Hot tracking only inside the visible part; with the capture even while
  // a mouse button is down.
  editor.Visible = TRect{0, 0, 50, 20};
  // (70, 5) is outside the editor's visible part 0..50, so it does not hot-track. (20, 5) is
  // inside, but a held left button blocks hot tracking until the editor reports mouse capture.
  EXPECT_EQ(Compute(data, bounds, TPoint{70, 5})->ContainerState, csActive);
  EXPECT_EQ(Compute(data, bounds, TPoint{20, 5}, cxmbNone, ssLeft)->ContainerState, csActive);
  editor.Capture = true;
  EXPECT_EQ(Compute(data, bounds, TPoint{20, 5}, cxmbNone, ssLeft)->ContainerState, csActive | csHotTrack);
  editor.Visible = TRect{0, 0, 1000, 1000};

  // The captured button, left and entered again with the left button down,
  // shows pressed again.
  editor.Captured = 0;
  // The captured index is the editor's value, passed through unchanged.
  EXPECT_EQ(data.GetCapturedButtonIndex(), 0);
  // vi still holds the layout from the last Compute; the down button's position does not depend on
  // focus or hover.
  const TPoint over = CenterOfRect(vi->Button(0)->Bounds);
  data.ComputeViewInfo(&Canvas, bounds, over, cxmbLeft, ssLeft, vi.get(), true);
  ASSERT_EQ(vi->Button(0)->Data.State, ebsPressed);
  data.ComputeViewInfo(&Canvas, bounds, TPoint{10, 10}, cxmbNone, ssLeft, vi.get(), true);
  ASSERT_EQ(vi->Button(0)->Data.State, ebsNormal);
  data.ComputeViewInfo(&Canvas, bounds, over, cxmbNone, ssLeft, vi.get(), true);
  EXPECT_EQ(vi->Button(0)->Data.State, ebsPressed);
  EXPECT_TRUE(vi->IsButtonReallyPressed);
}

// A single border gives a content area of x 1..99. Each 15-pixel hot-flat button that faces the
// text grows by one pixel on that side, so the ellipsis spans 68..84 and the left button 1..17.
// The expected VisibleBounds leave that extra pixel out for those two buttons.
TEST_F(EditViewInfoTest, HotFlatMarksAndSharedLines) {
  AddButton(bkDown, 15, true);
  AddButton(bkEllipsis, 15);
  AddButton(bkDown, 15);
  TcxCustomEditViewData data(&Properties, &Style, false);
  auto vi = Compute(data, TRect{0, 0, 100, 20});
  ASSERT_EQ(vi->Button(0)->ButtonStyle, btsHotFlat);
  // Placed from the last: button 2 at the right edge (outer), button 1 next
  // to the text (inner), button 0 alone on the left (outer and inner).
  struct Expect {
    bool LeftMark, RightMark;
    TRect Bounds, Visible;
  } expected[] = {
      {true, true, TRect{1, 1, 17, 19}, TRect{1, 1, 16, 19}},
      {true, false, TRect{68, 1, 84, 19}, TRect{69, 1, 84, 19}},
      {false, true, TRect{84, 1, 99, 19}, TRect{84, 1, 99, 19}},
  };
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vi->Button(i)->LeftEndMark, expected[i].LeftMark);
    EXPECT_EQ(vi->Button(i)->RightEndMark, expected[i].RightMark);
    EXPECT_EQ(vi->Button(i)->Bounds, expected[i].Bounds);
    EXPECT_EQ(vi->Button(i)->VisibleBounds, expected[i].Visible);
  }
  // These index fields are written into the view data by ComputeViewInfo; they name the outermost
  // and innermost buttons on each side.
  EXPECT_EQ(data.LeftSideLeftmostButtonIndex, 0);
  EXPECT_EQ(data.RightSideRightmostButtonIndex, 2);
  EXPECT_EQ(data.RightSideLeftmostButtonIndex, 1);
}

// ---- Changes, copies, origin ----------------------------------------------------------

class TQuietViewInfo : public TcxCustomEditViewInfo {
public:
  // Turns off the repaint of the whole bounds on a container-state change, so that changed regions
  // show only what actually moved or recoloured.
  bool NeedsRepaintOnStateChange() const override { return false; }
};

// before stays fixed while after is recomputed, and each region is compared against before. The
// returned region is wrapped in unique_ptr, so the test takes ownership of it.
TEST_F(EditViewInfoTest, ChangedRegionAndAssign) {
  Style.SetBorderStyle(ebs3D);
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, false);
  const TRect bounds{0, 0, 100, 20};
  TQuietViewInfo before, after;
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, &before, false);
  after.Assign(&before);
  ASSERT_EQ(after.ButtonCount(), 1);
  EXPECT_EQ(after.Button(0)->Bounds, before.Button(0)->Bounds);
  std::unique_ptr<TcxRegion> none(after.GetChangedRegion(&before));
  // An assigned copy is identical, so nothing needs repainting.
  EXPECT_TRUE(IsRegionEmpty(none->Handle()));

  // Hovering the button changes only the button.
  data.ComputeViewInfo(&Canvas, bounds, CenterOfRect(before.Button(0)->Bounds), cxmbNone, 0, &after, false);
  std::unique_ptr<TcxRegion> button(after.GetChangedRegion(&before));
  TRect box{};
  GetRgnBox(button->Handle(), box);
  EXPECT_EQ(box, before.Button(0)->Bounds);

  // A new background colour repaints everything.
  Style.SetColor(clYellow);
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, &after, false);
  std::unique_ptr<TcxRegion> all(after.GetChangedRegion(&before));
  GetRgnBox(all->Handle(), box);
  // A background colour change spreads to the full bounds.
  EXPECT_EQ(box, bounds);

  // The default view info repaints on state changes.
  TcxCustomEditViewInfo plain, hot;
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, &plain, false);
  // Hovering the client at (5, 5) changes only the container state; with the default view info,
  // that alone repaints the full bounds.
  data.ComputeViewInfo(&Canvas, bounds, TPoint{5, 5}, cxmbNone, 0, &hot, false);
  std::unique_ptr<TcxRegion> state(hot.GetChangedRegion(&plain));
  GetRgnBox(state->Handle(), box);
  EXPECT_EQ(box, bounds);
}

// InvalidateChanges reports whether anything needed repainting. The last argument is the inner
// edit's rectangle, and an empty rectangle excludes nothing.
TEST_F(EditViewInfoTest, InvalidateChangesSkipsTheInnerEdit) {
  Style.SetBorderStyle(ebs3D);
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, false);
  const TRect bounds{0, 0, 100, 20};
  TQuietViewInfo before, after;
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, &before, false);
  data.ComputeViewInfo(&Canvas, bounds, kNowhere, cxmbNone, 0, &after, false);
  EXPECT_FALSE(after.InvalidateChanges(nullptr, &before, TRect{}));
  data.ComputeViewInfo(&Canvas, bounds, CenterOfRect(before.Button(0)->Bounds), cxmbNone, 0, &after, false);
  EXPECT_TRUE(after.InvalidateChanges(nullptr, &before, TRect{}));
  // A change that lies wholly inside the inner edit needs no repaint.
  EXPECT_FALSE(after.InvalidateChanges(nullptr, &before, bounds));
}

// In place with a standard look and feel, the button style is bts3D. So the 40-pixel glyph plus
// the 3-D frame, minus one text line plus 2, is how far the button overhangs the text height.
TEST_F(EditViewInfoTest, NonTextExtentOfTallButtons) {
  TBitmap glyph(10, 40, pf24bit);
  AddButton(bkGlyph)->Glyph()->Assign(&glyph);
  TcxCustomEditViewData inplace(&Properties, &Style, true);
  auto vi = Compute(inplace, TRect{0, 0, 100, 20});
  Canvas.SetFont(Style.GetVisibleFont());
  const Integer text = Canvas.GetTextHeight(u"Zg") + 2;
  EXPECT_EQ(inplace.CalcNonTextExtent(&Canvas, vi.get()).cy, 40 + EditButtonFrameExtent(bts3D) - text);
  TcxCustomEditViewData standAlone(&Properties, &Style, false);
  // Stand-alone editors report no vertical non-text extent here, even for the same tall button.
  EXPECT_EQ(standAlone.CalcNonTextExtent(&Canvas, vi.get()).cy, 0);
}

// The cell 50,30..150,50 is computed as 0,0..100,20, with its origin kept in Left and Top. The
// point (145, 40) becomes (95, 10), which lies on the in-place down button at 100-Arrow..100,
// hence selected.
TEST_F(EditViewInfoTest, OriginCalculationAndOffset) {
  Style.SetBorderStyle(ebs3D);
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, true);
  TcxCustomEditViewInfo vi;
  const TRect cell{50, 30, 150, 50};
  CalcViewInfoAtOrigin(&data, &Canvas, cell, TPoint{145, 40}, cxmbNone, 0, &vi, false);
  EXPECT_EQ(vi.Bounds, (TRect{0, 0, 100, 20}));
  EXPECT_EQ(vi.Left, 50);
  EXPECT_EQ(vi.Top, 30);
  EXPECT_EQ(vi.Button(0)->Data.State, ebsSelected);  // the point made relative

  const TRect button = vi.Button(0)->Bounds;
  const TRect client = vi.ClientRect;
  // OffsetBy shifts the bounds, the button rects and the client rect together.
  vi.OffsetBy(5, 7);
  EXPECT_EQ(vi.Bounds, (TRect{5, 7, 105, 27}));
  EXPECT_EQ(vi.Button(0)->Bounds, ShiftRect(button, 5, 7));
  EXPECT_EQ(vi.ClientRect, ShiftRect(client, 5, 7));
}

TEST_F(EditViewInfoTest, EditorSizeAndDisplayText) {
  TcxCustomEditViewData data(&Properties, &Style, false);
  TSize size{0, 0};
  data.CalcEditorSize(&Canvas, Variant(), TcxEditSizeProperties{}, nullptr, size);
  // No buttons and a 2-pixel-tall empty value leave only the single border, 1 pixel on each side.
  EXPECT_EQ(size, (TSize{2, 2}));  // the single border only
  AddButton(bkDown);
  size = TSize{0, 30};
  data.CalcEditorSize(&Canvas, Variant(), TcxEditSizeProperties{}, nullptr, size);
  // The width is border 2 plus the hot-flat button, Arrow plus the 1 pixel it widens toward the
  // text. The given height of 30 is kept because it exceeds what is needed.
  EXPECT_EQ(size, (TSize{2 + Arrow + 1, 30}));  // at least what was given

  Properties.SetButtonsViewStyle(cxbvsButtonsOnly);
  size = TSize{0, 0};
  data.CalcEditorSize(&Canvas, Variant(), TcxEditSizeProperties{}, nullptr, size);
  Canvas.SetFont(Style.GetVisibleFont());
  // In buttons-only mode, the height is the 2-pixel border plus one line of text plus 4.
  EXPECT_EQ(size.cy, 2 + Canvas.GetTextHeight(u"Zg") + 4);

  // Alignment comes from the properties; selection colours start at the marker.
  Properties.Alignment()->SetHorz(taRightJustify);
  // Constructed after the alignment change, since the alignment is read at construction.
  TcxCustomEditViewData aligned(&Properties, &Style, false);
  EXPECT_EQ(aligned.HorzAlignment, taRightJustify);
  EXPECT_EQ(aligned.SelTextColor, clDefault);
  EXPECT_EQ(aligned.SelBackgroundColor, clDefault);
  aligned.ContentOffset = TRect{1, 1, 1, 1};
  aligned.Enabled = false;
  // InitState restores Enabled to true and clears ContentOffset, as the two checks below show.
  aligned.InitState();
  EXPECT_TRUE(aligned.Enabled);
  EXPECT_EQ(aligned.ContentOffset, TRect{});

  String text = u"x";
  data.DoGetDisplayText(Variant(5), text);
  // Without a handler, the text becomes empty for this value.
  EXPECT_EQ(text, u"");
  // The unary plus turns the capture-less lambda into a plain function pointer for the event type.
  // The handler runs after the text is reset, so "!" is appended to an empty string.
  data.OnGetDisplayText = TcxEditGetDisplayTextEvent(+[](TObject*, String& AText) { AText += u"!"; });
  data.DoGetDisplayText(Variant(5), text);
  EXPECT_EQ(text, u"!");
  // No editor is attached to this data, so no button is captured.
  EXPECT_EQ(data.GetCapturedButtonIndex(), -1);
}

// ---- Painting -------------------------------------------------------------------------

TEST_F(EditViewInfoTest, PaintsBorderBackgroundAndButtons) {
  Style.SetBorderColor(clRed);
  Style.SetColor(clYellow);
  AddButton(bkDown);
  TcxCustomEditViewData data(&Properties, &Style, false);
  // Lime marks pixels the editor never paints.
  TImage image(120, 30, clLime);
  auto vi = Compute(data, TRect{10, 5, 110, 25});
  vi->Render(&image.Canvas);
  // The single border and hot-flat widening put the button's right edge at 109 and its left edge
  // at 92-Arrow.
  const TRect button = vi->Button(0)->Bounds;  // 92 - Arrow .. 109
  EXPECT_EQ(image.At(9, 5), RGBOf(clLime));  // nothing outside the editor
  EXPECT_EQ(image.At(10, 5), RGBOf(clRed));
  EXPECT_EQ(image.At(109, 24), RGBOf(clRed));
  EXPECT_EQ(image.At(30, 15), RGBOf(clYellow));
  // The hot-flat button: a shadow frame around the face, a black arrow in
  // the middle.
  EXPECT_EQ(image.At(button.Left, 15), RGBOf(clBtnShadow));
  EXPECT_EQ(image.At(button.Left + 2, 8), RGBOf(clBtnFace));
  const TRect content = vi->Button(0)->ContentRect;
  Integer arrowPixels = 0;
  // The arrow's exact shape is not pinned down; a handful of button-text pixels inside ContentRect
  // is taken as proof it was drawn.
  for (Integer y = content.Top; y < content.Bottom; ++y)
    for (Integer x = content.Left; x < content.Right; ++x) arrowPixels += image.At(x, y) == RGBOf(clBtnText);
  EXPECT_GT(arrowPixels, 5);

  // A shadow of three pixels at the right and the bottom, outside the border.
  Style.SetShadow(true);
  Properties.Buttons()->Clear();
  TImage shadowed(60, 30, clLime);
  vi = Compute(data, TRect{0, 0, 50, 20});
  vi->Render(&shadowed.Canvas);
  // The border is drawn at x 46 and the shadow fills three columns and rows beyond it, while the
  // top-right corner above the shadow takes the editor colour.
  EXPECT_EQ(shadowed.At(46, 16), RGBOf(clRed));
  EXPECT_EQ(shadowed.At(48, 10), RGBOf(clBtnShadow));
  EXPECT_EQ(shadowed.At(10, 18), RGBOf(clBtnShadow));
  EXPECT_EQ(shadowed.At(48, 1), RGBOf(clYellow));  // the corner above the shadow
  Style.SetShadow(false);
  // Restores the first picture's setup so the painting at the origin can be compared with it pixel
  // for pixel.
  AddButton(bkDown);

  // Painting at the origin moves the picture by the view info's origin.
  TImage moved(120, 30, clLime);
  TcxCustomEditViewInfo cell;
  CalcViewInfoAtOrigin(&data, &moved.Canvas, TRect{10, 5, 110, 25}, kNowhere, cxmbNone, 0, &cell, false);
  PaintViewInfoAtOrigin(&cell, &moved.Canvas);
  // PaintViewInfoAtOrigin draws the view info at its stored origin and then returns the canvas
  // window origin to (0, 0).
  EXPECT_EQ(moved.Bitmap.Pixels32(), image.Bitmap.Pixels32());
  EXPECT_EQ(moved.Canvas.GetWindowOrigin(), (TPoint{0, 0}));
}

// The ultra-flat border gives the ultra-flat button style. Hover and press both frame the button
// in clHighlight and differ only in face colour.
TEST_F(EditViewInfoTest, PressedAndHotButtonsChangeTheirFace) {
  Style.SetBorderStyle(ebsUltraFlat);
  AddButton(bkEllipsis);
  TcxCustomEditViewData data(&Properties, &Style, false);
  const TRect bounds{0, 0, 80, 20};
  auto vi = Compute(data, bounds);
  const TPoint over = CenterOfRect(vi->Button(0)->Bounds);
  struct Case {
    TcxMouseButton Button;
    TShiftState Shift;
    TColor Face;
    TColor Frame;
  } cases[] = {
      {cxmbNone, 0, GetFlatButtonStateColor(false, false), clHighlight},
      {cxmbLeft, ssLeft, GetFlatButtonStateColor(true, false), clHighlight},
  };
  for (const Case& c : cases) {
    TImage image(80, 20, clLime);
    // Recomputing the same vi with a mouse event applies the press on top of the hover from the
    // previous case.
    data.ComputeViewInfo(&image.Canvas, bounds, over, c.Button, c.Shift, vi.get(), true);
    vi->Render(&image.Canvas);
    const TRect b = vi->Button(0)->Bounds;
    EXPECT_EQ(image.At(b.Left + 2, b.Top + 2), RGBOf(c.Face));
    EXPECT_EQ(image.At(b.Right - 1, b.Top + 3), RGBOf(c.Frame));
  }
}

// The ellipsis dots are 2 pixels only when the button's content (inside its
// frame) is wider than 11 pixels.
TEST_F(EditViewInfoTest, EllipsisDotsFollowTheContentWidth) {
  // The 3-D frame takes 4 pixels of width, so a 15-wide button has 11-pixel content and three
  // single dots (3 pixels), while a 16-wide one has 12 and three 2 x 2 dots (12 pixels).
  Style.SetButtonStyle(bts3D);
  struct TCase {
    Integer Width;
    Integer DotPixels;  // three dots of 1 x 1 or 2 x 2
  } cases[] = {{14, 3}, {15, 3}, {16, 12}, {20, 12}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    Properties.Buttons()->Clear();
    AddButton(bkEllipsis, c.Width);
    TcxCustomEditViewData data(&Properties, &Style, false);
    TImage image(100, 24, clLime);
    auto vi = Compute(data, TRect{0, 0, 100, 24});
    vi->Render(&image.Canvas);
    const TcxEditButtonViewInfo* b = vi->Button(0);
    // The assigned width must be used exactly, or the pixel counts would not match the threshold.
    ASSERT_EQ(b->Bounds.Width(), c.Width);
    Integer dots = 0;
    for (Integer y = b->Bounds.Top; y < b->Bounds.Bottom; ++y)
      for (Integer x = b->Bounds.Left; x < b->Bounds.Right; ++x) dots += image.At(x, y) == RGBOf(clBtnText);
    EXPECT_EQ(dots, c.DotPixels);
  }
}

// A pressed drop-down arrow moves one pixel only along an axis whose free
// space around the arrow is odd.
TEST_F(EditViewInfoTest, APressedDropDownArrowMovesAlongOddAxesOnly) {
  // All four odd and even combinations of content width and height.
  const TRect contents[] = {{0, 0, 13, 13}, {0, 0, 14, 13}, {0, 0, 13, 14}, {0, 0, 14, 14}};
  for (const TRect& content : contents) {
    SCOPED_TRACE(testing::Message() << content.Width() << "x" << content.Height());
    const TSize arrow = DropDownArrowSize(content);
    // A 1 on an axis where the free space around the arrow is odd, a 0 where it is even; this is
    // the expected displacement of the pressed arrow.
    const TPoint shift{(content.Width() - arrow.cx) % 2 != 0 ? 1 : 0, (content.Height() - arrow.cy) % 2 != 0 ? 1 : 0};
    // Lays out one button whose content matches the case, then returns the arrow's first
    // text-coloured pixel, scanning rows from the top and, within a row, from the left.
    auto firstPixel = [&](bool APressed) {
      Properties.Buttons()->Clear();
      AddButton(bkDown, content.Width() + 4);
      Style.SetButtonStyle(bts3D);
      TcxCustomEditViewData data(&Properties, &Style, false);
      const Integer height = content.Height() + 4 + 2;  // the 3-D frame and the editor's border
      TImage image(100, height, clLime);
      auto vi = Compute(data, TRect{0, 0, 100, height});
      // The state is written straight into the view info after layout, so the press comes without
      // any mouse input.
      vi->Button(0)->Data.State = APressed ? ebsPressed : ebsNormal;
      vi->Render(&image.Canvas);
      const TRect r = vi->Button(0)->Bounds;
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x)
          if (image.At(x, y) == RGBOf(clBtnText)) return TPoint{x, y};
      return TPoint{-1, -1};
    };
    const TPoint normal = firstPixel(false), pressed = firstPixel(true);
    // Guards against an arrow that was never drawn, which would make both points (-1, -1) and the
    // shift checks meaningless.
    ASSERT_NE(normal.X, -1);
    EXPECT_EQ(pressed.X - normal.X, shift.X);
    EXPECT_EQ(pressed.Y - normal.Y, shift.Y);
  }
}

// Seven border and look-and-feel rows, each in four columns: normal, hot over the down button,
// pressed, and disabled. Four buttons of different kinds are shared by every cell.
TEST_F(EditViewInfoTest, Gallery) {
  struct Row {
    TcxEditBorderStyle Border;
    TcxLookAndFeelKind Kind;
    bool Inplace;
    bool Shadow;
  } rows[] = {
      {ebsSingle, lfStandard, false, false}, {ebs3D, lfStandard, false, false},
      {ebsFlat, lfStandard, false, true},    {ebsUltraFlat, lfStandard, false, false},
      {ebsNone, lfStandard, false, false},   {ebsSingle, lfUltraFlat, true, false},
      {ebsSingle, lfFlat, true, false},
  };
  TBitmap glyph(8, 8, pf24bit);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->Ellipse(TRect{0, 0, 8, 8});
  AddButton(bkGlyph, 0, true)->Glyph()->Assign(&glyph);
  AddButton(bkText)->SetCaption(u"&Go");
  AddButton(bkEllipsis);
  AddButton(bkDown);
  // Each 21-pixel cell is spaced 26 pixels apart, leaving a gap of background between rows.
  const Integer rowHeight = 26;
  TImage image(4 * 190, rowHeight * static_cast<Integer>(std::size(rows)) + 4, clBtnFace);
  Integer y = 2;
  std::vector<TColor> cells[4];
  for (const Row& r : rows) {
    Style.SetBorderStyle(r.Border);
    Style.SetShadow(r.Shadow);
    Style.SetColor(clWindow);
    Style.LookAndFeel()->SetKind(r.Kind);
    TcxCustomEditViewData data(&Properties, &Style, r.Inplace);
    // Four states side by side: normal, hot over the down button, pressed,
    // disabled.
    for (Integer column = 0; column < 4; ++column) {
      const TRect bounds{column * 190 + 4, y, column * 190 + 184, y + 21};
      // Only the fourth column is disabled; the hot and pressed columns recompute the same vi with
      // a mouse event over the last button, the down button.
      data.Enabled = column != 3;
      auto vi = Compute(data, bounds);
      const TPoint over = CenterOfRect(vi->Button(vi->ButtonCount() - 1)->Bounds);
      if (column == 1) data.ComputeViewInfo(&image.Canvas, bounds, over, cxmbNone, 0, vi.get(), true);
      if (column == 2) data.ComputeViewInfo(&image.Canvas, bounds, over, cxmbLeft, ssLeft, vi.get(), true);
      vi->Render(&image.Canvas);
      // If more than half a cell is still clBtnFace, the editor painted too little.
      EXPECT_LT(image.Count(bounds, clBtnFace), bounds.Width() * bounds.Height() / 2)
          << "row " << (y - 2) / rowHeight << ", column " << column;
      // Each column's pixels are kept only for the current row, so they are cleared before
      // refilling.
      cells[column].clear();
      for (Integer py = bounds.Top; py < bounds.Bottom; ++py)
        for (Integer px = bounds.Left; px < bounds.Right; ++px) cells[column].push_back(image.At(px, py));
    }
    // A pressed button and a disabled editor look unlike the normal one.
    EXPECT_NE(cells[0], cells[2]) << "row " << (y - 2) / rowHeight;
    EXPECT_NE(cells[0], cells[3]) << "row " << (y - 2) / rowHeight;
    y += rowHeight;
  }
  // Writes the gallery out as a picture for inspection, then checks that the margin at (0, 0) was
  // never painted.
  SavePicture(image.Bitmap, "edit_view_info_gallery", 2);
  EXPECT_TRUE(image.Is(0, 0, clBtnFace));
}

}  // namespace
