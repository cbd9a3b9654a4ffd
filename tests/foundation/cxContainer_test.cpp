// The container control and its styles driven offscreen: value resolution
// through style controllers, the view info of each border style and state,
// hot tracking, the inner control, the window region, painting by pixels,
// the native look with a theme service of the test's own, and a gallery.
#include "foundation/cxContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/qzOffice11.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "tests/foundation/foundation_test.h"

using namespace cxTest;

namespace {

constexpr TcxBorders AllEdges = cxAllBorders;
// The tests index by a style's value (widths[s], s * cellH, containers[s] in an array of seven),
// so they rely on these being the values 0 to 6 in this order.
constexpr TcxContainerBorderStyle AllBorderStyles[] = {cbsNone, cbsSingle, cbsThick, cbsFlat,
                                                       cbs3D,   cbsUltraFlat, cbsOffice11};


// A plain window control to host.
class TInner : public TCustomControl {
public:
  // The tab stop lets the control take the focus through SetFocus and through the form's Tab walk,
  // which the focus and tab-order tests depend on.
  explicit TInner(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
};

// A container whose style notices are counted.
class TProbe : public TcxContainer {
public:
  explicit TProbe(TComponent* AOwner) : TcxContainer(AOwner) {}
  // Counts ContainerStyleChanged calls, so a test can check that one change to a controller's
  // style reaches the container exactly once.
  Integer StyleChanges = 0;
  // Counts the inner control's messages the container previews; while this keeps rising, the
  // container is still hooked into the inner control's window procedure.
  Integer InnerMessages = 0;
  // Read through DefaultColorIsButtonFace; RestoreDefaults consults it, and with it true the
  // container follows its parent's colour.
  bool ButtonFace = false;
  // Counts first, then defers to the base, so the container behaves as it would without the probe.
  bool PreviewInnerMessage(TMessage& M) override {
    ++InnerMessages;
    return TcxContainer::PreviewInnerMessage(M);
  }
  void ContainerStyleChanged() override { ++StyleChanges; }
  bool DefaultColorIsButtonFace() const override { return ButtonFace; }
  // Read through KeepsOwnTabOrder, which decides whether cxGetTabOrderList keeps the container
  // itself in the tab list next to its inner control.
  bool OwnTabOrder = false;
  bool KeepsOwnTabOrder() const override { return OwnTabOrder; }
};

// A shown form with a container at (20, 20), 120 x 30.
struct TFormFixture {
  // The order matters: the runtime comes first, then the colour table and the cursor, so the
  // container does not start out hot and the pixel checks see the test's colours from the first
  // paint.
  TFormFixture() {
    EnsureGuiRuntime();
    // The tests compare pixels with system colours such as clWindowFrame and clBtnShadow, which
    // only tells the frames apart while these colours differ from one another.
    SetSysColorTable(DistinctColors());
    SetCursorPos(0, 0);  // away from the form
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 320, 240);
    Form->SetColor(clBtnFace);
    // Other sits at (10, 150), well clear of the container, so it can take the focus away and
    // receive drops without overlapping the container.
    Other = new TInner(Form);
    Other->SetBounds(10, 150, 40, 20);
    Other->SetParent(Form);
    Container = new TProbe(Form);
    // The later arithmetic starts from these bounds; for example, a shadow of three pixels leaves
    // a frame rect of 117 x 27.
    Container->SetBounds(20, 20, 120, 30);
    Container->SetParent(Form);
    // Showing the form and then processing messages creates the handles and handles the pending
    // activation before any test reads the state.
    Form->Show();
    Application->ProcessMessages();
  }
  ~TFormFixture() {
    // Releasing the capture keeps a press or drag left open by a failing test from stealing the
    // mouse in the next one.
    ReleaseCapture();
    // The form owns Other, the container and every inner control made with Form as owner, so
    // freeing it frees them all.
    Form->Free();
    Application->ProcessMessages();
    // This puts the default colours back for later tests that do not use this fixture.
    SetSysColorTable(DefaultSysColorTable());
  }
  // MoveTo moves the real cursor rather than sending a message, for code that reads the cursor
  // position itself, such as the tracking timer and RefreshContainer without a point.
  void MoveTo(TControl* AControl, TPoint P) {
    TPoint s = AControl->ClientToScreen(P);
    SetCursorPos(s.X, s.Y);
  }
  // ContainerState is a bit set, so a hot container reads csNormal | csHotTrack and a focused one
  // csActive.
  TcxContainerState State() const { return Container->ViewInfo()->ContainerState; }
  TForm* Form;
  TInner* Other;
  TProbe* Container;
};

// A container without a window (view info only).
struct TLooseContainer {
  TLooseContainer(Integer AWidth = 40, Integer AHeight = 20) {
    EnsureGuiRuntime();
    // The container has no owner and no parent, so it never gets a window; the unique_ptr frees
    // it.
    Container = std::make_unique<TcxContainer>(nullptr);
    Container->SetBounds(0, 0, AWidth, AHeight);
  }
  TcxContainerViewInfo* Info() {
    // The point (-100, -100) lies outside every bounds used here and no button or shift key is
    // given, so the view info comes out for a container that is not hot. The Gallery test passes
    // (10, 10) and true to get the hot one.
    Container->RefreshContainer(TPoint{-100, -100}, 0, 0, false);
    return Container->ViewInfo();
  }
  std::unique_ptr<TcxContainer> Container;
};

}  // namespace

class cxContainerTest : public ::testing::Test {
protected:
  // Each test starts and ends with the distinct colour table, even those that create no form.
  void SetUp() override {
    EnsureGuiRuntime();
    SetSysColorTable(DistinctColors());
  }
  void TearDown() override { SetSysColorTable(DefaultSysColorTable()); }
};

// ---- Routines ----------------------------------------------------------------------------

TEST_F(cxContainerTest, RectangleAndCodeRoutines) {
  // The widths are indexed by style value: none 0, single 1, thick 2, flat 2, 3D 2, ultra-flat 1
  // and Office 11 1.
  const Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  for (TcxContainerBorderStyle s : AllBorderStyles) EXPECT_EQ(ContainerBorderWidth(s), widths[s]) << s;
  // A value past the last style answers 0 rather than reading outside a table.
  EXPECT_EQ(ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(9)), 0);

  EXPECT_EQ(MouseButtonToContainerButton(mbLeft), 1);
  EXPECT_EQ(MouseButtonToContainerButton(mbRight), 2);
  EXPECT_EQ(MouseButtonToContainerButton(mbMiddle), 3);

  // The margins are read as left, top, right and bottom: 10 + 1 = 11, 20 + 2 = 22, 110 - 3 = 107
  // and 220 - 4 = 216.
  EXPECT_EQ(DeflateRectByMargins(Rect(10, 20, 110, 220), Rect(1, 2, 3, 4)), Rect(11, 22, 107, 216));
  struct TShrink {
    TcxBorders Sides;
    TRect Expected;
  };
  // The sides in the set are the ones left in place, and every other side moves in by the width.
  // With left and top set, only right and bottom shrink: 50 - 2 = 48 and 40 - 2 = 38.
  const TShrink shrinks[] = {
      {AllEdges, Rect(0, 0, 50, 40)},
      {0, Rect(2, 2, 48, 38)},
      {BorderBit(bLeft) | BorderBit(bTop), Rect(0, 0, 48, 38)},
      {BorderBit(bRight) | BorderBit(bBottom), Rect(2, 2, 50, 40)},
  };
  for (const TShrink& c : shrinks) EXPECT_EQ(ShrinkRectByBorders(Rect(0, 0, 50, 40), 2, c.Sides), c.Expected);

  struct TText {
    const char16_t *A, *B;
    bool CaseSensitive, Equal;
  };
  // The cases pair case-sensitive and case-insensitive comparisons of "Abc" and "aBC", a
  // one-letter difference that no case folding hides, two empty strings, and non-ASCII text
  // compared with itself.
  const TText texts[] = {
      {u"Abc", u"Abc", true, true},   {u"Abc", u"aBC", true, false}, {u"Abc", u"aBC", false, true},
      {u"Abc", u"Abd", false, false}, {u"", u"", true, true},        {u"数据", u"数据", false, true},
  };
  for (const TText& c : texts) EXPECT_EQ(CompareDisplayText(c.A, c.B, c.CaseSensitive), c.Equal);

  // In this runtime no scroll-bar information is reported, and a null control has no container.
  EXPECT_FALSE(ScrollBarInfoAvailable());
  EXPECT_EQ(InnerControlContainer(nullptr), nullptr);
}

TEST_F(cxContainerTest, FillFrameAreaFillsOnlyTheRing) {
  struct TCase {
    const char* Name;
    TRect Outer, Inner;
    Integer Filled;
  };
  // Ring: the outer rect is 10 x 8 = 80 pixels and the inner one 6 x 4 = 24, leaving 56 red. An
  // empty inner rect fills all 80; an inner rect equal to the outer, or an outer rect of zero
  // width, fills nothing.
  const TCase cases[] = {
      {"ring", Rect(2, 2, 12, 10), Rect(4, 4, 10, 8), 80 - 24},
      {"inner empty: all", Rect(2, 2, 12, 10), Rect(0, 0, 0, 0), 80},
      {"equal: nothing", Rect(2, 2, 12, 10), Rect(2, 2, 12, 10), 0},
      {"outer empty: nothing", Rect(5, 5, 5, 9), Rect(0, 0, 0, 0), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImage image(16, 12, clLime);
    FillFrameArea(&image.Canvas, c.Outer, c.Inner, clRed);
    Integer filled = 0;
    // Every red pixel of the 16 x 12 image is counted, so a fill that strays outside the outer
    // rect raises the count and fails the case.
    for (Integer y = 0; y < 12; ++y)
      for (Integer x = 0; x < 16; ++x) filled += image.Is(x, y, clRed) ? 1 : 0;
    EXPECT_EQ(filled, c.Filled);
  }
}

TEST_F(cxContainerTest, ShadowBandsAreDrawnAndClippedOut) {
  TImage image(30, 30, clLime);
  // With r = (2, 2, 20, 16), the right band covers x 20 to 22 from y = 2 + 3 = 5 down to the
  // corner at (22, 18), and the bottom band covers y 16 to 18 from x = 2 + 3 = 5. So (20, 4), (4,
  // 16) and (23, 10) stay lime.
  const TRect r = Rect(2, 2, 20, 16);
  DrawContainerShadow(&image.Canvas, r);
  EXPECT_TRUE(image.Is(20, 5, clBtnShadow));   // right band from top + 3
  EXPECT_TRUE(image.Is(22, 18, clBtnShadow));  // the corner
  EXPECT_TRUE(image.Is(20, 4, clLime));
  EXPECT_TRUE(image.Is(5, 16, clBtnShadow));  // bottom band from left + 3
  EXPECT_TRUE(image.Is(4, 16, clLime));
  EXPECT_TRUE(image.Is(23, 10, clLime));
  // Both bands are out of the clip now.
  image.Canvas.GetBrush()->SetColor(clRed);
  image.Bitmap.Canvas()->FillRect(Rect(0, 0, 30, 30));
  EXPECT_TRUE(image.Is(21, 10, clBtnShadow));
  EXPECT_TRUE(image.Is(10, 17, clBtnShadow));
  EXPECT_TRUE(image.Is(10, 10, clRed));
}

// ---- Style values ------------------------------------------------------------------------

TEST_F(cxContainerTest, ValuesResolveOwnThenControllerThenDefault) {
  TcxStyleController controller(nullptr);
  TcxContainer container(nullptr);
  TcxCustomContainerStyle* style = container.Style();
  // Defaults.
  EXPECT_EQ(style->BorderColor(), clWindowFrame);
  EXPECT_EQ(style->BorderStyle(), cbsUltraFlat);
  EXPECT_EQ(style->Edges(), AllEdges);
  EXPECT_TRUE(style->HotTrack());
  EXPECT_FALSE(style->Shadow());
  EXPECT_TRUE(style->TransparentBorder());
  EXPECT_EQ(style->EffectiveColor(), clWindow);
  EXPECT_EQ(style->TextColor(), style->Font()->Color());
  EXPECT_EQ(style->AssignedValues(), 0u);

  // The controller's style of the same state fills what the style leaves.
  style->SetStyleController(&controller);
  EXPECT_EQ(style->StyleController(), &controller);
  controller.Style()->SetBorderColor(clRed);
  controller.Style()->SetShadow(true);
  controller.StyleFocused()->SetColor(clYellow);
  EXPECT_EQ(style->BorderColor(), clRed);
  EXPECT_TRUE(style->Shadow());
  EXPECT_EQ(container.StyleFocused()->Color(), clYellow);
  EXPECT_EQ(style->EffectiveColor(), clWindow);  // the controller's normal style assigns no colour
  // IsValueAssigned is true when the value is assigned anywhere along the chain, while
  // AssignedValues holds only the style's own bits and so stays 0 here.
  EXPECT_TRUE(style->IsValueAssigned(csvBorderColor));
  EXPECT_TRUE(container.StyleFocused()->IsValueAssigned(csvColor));
  EXPECT_FALSE(style->IsValueAssigned(csvColor));
  EXPECT_EQ(style->AssignedValues(), 0u);

  // Own values win.
  style->SetBorderColor(clBlue);
  container.StyleFocused()->SetColor(clAqua);
  EXPECT_EQ(style->BorderColor(), clBlue);
  EXPECT_EQ(container.StyleFocused()->Color(), clAqua);
  EXPECT_EQ(style->AssignedValues(), StyleValueBit(csvBorderColor));

  // Controllers chain.
  TcxStyleController outer(nullptr);
  // Chain: container style -> controller -> outer. Edges and the disabled text colour, which
  // neither the container nor the first controller assigns, come from the outer controller,
  // including for the disabled state.
  controller.Style()->SetStyleController(&outer);
  outer.Style()->SetEdges(BorderBit(bLeft));
  outer.StyleDisabled()->SetTextColor(clMaroon);
  EXPECT_EQ(style->Edges(), BorderBit(bLeft));
  EXPECT_EQ(container.StyleDisabled()->TextColor(), clMaroon);

  // Clearing the own set brings the controller's values back.
  style->SetAssignedValues(0);
  EXPECT_EQ(style->BorderColor(), clRed);
  EXPECT_FALSE(style->IsValueAssigned(csvTransparentBorder));
}

TEST_F(cxContainerTest, StateStylesDefaultToTheMaster) {
  TcxContainer container(nullptr);
  TcxCustomContainerStyle* normal = container.Style();
  normal->SetBorderColor(clRed);
  normal->SetColor(clYellow);
  normal->SetBorderStyle(cbsSingle);
  normal->SetTextStyle(fsBold);
  // The focused and hot styles read the master's values when they have none of their own; for
  // example, the focused style's border colour is the master's red.
  EXPECT_EQ(container.StyleFocused()->BorderColor(), clRed);
  EXPECT_EQ(container.StyleHot()->Color(), clYellow);
  EXPECT_EQ(container.StyleHot()->TextStyle(), fsBold);
  // The disabled style has defaults of its own.
  EXPECT_EQ(container.StyleDisabled()->BorderColor(), clBtnShadow);
  EXPECT_EQ(container.StyleDisabled()->Color(), clBtnFace);
  EXPECT_EQ(container.StyleDisabled()->TextColor(), clBtnShadow);
  EXPECT_EQ(container.StyleDisabled()->BorderStyle(), cbsSingle);

  // With hot tracking the focused and hot styles raise the frame.
  struct TCase {
    // With hot tracking on, the focused and hot styles raise the frame by one step: none -> flat,
    // single -> thick, flat -> 3D. Thick, 3D, ultra-flat and Office 11 stay as they are, and the
    // disabled style never raises.
    TcxContainerBorderStyle Normal, Raised;
  };
  const TCase raises[] = {{cbsNone, cbsFlat},      {cbsSingle, cbsThick}, {cbsFlat, cbs3D},
                          {cbsThick, cbsThick},    {cbs3D, cbs3D},        {cbsUltraFlat, cbsUltraFlat},
                          {cbsOffice11, cbsOffice11}};
  for (const TCase& c : raises) {
    normal->SetBorderStyle(c.Normal);
    normal->SetHotTrack(true);
    EXPECT_EQ(container.StyleFocused()->BorderStyle(), c.Raised) << c.Normal;
    EXPECT_EQ(container.StyleHot()->BorderStyle(), c.Raised) << c.Normal;
    EXPECT_EQ(container.StyleDisabled()->BorderStyle(), c.Normal);
    // With hot tracking off, the focused style lowers back to the normal style's frame.
    normal->SetHotTrack(false);
    EXPECT_EQ(container.StyleFocused()->BorderStyle(), c.Normal);
  }

  // Master-only values set on a state style go to the master.
  container.StyleHot()->SetShadow(true);
  container.StyleFocused()->SetEdges(BorderBit(bTop));
  EXPECT_TRUE(normal->Shadow());
  EXPECT_EQ(normal->Edges(), BorderBit(bTop));
  EXPECT_EQ(container.StyleHot()->AssignedValues() & StyleValueBit(csvShadow), 0u);
  // The state styles hand out the master's font and look-and-feel objects themselves, so a change
  // through either one is a change to the master.
  EXPECT_EQ(container.StyleFocused()->Font(), normal->Font());
  EXPECT_EQ(container.StyleFocused()->LookAndFeel(), normal->LookAndFeel());
}

TEST_F(cxContainerTest, DefaultBorderStyleFollowsTheLookAndFeelKind) {
  TcxContainer container(nullptr);
  const TcxContainerBorderStyle expected[] = {cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11};
  // The loop uses the kind's value as the index into expected, so it relies on lfFlat to
  // lfOffice11 running 0 to 3 in this order: flat -> cbsFlat, standard -> cbs3D, ultra-flat ->
  // cbsUltraFlat and Office 11 -> cbsOffice11.
  for (Integer kind = lfFlat; kind <= lfOffice11; ++kind) {
    container.Style()->LookAndFeel()->SetKind(static_cast<TcxLookAndFeelKind>(kind));
    EXPECT_EQ(container.Style()->BorderStyle(), expected[kind]) << kind;
  }
  // Through a controller the controller's look-and-feel counts.
  TcxStyleController controller(nullptr);
  // The loop assigned a kind on the container's own look-and-feel, and that would win over the
  // controller's; clearing the assignments lets the controller's kind show through.
  container.Style()->LookAndFeel()->SetAssignedValues(0);
  container.Style()->SetStyleController(&controller);
  controller.Style()->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(container.Style()->BorderStyle(), cbs3D);
  EXPECT_EQ(container.LookAndFeel()->Kind(), lfStandard);
  // Without the controller, the control's look-and-feel no longer reports the controller's
  // standard kind.
  container.Style()->SetStyleController(nullptr);
  EXPECT_NE(container.LookAndFeel()->Kind(), lfStandard);
}

TEST_F(cxContainerTest, DirectStylesAnswerFixedValues) {
  TFont font;
  font.SetStyle(fsItalic);
  // This style answers the font, colours and hot tracking it was given and fixed values for the
  // rest. Its text style comes from the font it holds, here fsItalic.
  TcxContainerStyle direct(nullptr, true);
  direct.SetFont(&font);
  direct.SetColor(clRed);
  direct.SetTextColor(clBlue);
  EXPECT_EQ(direct.Font(), &font);
  EXPECT_EQ(direct.Color(), clRed);
  EXPECT_EQ(direct.TextColor(), clBlue);
  EXPECT_EQ(direct.TextStyle(), fsItalic);
  EXPECT_EQ(direct.BorderColor(), clDefault);
  EXPECT_EQ(direct.Edges(), 0u);
  EXPECT_FALSE(direct.Shadow());
  EXPECT_TRUE(direct.TransparentBorder());
  EXPECT_TRUE(direct.HotTrack());
  EXPECT_EQ(direct.LookAndFeel(), nullptr);
  // With cxContainerStyleValueCount values, every bit is set, so each value counts as assigned and
  // nothing falls through to a controller or a master.
  EXPECT_EQ(direct.AssignedValues(), (1u << cxContainerStyleValueCount) - 1);
  direct.SetHotTrack(false);
  EXPECT_FALSE(direct.HotTrack());
  // A direct style never notifies.
  Integer notices = 0;
  // The handler counts every notice; setting a colour afterwards leaves the count at zero.
  direct.OnChanged = TNotifyEvent(&direct, [&](TObject*) { ++notices; });
  direct.SetColor(clYellow);
  EXPECT_EQ(notices, 0);
}

TEST_F(cxContainerTest, NoticesAndNames) {
  TcxStyleController controller(nullptr);
  TcxCustomContainerStyle* style = controller.Style();
  Integer notices = 0;
  controller.OnStyleChanged = TNotifyEvent(&controller, [&](TObject*) { ++notices; });
  // First assignment of the colour: one notice. Setting the same colour again sends none.
  style->SetColor(clRed);
  EXPECT_EQ(notices, 1);
  style->SetColor(clRed);  // same value, already assigned
  // The text colour's current value comes from the font, so setting it to that value still assigns
  // it for the first time and sends a notice.
  style->SetTextColor(style->TextColor());
  EXPECT_EQ(notices, 2);  // the first assignment of the text colour counts
  // Inside BeginUpdate and EndUpdate, three changes, the font size among them, add up to the
  // single notice sent at EndUpdate, taking the count from 2 to 3.
  style->BeginUpdate();
  style->SetBorderColor(clBlue);
  style->SetShadow(true);
  style->Font()->SetSize(14);
  EXPECT_EQ(notices, 2);
  style->EndUpdate();
  EXPECT_EQ(notices, 3);
  // A change to the style's font marks the font as assigned.
  EXPECT_NE(style->AssignedValues() & StyleValueBit(csvFont), 0u);

  // There are ten values, from index 0, BorderColor, to index 9, TransparentBorder. Index 10 is
  // past the end and throws EListError.
  EXPECT_EQ(style->StyleValueCount(), 10);
  EXPECT_EQ(style->NameOfStyleValue(0), u"BorderColor");
  EXPECT_EQ(style->NameOfStyleValue(9), u"TransparentBorder");
  EXPECT_THROW(style->NameOfStyleValue(10), EListError);
}

TEST_F(cxContainerTest, ControllersThatWouldLoopAreRefused) {
  TcxStyleController a(nullptr), b(nullptr);
  // A controller's style cannot take its own controller.
  a.Style()->SetStyleController(&a);
  EXPECT_EQ(a.Style()->StyleController(), nullptr);
  // b follows a; a cannot then follow b.
  b.Style()->SetStyleController(&a);
  a.Style()->SetStyleController(&b);
  EXPECT_EQ(b.Style()->StyleController(), &a);
  EXPECT_EQ(a.Style()->StyleController(), nullptr);
  // A longer ring is refused too.
  TcxStyleController c(nullptr);
  // The chain is now a -> ... -> c -> b -> a; linking a to c would close a ring of three, so it is
  // refused as well.
  c.Style()->SetStyleController(&b);
  a.Style()->SetStyleController(&c);
  EXPECT_EQ(a.Style()->StyleController(), nullptr);
  // The chain c -> b -> a still carries values, so a border colour set on a's style reaches c's
  // style.
  a.Style()->SetBorderColor(clRed);
  EXPECT_EQ(c.Style()->BorderColor(), clRed);
}

TEST_F(cxContainerTest, ControllerChangesAndDestructionReachTheContainers) {
  auto controller = std::make_unique<TcxStyleController>(nullptr);
  TProbe first(nullptr), second(nullptr);
  first.Style()->SetStyleController(controller.get());
  second.Style()->SetStyleController(controller.get());
  // Each container whose style takes the controller is registered once as a listener.
  EXPECT_EQ(controller->ListenerCount(), 2);
  const Integer before = first.StyleChanges;
  // One change to the controller's style gives one ContainerStyleChanged on each listening
  // container, and both containers take the new colour.
  controller->Style()->SetColor(clYellow);
  EXPECT_EQ(first.StyleChanges, before + 1);
  EXPECT_EQ(first.Color(), clYellow);
  EXPECT_EQ(second.Color(), clYellow);
  // The controller's font name reaches both the style's font and the control's own font.
  controller->Style()->Font()->SetName(u"黑体");
  EXPECT_EQ(first.Style()->Font()->Name(), u"黑体");
  EXPECT_EQ(first.Font()->Name(), u"黑体");
  // A font of its own is kept.
  second.Style()->Font()->SetSize(20);
  controller->Style()->Font()->SetSize(9);
  EXPECT_EQ(second.Style()->Font()->Size(), 20);
  EXPECT_EQ(first.Style()->Font()->Size(), 9);

  // Detaching one container lowers the count to 1. Destroying the controller clears the remaining
  // container's reference, and its colour falls back to the default clWindow.
  second.Style()->SetStyleController(nullptr);
  EXPECT_EQ(controller->ListenerCount(), 1);
  controller.reset();
  EXPECT_EQ(first.Style()->StyleController(), nullptr);
  EXPECT_EQ(first.Style()->EffectiveColor(), clWindow);
  EXPECT_EQ(first.Color(), clWindow);
}

TEST_F(cxContainerTest, AssignCopiesValuesAndRestoreDefaultsClearsThem) {
  TcxStyleController controller(nullptr);
  TcxContainer source(nullptr), target(nullptr);
  source.Style()->SetStyleController(&controller);
  source.Style()->SetBorderStyle(cbsThick);
  source.Style()->SetColor(clAqua);
  source.Style()->SetEdges(BorderBit(bBottom));
  source.Style()->Font()->SetStyle(fsUnderline);
  source.Style()->LookAndFeel()->SetKind(lfOffice11);
  // SetStyle copies the controller link, the own assigned set, the values, the font and the
  // look-and-feel kind, and the control's colour follows.
  target.SetStyle(source.Style());
  EXPECT_EQ(target.Style()->StyleController(), &controller);
  EXPECT_EQ(target.Style()->AssignedValues(), source.Style()->AssignedValues());
  EXPECT_EQ(target.Style()->BorderStyle(), cbsThick);
  EXPECT_EQ(target.Style()->Edges(), BorderBit(bBottom));
  EXPECT_EQ(target.Style()->Font()->Style(), fsUnderline);
  EXPECT_EQ(target.Style()->LookAndFeel()->Kind(), lfOffice11);
  EXPECT_EQ(target.Color(), clAqua);

  // RestoreDefaults clears the own bits of the style and of its look-and-feel, so Edges returns to
  // all four sides and the control takes ParentColor off, ParentFont on and the colour clWindow.
  target.Style()->RestoreDefaults();
  EXPECT_EQ(target.Style()->AssignedValues(), 0u);
  EXPECT_EQ(target.Style()->LookAndFeel()->AssignedValues(), 0u);
  EXPECT_EQ(target.Style()->Edges(), AllEdges);
  EXPECT_FALSE(target.ParentColor());
  EXPECT_TRUE(target.ParentFont());
  EXPECT_EQ(target.Color(), clWindow);

  // A container whose default colour is the button face follows its parent.
  TProbe face(nullptr);
  // With DefaultColorIsButtonFace answering true, RestoreDefaults turns ParentColor on, and the
  // style's colour reads clBtnFace.
  face.ButtonFace = true;
  face.Style()->RestoreDefaults();
  EXPECT_TRUE(face.ParentColor());
  EXPECT_EQ(face.Style()->Color(), clBtnFace);
}

namespace {

// A descendant with style and view-info classes of its own.
class TRedFrameStyle : public TcxContainerStyle {
public:
  KORVANE_CLASS(TRedFrameStyle, TcxContainerStyle)
  using TcxContainerStyle::TcxContainerStyle;
  // Only the master style gets red as its default border colour. State styles fall back to the
  // base default, but, as the test shows, they answer the master's red all the same.
  TColor DefaultBorderColor() const override { return IsMasterStyle() ? clRed : TcxContainerStyle::DefaultBorderColor(); }
};

class TCountingViewInfo : public TcxContainerViewInfo {
public:
  KORVANE_CLASS(TCountingViewInfo, TcxContainerViewInfo)
  Integer Renders = 0;
  // Counts each call, then draws as the base does.
  void Render(TcxCanvas* ACanvas) override {
    ++Renders;
    TcxContainerViewInfo::Render(ACanvas);
  }
};

class TOwnClassesContainer : public TcxContainer {
public:
  // A virtual call made from the base constructor would reach the base StyleClass and
  // ViewInfoClass, so the styles and view info are made again here, once the overrides are in
  // effect.
  explicit TOwnClassesContainer(TComponent* AOwner) : TcxContainer(AOwner) { RecreateStylesAndViewInfo(); }
  TcxContainerStyleClass StyleClass() const override { return TRedFrameStyle::StaticClass(); }
  TcxContainerViewInfoClass ViewInfoClass() const override { return TCountingViewInfo::StaticClass(); }
};

}  // namespace

TEST_F(cxContainerTest, DescendantsChooseTheirStyleAndViewInfoClasses) {
  TOwnClassesContainer c(nullptr);
  c.SetBounds(0, 0, 40, 20);
  EXPECT_TRUE(c.Style()->InheritsFrom(TRedFrameStyle::StaticClass()));
  // The state styles are TcxContainerStyleEx objects whose master is the descendant's own style.
  EXPECT_TRUE(c.StyleHot()->InheritsFrom(TcxContainerStyleEx::StaticClass()));
  EXPECT_EQ(c.StyleHot()->MasterStyle(), c.Style());
  c.Style()->SetBorderStyle(cbsSingle);
  c.Style()->SetTransparentBorder(false);
  auto* info = dynamic_cast<TCountingViewInfo*>(c.ViewInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->BorderColor, clRed);
  EXPECT_EQ(c.StyleFocused()->BorderColor(), clRed);  // state styles take the master's
  TImage image(40, 20, clLime);
  // A single opaque frame drawn in the red default puts red at the left edge, (0, 5).
  info->Render(&image.Canvas);
  EXPECT_EQ(info->Renders, 1);
  EXPECT_TRUE(image.Is(0, 5, clRed));
  // The styles changed after the swap still reach the container.
  c.Style()->SetColor(clYellow);
  EXPECT_EQ(c.Color(), clYellow);
  EXPECT_EQ(c.LookAndFeel()->Master(), c.Style()->LookAndFeel());
}

TEST_F(cxContainerTest, FreedContainersLeaveTheirController) {
  TcxStyleController controller(nullptr);
  {
    TcxContainer c(nullptr);
    c.Style()->SetStyleController(&controller);
    // A state style passes the controller to its master, which is already listening, so the count
    // stays at 1 and the disabled style reports the same controller.
    c.StyleHot()->SetStyleController(&controller);  // goes to the master: listed once
    EXPECT_EQ(controller.ListenerCount(), 1);
    EXPECT_EQ(c.StyleDisabled()->StyleController(), &controller);
  }
  // The container's destruction removes it from the controller's listeners.
  EXPECT_EQ(controller.ListenerCount(), 0);
  controller.Style()->SetColor(clRed);  // nobody stale is told
}

// ---- Geometry ----------------------------------------------------------------------------

TEST_F(cxContainerTest, BorderWidthsAndInnerRectPerStyle) {
  for (TcxContainerBorderStyle s : AllBorderStyles) {
    SCOPED_TRACE(s);
    // Each style gets a fresh 60 x 24 container, so nothing carries over between iterations.
    TLooseContainer c(60, 24);
    c.Container->Style()->SetBorderStyle(s);
    c.Container->Style()->SetTransparentBorder(false);
    TcxContainerViewInfo* info = c.Info();
    // Ultra-flat and Office 11 frames draw as single ones.
    const TcxContainerBorderStyle drawn = s == cbsUltraFlat || s == cbsOffice11 ? cbsSingle : s;
    const Integer w = ContainerBorderWidth(s);
    EXPECT_EQ(info->BorderStyle, drawn);
    EXPECT_EQ(info->BorderWidth, w);
    // With an opaque border, the client rect is the bounds moved in by the width w, for example
    // (2, 2, 58, 22) for thick.
    EXPECT_EQ(info->ClientRect, Rect(w, w, 60 - w, 24 - w));
    EXPECT_EQ(c.Container->ContentBounds(), info->ClientRect);
    EXPECT_EQ(c.Container->TrackingRect(), Rect(0, 0, 60, 24));
    EXPECT_EQ(c.Container->GetWindowRegionRect(), Rect(0, 0, 60, 24));
    // A transparent border keeps two pixels whatever the frame.
    c.Container->Style()->SetTransparentBorder(true);
    info = c.Info();
    EXPECT_EQ(info->ClientRect, Rect(2, 2, 58, 22));
    EXPECT_EQ(c.Container->TrackingRect(), Rect(2 - w, 2 - w, 58 + w, 22 + w));
    EXPECT_EQ(c.Container->GetWindowRegionRect(), Rect(2 - w, 2 - w, 58 + w, 22 + w));
  }
}

TEST_F(cxContainerTest, EdgesAndShadowShapeTheMargins) {
  TLooseContainer c(60, 24);
  TcxCustomContainerStyle* style = c.Container->Style();
  style->SetBorderStyle(cbsThick);
  style->SetTransparentBorder(false);
  style->SetEdges(BorderBit(bLeft) | BorderBit(bBottom));
  TcxContainerViewInfo* info = c.Info();
  // The thick frame on the left and bottom only: left moves to 2 and bottom to 24 - 2 = 22, while
  // top and right stay at 0 and 60.
  EXPECT_EQ(info->ClientRect, Rect(2, 0, 60, 22));
  EXPECT_EQ(info->Edges, BorderBit(bLeft) | BorderBit(bBottom));
  // The region: the frame on the sides with edges only.
  EXPECT_EQ(c.Container->GetWindowRegionRect(), Rect(0, 0, 60, 24));

  style->SetEdges(AllEdges);
  style->SetShadow(true);
  info = c.Info();
  EXPECT_TRUE(info->Shadow);
  // The shadow takes 3 more pixels on the right and bottom: right = 60 - 2 - 3 = 55 and bottom =
  // 24 - 2 - 3 = 19, hence the margins (2, 2, 5, 5). The tracking rect and the region cover the
  // frame only, (0, 0, 57, 21).
  EXPECT_EQ(info->ClientRect, Rect(2, 2, 55, 19));
  EXPECT_EQ(c.Container->ContentMargins(), Rect(2, 2, 5, 5));
  EXPECT_EQ(c.Container->TrackingRect(), Rect(0, 0, 57, 21));
  EXPECT_EQ(c.Container->GetWindowRegionRect(), Rect(0, 0, 57, 21));
}

// ---- A container on a form ---------------------------------------------------------------

TEST_F(cxContainerTest, WindowRegionIncludesTheShadow) {
  TFormFixture f;
  f.Container->Style()->SetBorderStyle(cbsSingle);
  f.Container->Style()->SetTransparentBorder(false);
  f.Container->Style()->SetShadow(true);
  // Single and opaque on 120 x 30: the frame rect is (0, 0, 117, 27) and the shadow copy (3, 3,
  // 120, 30). (119, 29) lies in the copy, while (118, 1) lies right of the frame and above the
  // copy.
  HRGN region = f.Container->CurrentWindowRegion();
  ASSERT_NE(region, nullptr);
  // Frame rect (0, 0, 117, 27) plus the same moved by (3, 3).
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 119, 29));
  EXPECT_FALSE(PtInRegion(region, 118, 1));
  EXPECT_FALSE(PtInRegion(region, 1, 28));
  EXPECT_EQ(f.Container->ViewInfo()->ClientRect, Rect(1, 1, 116, 26));
  // The transparent border leaves the outer pixel out.
  f.Container->Style()->SetShadow(false);
  f.Container->Style()->SetTransparentBorder(true);
  // With the transparent border and no shadow, the box is the bounds moved in by 2 and out by the
  // single width 1: (1, 1, 119, 29).
  region = f.Container->CurrentWindowRegion();
  ASSERT_NE(region, nullptr);
  TRect box;
  GetRgnBox(region, box);
  EXPECT_EQ(box, Rect(1, 1, 119, 29));

  // A container styled before it has a window gets its region with the window.
  auto* late = new TcxContainer(f.Form);
  late->Style()->SetBorderStyle(cbsThick);
  late->Style()->SetShadow(true);
  late->SetBounds(10, 80, 60, 30);
  late->SetParent(f.Form);
  late->HandleNeeded();
  ASSERT_NE(late->CurrentWindowRegion(), nullptr);
  GetRgnBox(late->CurrentWindowRegion(), box);
  EXPECT_EQ(box, Rect(0, 0, 60, 30));
  EXPECT_FALSE(PtInRegion(late->CurrentWindowRegion(), 59, 0));
}

// A rectangle given to the region update is cut out of the region; the
// next plain update puts it back.
TEST_F(cxContainerTest, WindowRegionLeavesOutAnExcludedRect) {
  TFormFixture f;
  f.Container->Style()->SetBorderStyle(cbsSingle);
  f.Container->Style()->SetTransparentBorder(false);
  f.Container->Style()->SetShadow(true);
  // The cut takes x 100 to 119 out of both the frame and the shadow. (99, 26) stays in the frame,
  // and (50, 29) stays in the bottom shadow band, left of the cut.
  const TRect cut = Rect(100, 0, 120, 30);  // the right end, shadow included
  f.Container->UpdateContainerWindowRegion(&cut);
  HRGN region = f.Container->CurrentWindowRegion();
  ASSERT_NE(region, nullptr);
  const struct {
    TPoint P;
    bool Inside;
  } points[] = {{{0, 0}, true}, {{99, 26}, true}, {{100, 0}, false}, {{116, 10}, false}, {{119, 29}, false},
                {{50, 29}, true}};
  for (const auto& p : points) EXPECT_EQ(PtInRegion(region, p.P.X, p.P.Y), p.Inside) << p.P.X << "," << p.P.Y;
  // A plain update builds the region without the cut, so (116, 10) and (119, 29) are back in.
  f.Container->UpdateWindowRegion();
  region = f.Container->CurrentWindowRegion();
  EXPECT_TRUE(PtInRegion(region, 116, 10));
  EXPECT_TRUE(PtInRegion(region, 119, 29));
}

TEST_F(cxContainerTest, InnerControlIsPlacedColouredAndForgottenWhenFreed) {
  TFormFixture f;
  auto* inner = new TInner(f.Form);
  inner->SetParent(f.Container);
  f.Container->Style()->SetTransparentBorder(false);
  f.Container->Style()->SetBorderStyle(cbsThick);
  f.Container->Style()->SetColor(clYellow);
  f.Container->Style()->SetTextColor(clRed);
  // Thick and opaque: the inner control is placed on the client rect (2, 2, 118, 28) and takes the
  // style's colour and text colour.
  f.Container->SetInnerControl(inner);
  EXPECT_EQ(inner->BoundsRect(), Rect(2, 2, 118, 28));
  EXPECT_EQ(inner->Color(), clYellow);
  EXPECT_EQ(inner->Font()->Color(), clRed);
  // A resize to 80 x 40 moves the inner control to (2, 2, 78, 38).
  f.Container->SetBounds(20, 20, 80, 40);
  EXPECT_EQ(inner->BoundsRect(), Rect(2, 2, 78, 38));
  f.Container->StyleDisabled()->SetColor(clSilver);
  // Disabled, the inner control takes the disabled style's colour.
  f.Container->SetEnabled(false);
  EXPECT_EQ(inner->Color(), clSilver);
  EXPECT_EQ(InnerControlContainer(f.Container), f.Container);
  EXPECT_EQ(InnerControlContainer(inner), nullptr);
  // Freeing the inner control clears the container's reference to it, so later enabling does not
  // reach the freed control.
  inner->Free();
  EXPECT_EQ(f.Container->InnerControl(), nullptr);
  f.Container->SetEnabled(true);  // no stale pointer is touched
}

TEST_F(cxContainerTest, FocusAndEnablingChooseTheActiveStyle) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  EXPECT_EQ(f.State(), csNormal);
  EXPECT_EQ(c->GetActiveStyle(), c->Style());
  // The focus sets csActive and picks the focused style; HotState reads 2 while focused, 1 after
  // the focus leaves and 0 once HotTrack is off.
  c->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(f.State(), csActive);
  EXPECT_EQ(c->GetActiveStyle(), c->StyleFocused());
  EXPECT_EQ(c->ViewInfo()->HotState, 2);
  f.Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal);
  EXPECT_EQ(c->ViewInfo()->HotState, 1);
  // Disabled, the container uses the disabled style, whose default background is clBtnFace.
  c->SetEnabled(false);
  EXPECT_EQ(f.State(), csDisabled);
  EXPECT_EQ(c->GetActiveStyle(), c->StyleDisabled());
  EXPECT_EQ(c->ViewInfo()->BackgroundColor, clBtnFace);
  c->SetEnabled(true);
  EXPECT_EQ(f.State(), csNormal);
  c->Style()->SetHotTrack(false);
  EXPECT_EQ(c->ViewInfo()->HotState, 0);
}

TEST_F(cxContainerTest, FocusGoesToTheInnerControl) {
  TFormFixture f;
  auto* inner = new TInner(f.Form);
  inner->SetParent(f.Container);
  f.Container->SetInnerControl(inner);
  // Focusing the container puts the focus in its inner control, and the container still reports
  // Focused and csActive.
  f.Container->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(inner->Focused());
  EXPECT_TRUE(f.Container->Focused());
  EXPECT_EQ(f.State(), csActive);
  // Keys sent to the container reach the inner window.
  std::vector<Word> keys;
  inner->OnKeyDown = TKeyEvent(&f, [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); });
  // The key goes to the container's handle and comes out in the inner control's OnKeyDown.
  SendMessage(f.Container->Handle(), WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(keys, std::vector<Word>{'A'});
  // A click on the frame leaves the focus in the inner control.
  TestClick(f.Container->Handle(), {2, 2});
  Application->ProcessMessages();
  EXPECT_TRUE(inner->Focused());
  // The inner control's focus changes reach the container.
  f.Other->SetFocus();
  Application->ProcessMessages();
  // Only the csActive bit is checked, so a hot bit left by the cursor does not matter.
  EXPECT_EQ(f.State() & csActive, 0u);
  EXPECT_FALSE(f.Container->Focused());
  // Focus from elsewhere passes on to the inner control.
  SendMessage(f.Container->Handle(), WM_SETFOCUS, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(inner->Focused());
  // The cursor is copied.
  f.Container->SetCursor(crHandPoint);
  EXPECT_EQ(inner->Cursor(), crHandPoint);
  // Replaced, the inner control gets its own window procedure back.
  const Integer seen = f.Container->InnerMessages;
  EXPECT_GT(seen, 0);
  f.Container->SetInnerControl(nullptr);
  inner->Perform(CM_TEXTCHANGED);
  EXPECT_EQ(f.Container->InnerMessages, seen);
}

// ---- Dragging ----------------------------------------------------------------------------

// An inner control with drag images of its own that counts the cancelled
// drags it hears of.
class TDragInner : public TInner {
public:
  // The drag images are 8 x 6 and filled red; the TcxDragImageList is owned by this control, so it
  // is freed with it.
  explicit TDragInner(TComponent* AOwner) : TInner(AOwner), Images(new TcxDragImageList(this)) {
    cxBuildDragImages(Images, TSize{8, 6}, [](TcxCanvas* C, const TRect& R) {
      C->SetBrushColor(clRed);
      C->Canvas()->FillRect(R);
    });
  }
  TImageList* GetDragImages() override { return Images; }
  // Counts each cancelled drag the control is told of, without calling the base.
  void DragCanceled() override { ++Cancels; }
  TcxDragImageList* Images;
  Integer Cancels = 0;
};

// A container dragged automatically, with a TDragInner inside its thick
// frame; Other accepts drops.
struct TDragFixture : TFormFixture {
  TDragFixture() {
    // The opaque thick frame keeps the frame pixels (0 to 1) clear of the inner control, which
    // starts at (2, 2), so a press at (1, 1) lands on the container.
    Container->Style()->SetTransparentBorder(false);
    Container->Style()->SetBorderStyle(cbsThick);
    Inner = new TDragInner(Form);
    Inner->SetParent(Container);
    Container->SetInnerControl(Inner);
    Container->SetDragMode(dmAutomatic);
    // Other accepts every drag over it, which makes it the drop target.
    Other->OnDragOver = TDragOverEvent(this, [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) {
      Accept = true;
    });
    // The focus starts in the inner control, since focusing the container passes it there; the Esc
    // case relies on this.
    Container->SetFocus();
    Application->ProcessMessages();
  }
  // Cancelling any drag still running keeps a failed case from leaving the drag for the next one.
  ~TDragFixture() { CancelDrag(); }
  // The user presses on the frame and moves past the drag threshold: the
  // container's drag begins.
  TcxDragControlObject* StartDrag() {
    // The real cursor goes to the press point so that code reading the cursor position agrees with
    // the messages.
    MoveTo(Container, {1, 1});
    // The move the drag detection takes, queued while the press is handled.
    Container->OnMouseDown = TMouseEvent(this, [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      // Posted rather than sent, the move waits in the queue until the drag detection reads
      // messages after the press. (40, 15) is 39 pixels from the press, past the drag threshold.
      PostMessage(Container->Handle(), WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({40, 15}));
    });
    TestMousePress(Container->Handle(), {1, 1});
    // The handler is cleared so that later presses post no more moves.
    Container->OnMouseDown = nullptr;
    // The result is null if no drag began or if the drag object is of another type.
    return dynamic_cast<TcxDragControlObject*>(CurrentDragObject());
  }
  // A point of AControl in the container's coordinates.
  TPoint Over(TControl* AControl, TPoint P) const {
    // Mouse messages go to the container's handle, so points over other controls must be given in
    // the container's coordinates.
    return Container->ScreenToClient(AControl->ClientToScreen(P));
  }
  TDragInner* Inner;
};

// The container is dragged with its inner control's images; without an inner
// control it has its own (none here).
TEST_F(cxContainerTest, TheContainerIsDraggedWithItsInnerControlsImages) {
  TDragFixture f;
  // While the container has an inner control, it hands out the inner control's drag images.
  EXPECT_EQ(f.Container->GetDragImages(), f.Inner->Images);
  TcxDragControlObject* drag = f.StartDrag();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->Control(), f.Container);
  EXPECT_EQ(drag->DragImages(), f.Inner->Images);
  HWND h = f.Container->Handle();
  // The move to (60, 15) makes the drag window of the inner control's images visible.
  TestMouseMove(h, {60, 15});
  ASSERT_NE(f.Inner->Images->DragWindow(), nullptr);
  EXPECT_TRUE(f.Inner->Images->DragWindow()->Visible());
  // Releasing over Other drops there, which ends the drag and stops the images.
  TestMouseRelease(h, f.Over(f.Other, {5, 5}));
  EXPECT_EQ(CurrentDragObject(), nullptr);
  EXPECT_FALSE(f.Inner->Images->Dragging());
  f.Container->SetInnerControl(nullptr);
  EXPECT_EQ(f.Container->GetDragImages(), nullptr);
}

// A drag of the container that ends without a drop is passed on to the inner
// control; a drop is not.
TEST_F(cxContainerTest, ACancelledDragOfTheContainerReachesTheInnerControl) {
  enum TEnd { eEsc, eReleaseOnNothing, eDrop };
  const struct {
    const char* Name;
    TEnd End;
    Integer Cancels;
  } cases[] = {
      {"Esc", eEsc, 1},
      {"released over the bare form", eReleaseOnNothing, 1},
      {"dropped on a control that accepts it", eDrop, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDragFixture f;
    ASSERT_NE(f.StartDrag(), nullptr);
    HWND h = f.Container->Handle();
    // Both the Esc case and the release case end over (250, 200) on the form, where no control
    // accepts the drag; the drop case ends over Other.
    const TPoint end = c.End == eDrop ? f.Over(f.Other, {5, 5}) : f.Over(f.Form, {250, 200});
    TestMouseMove(h, end);
    if (c.End == eEsc) {
      // Esc goes to the focused control, so the inner control must hold the focus for the key to
      // cancel the drag.
      ASSERT_TRUE(f.Inner->Focused());
      TestKey(VK_ESCAPE);
      EXPECT_EQ(CurrentDragObject(), nullptr);
    }
    TestMouseRelease(h, end);
    EXPECT_EQ(CurrentDragObject(), nullptr);
    // A cancelled drag, whether by Esc or by a release over nothing, reaches the inner control
    // once; a drop does not reach it.
    EXPECT_EQ(f.Inner->Cancels, c.Cancels);
  }
}

TEST_F(cxContainerTest, AlignedChildrenFillTheClientRect) {
  TFormFixture f;
  f.Container->Style()->SetTransparentBorder(false);
  // 3D and opaque, width 2: on 100 x 40 the client rect is (2, 2, 98, 38), and an alClient child
  // fills exactly that rect.
  f.Container->Style()->SetBorderStyle(cbs3D);
  auto* child = new TInner(f.Form);
  child->SetParent(f.Container);
  child->SetAlign(alClient);
  f.Container->SetBounds(20, 20, 100, 40);
  EXPECT_EQ(f.Container->ViewInfo()->ClientRect, Rect(2, 2, 98, 38));
  EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 98, 38));
}

TEST_F(cxContainerTest, HotTrackingFollowsTheMouse) {
  TFormFixture f;
  // The test clock controls the time the tracking timer sees, so Advance can make it fire on
  // demand.
  TTestClock clock;
  TcxContainer* c = f.Container;
  c->Style()->SetTransparentBorder(false);
  c->StyleHot()->SetColor(clAqua);
  TestMouseMove(c->Handle(), {50, 10});
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal | csHotTrack);
  EXPECT_EQ(c->GetActiveStyle(), c->StyleHot());
  EXPECT_EQ(c->ViewInfo()->BackgroundColor, clAqua);
  EXPECT_EQ(c->ViewInfo()->HotState, 2);
  // The ultra-flat frame lights up while hot.
  EXPECT_EQ(c->ViewInfo()->BorderColor, clHighlight);

  // Leaving: the tracking timer notices once the cursor is out.
  f.MoveTo(f.Form, {250, 200});
  clock.Advance(20);
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal);
  EXPECT_EQ(c->ViewInfo()->BorderColor, clBtnShadow);

  // A held button or key stops hot tracking; so does HotTrack off.
  TestMouseMove(c->Handle(), {50, 10}, tkShift);
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal);
  c->Style()->SetHotTrack(false);
  TestMouseMove(c->Handle(), {52, 10});
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal);
  c->Style()->SetHotTrack(true);
  TestMouseMove(c->Handle(), {54, 10});
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal | csHotTrack);
  // Leaving through the window system's notice.
  TestMouseMove(f.Form->Handle(), {250, 200});
  Application->ProcessMessages();
  EXPECT_EQ(f.State(), csNormal);
}

// A hidden container under the resting cursor is not hot and does not watch
// the mouse when its state is worked out again; shown, it is hot again.
TEST_F(cxContainerTest, AHiddenContainerUnderTheCursorIsNotHot) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  f.MoveTo(c, {50, 10});
  // MouseTrackingCount shows whether the container starts watching the mouse: a hidden container
  // adds nothing, and a shown one adds one.
  const Integer watching = MouseTrackingCount();
  c->SetVisible(false);
  // Without a point, RefreshContainer reads the cursor, which rests over the container at (50,
  // 10).
  c->RefreshContainer();
  EXPECT_EQ(f.State(), csNormal);
  EXPECT_EQ(MouseTrackingCount(), watching);
  c->SetVisible(true);
  c->RefreshContainer();
  EXPECT_EQ(f.State(), csNormal | csHotTrack);
  EXPECT_EQ(MouseTrackingCount(), watching + 1);
}

// A hot style with a narrower frame than the one the point was tested with
// has its state worked out again with its own frame: the outer pixels the
// thick frame's tracking rect reaches but the frameless one does not are
// not hot, and a move over them does not flip the frame back and forth.
TEST_F(cxContainerTest, ANarrowerHotFrameIsTestedAgainWithItsOwnTrackingRect) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  // Thick for normal and none for hot, with the default transparent border: the thick frame's
  // tracking rect is (0, 0, 120, 30) and the frameless one's is (2, 2, 118, 28).
  c->Style()->SetBorderStyle(cbsThick);
  c->StyleHot()->SetBorderStyle(cbsNone);
  const struct {
    TPoint P;
    TcxContainerState State;
    Integer FrameWidth;
  } steps[] = {
      {{0, 10}, csNormal, 2},               // reached only by the thick frame's rect
      {{5, 10}, csNormal | csHotTrack, 0},  // inside the frameless rect too
      {{1, 10}, csNormal, 2},
      {{1, 12}, csNormal, 2},  // the same again: no flip
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.P.X) + ", " + std::to_string(s.P.Y));
    TestMouseMove(c->Handle(), s.P);
    Application->ProcessMessages();
    EXPECT_EQ(f.State(), s.State);
    EXPECT_EQ(c->ViewInfo()->BorderWidth, s.FrameWidth);
  }
}

TEST_F(cxContainerTest, ColourAndFontOfTheControlAndTheNormalStyleFollowEachOther) {
  TFormFixture f;
  TProbe* c = f.Container;
  // The style's colour and the control's colour follow each other both ways; SetColor on the
  // control assigns the style's colour bit.
  c->Style()->SetColor(clYellow);
  EXPECT_EQ(c->Color(), clYellow);
  c->SetColor(clAqua);
  EXPECT_EQ(c->Style()->Color(), clAqua);
  EXPECT_NE(c->Style()->AssignedValues() & StyleValueBit(csvColor), 0u);
  EXPECT_EQ(c->ViewInfo()->BackgroundColor, clAqua);

  TFont font;
  font.SetName(u"宋体");
  font.SetSize(12);
  // SetFont copies the font into the style's font but does not mark the font as assigned.
  c->SetFont(&font);
  EXPECT_EQ(c->Style()->Font()->Name(), u"宋体");
  EXPECT_EQ(c->Style()->AssignedValues() & StyleValueBit(csvFont), 0u);

  // ParentColor on: the style follows the parent.
  c->SetParentColor(true);
  EXPECT_EQ(c->Color(), f.Form->Color());
  f.Form->SetColor(clTeal);
  EXPECT_EQ(c->Color(), clTeal);
  EXPECT_EQ(c->Style()->AssignedValues() & StyleValueBit(csvColor), 0u);
  EXPECT_EQ(c->ViewInfo()->BackgroundColor, clTeal);
}

TEST_F(cxContainerTest, TabMovesOnAndContextRequestsObeyTheLock) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  // With dkTab the container handles Tab itself and moves the focus on, here to Other, whose tab
  // order is 1.
  c->SetKeys(dkTab);  // the container itself hears Tab
  f.Other->SetTabOrder(1);
  c->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(c->Focused());
  TestKey(VK_TAB);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Other->Focused());

  Integer requests = 0;
  c->OnContextPopup = TContextPopupEvent(&f, [&](TObject*, TPoint, bool& Handled) {
    ++requests;
    Handled = true;
  });
  const TPoint inside = c->ClientToScreen(TPoint{30, 10});
  // While locked, WM_CONTEXTMENU does not raise OnContextPopup.
  c->LockContextPopup();
  SendMessage(c->Handle(), WM_CONTEXTMENU, 0, PointToLParam(inside));
  EXPECT_EQ(requests, 0);
  c->UnlockContextPopup();
  SendMessage(c->Handle(), WM_CONTEXTMENU, 0, PointToLParam(inside));
  // The point (-1, -1) is the keyboard-invoked form of WM_CONTEXTMENU; it raises the request as a
  // point inside does, so two requests follow the unlock.
  SendMessage(c->Handle(), WM_CONTEXTMENU, 0, PointToLParam(TPoint{-1, -1}));
  EXPECT_EQ(requests, 2);
}

TEST_F(cxContainerTest, TheFocusedInnerControlStandsInTheContainersPlace) {
  // Other, then the container with its inner control, in tab order. The
  // inner control hears Tab itself, so the form's own walk moves the focus.
  struct TCase {
    const char* Name;
    bool KeepsOwnTabOrder;
    bool InnerFocused;
    bool Backward;
    bool ContainerInList;  // in the adjusted list
    bool LandsOnOther;
  };
  const TCase cases[] = {
      {"Shift+Tab from the inner control leaves the container", false, true, true, false, true},
      {"Tab from the inner control", false, true, false, false, true},
      {"Tab from Other enters the container", false, false, false, true, false},
      {"a container that keeps its own order stays listed", true, true, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormFixture f;
    auto* inner = new TInner(f.Form);
    inner->SetParent(f.Container);
    f.Container->SetInnerControl(inner);
    f.Container->OwnTabOrder = c.KeepsOwnTabOrder;
    f.Container->SetTabStop(true);
    // Other comes first in the tab order, so when the container is not listed, the inner control
    // is at index 1.
    f.Other->SetTabOrder(0);
    (c.InnerFocused ? static_cast<TWinControl*>(inner) : f.Other)->SetFocus();
    Application->ProcessMessages();

    std::vector<TWinControl*> list;
    cxGetTabOrderList(f.Form, list);
    const bool listed = std::find(list.begin(), list.end(), f.Container) != list.end();
    EXPECT_EQ(listed, c.ContainerInList);
    // Whatever the case, the inner control appears in the list exactly once.
    EXPECT_EQ(std::count(list.begin(), list.end(), inner), 1);
    if (!listed) {
      EXPECT_EQ(list.at(1), inner);  // right after Other
    }

    // Shift is added for the backward cases. With only Other and the inner control in the ring,
    // either direction from the inner control lands on Other.
    TestKey(VK_TAB, u"\t", c.Backward ? Cardinal(tkShift) : 0u);
    Application->ProcessMessages();
    EXPECT_EQ(f.Other->Focused(), c.LandsOnOther);
    // Exactly one of the two ends up focused: the inner control whenever the focus does not land
    // on Other.
    EXPECT_EQ(inner->Focused(), !c.LandsOnOther);
  }
}

TEST_F(cxContainerTest, CursorOutsideTheClientRectIsTheArrow) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  c->Style()->SetTransparentBorder(false);
  c->Style()->SetBorderStyle(cbsThick);
  // Thick and opaque: (1, 10) is on the frame and (30, 10) is in the client rect.
  c->SetCursor(crIBeam);
  auto cursorAt = [&](TPoint p) {
    f.MoveTo(c, p);
    // WM_SETCURSOR with HTCLIENT lets the container pick the cursor for the point the real cursor
    // was moved to; GetCursor then reads the result.
    SendMessage(c->Handle(), WM_SETCURSOR, c->Handle(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return CursorId(GetCursor());
  };
  EXPECT_EQ(cursorAt({1, 10}), IDC_ARROW);
  EXPECT_EQ(cursorAt({30, 10}), IDC_IBEAM);
}

// ---- Painting ----------------------------------------------------------------------------

TEST_F(cxContainerTest, EachBorderStyleIsPainted) {
  struct TCase {
    TcxContainerBorderStyle Style;
    // Pixels along the middle row from the left (x = 0, 1, 2) and at the right (x = 39, 38).
    TColor L0, L1, L2, R0, R1;
  };
  const TColor fill = clWindow;
  // Each row gives the middle row's outer and inner pixels on both sides. Flat, for example, is
  // clBtnShadow then clBtnFace on the left and clBtnHighlight then clBtnFace on the right;
  // ultra-flat and Office 11 draw as single frames in clBtnShadow.
  const TCase cases[] = {
      {cbsNone, fill, fill, fill, fill, fill},
      {cbsSingle, clWindowFrame, fill, fill, clWindowFrame, fill},
      {cbsThick, clWindowFrame, clWindowFrame, fill, clWindowFrame, clWindowFrame},
      {cbsFlat, clBtnShadow, clBtnFace, fill, clBtnHighlight, clBtnFace},
      {cbs3D, clBtnShadow, cl3DDkShadow, fill, clBtnHighlight, cl3DLight},
      {cbsUltraFlat, clBtnShadow, fill, fill, clBtnShadow, fill},
      {cbsOffice11, clBtnShadow, fill, fill, clBtnShadow, fill},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    TLooseContainer lc(40, 20);
    lc.Container->Style()->SetBorderStyle(c.Style);
    lc.Container->Style()->SetTransparentBorder(false);
    TImage image(40, 20, clLime);
    lc.Info()->Render(&image.Canvas);
    EXPECT_TRUE(image.Is(0, 10, c.L0));
    EXPECT_TRUE(image.Is(1, 10, c.L1));
    EXPECT_TRUE(image.Is(2, 10, c.L2));
    EXPECT_TRUE(image.Is(39, 10, c.R0));
    EXPECT_TRUE(image.Is(38, 10, c.R1));
    // The middle of the 40 x 20 image must show the fill whatever the frame.
    EXPECT_TRUE(image.Is(20, 10, fill));
  }
}

TEST_F(cxContainerTest, LitFramesOfUltraFlatAndOffice11) {
  struct TCase {
    TcxContainerBorderStyle Style;
    TColor Lit;
  };
  const TCase cases[] = {{cbsUltraFlat, clHighlight}, {cbsOffice11, Office11Color(o11Highlight)}};
  for (const TCase& c : cases) {
    // Each case gets its own form, so the focus from one case does not carry into the next.
    TFormFixture f;
    f.Container->Style()->SetBorderStyle(c.Style);
    f.Container->Style()->SetTransparentBorder(false);
    f.Container->SetFocus();
    Application->ProcessMessages();
    // Focused, each style lights its frame in its own colour and stays one pixel wide, since both
    // are drawn as single frames.
    EXPECT_EQ(f.Container->ViewInfo()->BorderColor, c.Lit);
    EXPECT_EQ(f.Container->ViewInfo()->BorderWidth, 1);
  }
}

TEST_F(cxContainerTest, FocusedSingleFrameWithHotTrackIsTwoPixelsOnScreen) {
  TFormFixture f;
  TcxContainer* c = f.Container;
  c->Style()->SetBorderStyle(cbsSingle);
  c->Style()->SetTransparentBorder(false);
  c->Style()->SetBorderColor(clRed);
  c->SetFocus();
  Application->ProcessMessages();
  c->Repaint();
  // Single with hot tracking raises to thick while focused, per the raise table above.
  EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsThick);
  TBitmap* buffer = GetWindowBuffer(c->Handle());
  ASSERT_NE(buffer, nullptr);
  TPoint origin = c->ClientOrigin();
  TRect windowRect;
  GetWindowRect(c->Handle(), windowRect);
  // The window buffer includes the non-client area, so client points are shifted by the client
  // origin's offset from the window rect.
  const Integer dx = origin.X - windowRect.Left, dy = origin.Y - windowRect.Top;
  auto at = [&](Integer x, Integer y) { return buffer->PixelColor(x + dx, y + dy); };
  EXPECT_EQ(at(0, 15), RGBOf(clRed));
  EXPECT_EQ(at(1, 15), RGBOf(clRed));
  EXPECT_EQ(at(2, 15), RGBOf(clWindow));
  EXPECT_EQ(at(119, 15), RGBOf(clRed));
  EXPECT_EQ(at(118, 15), RGBOf(clRed));
  // Unfocused: one pixel.
  f.Other->SetFocus();
  Application->ProcessMessages();
  c->Repaint();
  buffer = GetWindowBuffer(c->Handle());
  // Unfocused, the frame is single again: only x = 0 is red, and x = 1 shows the fill.
  EXPECT_EQ(buffer->PixelColor(1 + dx, 15 + dy), RGBOf(clWindow));
  EXPECT_EQ(buffer->PixelColor(0 + dx, 15 + dy), RGBOf(clRed));
}

TEST_F(cxContainerTest, ShadowAndPartialEdgesArePainted) {
  TLooseContainer lc(40, 20);
  TcxCustomContainerStyle* style = lc.Container->Style();
  style->SetBorderStyle(cbsSingle);
  style->SetTransparentBorder(false);
  style->SetShadow(true);
  TImage image(40, 20, clLime);
  lc.Info()->Render(&image.Canvas);
  // Frame (0, 0, 37, 17), shadow to its right and below.
  EXPECT_TRUE(image.Is(36, 10, clWindowFrame));
  EXPECT_TRUE(image.Is(37, 10, clBtnShadow));
  EXPECT_TRUE(image.Is(39, 10, clBtnShadow));
  EXPECT_TRUE(image.Is(37, 1, clLime));  // the shadow starts 3 below the top
  // The bottom band at y = 17 starts 3 to the right of the frame's left, so (10, 17) is shadow and
  // (1, 17) stays lime.
  EXPECT_TRUE(image.Is(10, 17, clBtnShadow));
  EXPECT_TRUE(image.Is(1, 17, clLime));

  // Without the right and top edges: no frame there, the fill reaches the side.
  style->SetShadow(false);
  style->SetEdges(BorderBit(bLeft) | BorderBit(bBottom));
  TImage edges(40, 20, clLime);
  lc.Info()->Render(&edges.Canvas);
  // Only the left column and the bottom row (y = 19) are framed; the fill reaches x = 39 and y =
  // 0.
  EXPECT_TRUE(edges.Is(0, 10, clWindowFrame));
  EXPECT_TRUE(edges.Is(20, 19, clWindowFrame));
  EXPECT_TRUE(edges.Is(39, 10, clWindow));
  EXPECT_TRUE(edges.Is(20, 0, clWindow));
}

// ---- Native look -------------------------------------------------------------------------

namespace {

// Hands back a fixed non-null handle for any window and class.
HTHEME NativeOpen(HWND, const Char*) { return 77; }
HRESULT NativeClose(HTHEME) { return S_OK; }
bool NativeActive() { return true; }
// Answers one property for state 4 only and another for every state; any other request fails with
// E_FAIL and leaves AColor untouched.
HRESULT NativeColor(HTHEME, Integer, Integer AState, Integer AProp, TColor* AColor) {
  if (AProp == 3802 && AState == 4) *AColor = RGB(1, 2, 3);
  else if (AProp == 3801) *AColor = RGB(9, 99, 199);
  else return E_FAIL;
  return S_OK;
}
// Reports the content as the bounds moved in by one pixel on each side: for 40 x 20, (1, 1, 39,
// 19).
HRESULT NativeContent(HTHEME, HDC, Integer, Integer, const TRect* ABounds, TRect* AContent) {
  *AContent = *ABounds;
  InflateRect(*AContent, -1, -1);
  return S_OK;
}

}  // namespace

TEST_F(cxContainerTest, NativeLookTakesColoursFromTheTheme) {
  // The library maps each procedure name to the test's function; it is moved into the theme
  // service and released there.
  auto library = std::make_unique<TqzThemeLibrary>();
  library->AddProc("OpenThemeData", &NativeOpen);
  library->AddProc("CloseThemeData", &NativeClose);
  library->AddProc("IsThemeActive", &NativeActive);
  library->AddProc("GetThemeColor", &NativeColor);
  library->AddProc("GetThemeBackgroundContentRect", &NativeContent);
  // The theme manager is shut down before the library is replaced and brought up again afterwards;
  // at the end, both are shut down again.
  qzThemeManagerFinalize();
  qzUxThemeInitialize(5, 1, std::move(library));
  qzThemeManagerInitialize();
  {
    // The braces free the container before the theme manager and library are shut down.
    TLooseContainer lc(40, 20);
    TcxCustomContainerStyle* style = lc.Container->Style();
    style->LookAndFeel()->SetNativeStyle(true);
    style->SetBorderStyle(cbsSingle);
    style->SetShadow(true);
    TcxContainerViewInfo* info = lc.Info();
    EXPECT_TRUE(info->NativeStyle);
    // In the native look the shadow is not used even though the style asks for it.
    EXPECT_FALSE(info->Shadow);
    EXPECT_EQ(info->ClientRect, Rect(2, 2, 38, 18));
    EXPECT_EQ(info->ThemeClass, thcEdit);
    EXPECT_EQ(info->ThemeState, 1);
    TImage image(40, 20, clLime);
    info->Render(&image.Canvas);
    // The frame's pixel takes the theme colour answered for every state, and the next column is
    // the window fill.
    EXPECT_TRUE(image.Is(0, 10, RGB(9, 99, 199)));
    EXPECT_TRUE(image.Is(1, 10, clWindow));
    // Disabled: the theme's fill colour.
    lc.Container->SetEnabled(false);
    info = lc.Info();
    // Disabled gives theme state 4, the one state for which NativeColor answers the fill colour.
    EXPECT_EQ(info->ThemeState, 4);
    EXPECT_EQ(info->BackgroundColor, RGB(1, 2, 3));
    // Without a frame the whole bounds are filled.
    style->SetBorderStyle(cbsNone);
    style->SetTransparentBorder(false);
    info = lc.Info();
    // With no frame and an opaque border, the client rect is the whole 40 x 20, and the theme's
    // disabled colour reaches the corner (0, 0).
    EXPECT_EQ(info->ClientRect, Rect(0, 0, 40, 20));
    TImage none(40, 20, clLime);
    info->Render(&none.Canvas);
    EXPECT_TRUE(none.Is(0, 0, RGB(1, 2, 3)));
  }
  qzThemeManagerFinalize();
  qzUxThemeFinalize();
}

// ---- Gallery -----------------------------------------------------------------------------

namespace {

// A container that counts as focused without a window.
class TFocusedContainer : public TcxContainer {
public:
  explicit TFocusedContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  bool FakeFocus = false;
  // FakeFocus lets the focused look be computed for a container that never has a window, and so
  // never has the real focus.
  bool Focused() const override { return FakeFocus || TcxContainer::Focused(); }
};

}  // namespace

TEST_F(cxContainerTest, Gallery) {
  // Rows: the border styles; columns: normal, focused, hot, disabled, with shadow.
  const Integer cellW = 70, cellH = 26, columns = 5;
  // Five columns of 70 and seven rows of 26 with a 5-pixel margin on each side: 360 x 192.
  TImage gallery(columns * cellW + 10, 7 * cellH + 10, clBtnFace);
  for (TcxContainerBorderStyle s : AllBorderStyles) {
    // Each column's pixels are kept for the pairwise comparison after the row is done.
    std::vector<Cardinal> cells[columns];
    for (Integer column = 0; column < columns; ++column) {
      TFocusedContainer c(nullptr);
      c.SetBounds(0, 0, 60, 20);
      c.Style()->SetBorderStyle(s);
      c.Style()->SetTransparentBorder(false);
      c.StyleHot()->SetColor(RGB(255, 240, 200));
      c.StyleFocused()->SetColor(RGB(230, 240, 255));
      if (column == 1) c.FakeFocus = true;
      if (column == 3) c.SetEnabled(false);
      if (column == 4) c.Style()->SetShadow(true);
      // Only the hot column refreshes at a point inside with true; every other column refreshes at
      // a point outside, so it is not hot.
      if (column == 2) c.RefreshContainer(TPoint{10, 10}, 0, 0, true);
      else c.RefreshContainer(TPoint{-100, -100}, 0, 0, false);
      TImage cell(60, 20, clBtnFace);
      c.ViewInfo()->Render(&cell.Canvas);
      // Cell (column, style) is copied to (5 + column * 70, 5 + style * 26).
      gallery.Bitmap.Canvas()->Draw(5 + column * cellW, 5 + s * cellH, &cell.Bitmap);
      cells[column] = cell.Bitmap.Pixels32();
      // On a colour no style uses, the painted part shows.
      TImage probe(60, 20, clFuchsia);
      c.ViewInfo()->Render(&probe.Canvas);
      EXPECT_LT(probe.Count(Rect(0, 0, 60, 20), clFuchsia), 60 * 20 / 2) << "border " << s << ", column " << column;
    }
    // Every state looks different from every other.
    for (Integer a = 0; a < columns; ++a)
      for (Integer b = a + 1; b < columns; ++b)
        EXPECT_NE(cells[a], cells[b]) << "border " << s << ": columns " << a << " and " << b << " look the same";
  }
  // The picture is saved under a fixed name.
  SavePicture(gallery.Bitmap, "cxContainer_gallery");
}

TEST_F(cxContainerTest, GalleryOnAForm) {
  TFormFixture f;
  // The fixture's own container is freed so that the form shows only the seven below.
  f.Container->Free();
  TcxContainer* containers[7] = {};
  for (TcxContainerBorderStyle s : AllBorderStyles) {
    auto* c = new TcxContainer(f.Form);
    // The layout uses two columns 150 apart (s % 2) and rows 36 apart (s / 2), so the seven
    // containers take four rows.
    c->SetBounds(10 + (s % 2) * 150, 10 + (s / 2) * 36, 130, 26);
    c->Style()->SetBorderStyle(s);
    c->Style()->SetShadow(s == cbsSingle);
    c->SetParent(f.Form);
    containers[s] = c;
  }
  containers[cbsOffice11]->SetFocus();
  Application->ProcessMessages();
  TBitmap picture(f.Form->ClientWidth(), f.Form->ClientHeight(), pf32bit);
  // PaintTo draws the form and its children into the 32-bit bitmap, so the pixels checked are the
  // ones the form itself paints.
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  // The transparent border shows the form around each frame.
  const TPoint corner = containers[cbsUltraFlat]->BoundsRect().TopLeft();
  // The ultra-flat container keeps its default transparent border: the outer pixel shows the
  // form's clBtnFace, the next one the clBtnShadow frame and the one after that the clWindow fill.
  EXPECT_EQ(picture.PixelColor(corner.X, corner.Y + 5), RGBOf(clBtnFace));
  EXPECT_EQ(picture.PixelColor(corner.X + 1, corner.Y + 5), RGBOf(clBtnShadow));
  EXPECT_EQ(picture.PixelColor(corner.X + 2, corner.Y + 5), RGBOf(clWindow));
  SavePicture(picture, "cxContainer_form", 2);
}
