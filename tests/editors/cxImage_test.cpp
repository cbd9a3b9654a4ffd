// The image editor: the picture value (header, short and damaged bytes),
// round trips through BMP and JPEG, proportional fitting and scrolling with
// zero sizes, the clipboard, load and save through the dialog service, the
// context menu's states, and a picture of the editor showing a picture.
#include "editors/cxImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../platform/gui/guitestutil.h"
#include "../platform/gui/recordingdialogs.h"

#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"

namespace {

// Four coloured quarters, so that position and scaling errors show.
std::unique_ptr<TBitmap> MakeQuarters(Integer W, Integer H) {
  // The quarters are filled in the order red, lime, blue, yellow, reading left to right and then
  // top to bottom. For a 40x30 bitmap that gives red (0,0)-(20,15), lime (20,0)-(40,15), blue
  // (0,15)-(20,30) and yellow (20,15)-(40,30); later tests sample points inside these rectangles.
  auto bitmap = std::make_unique<TBitmap>(W, H, pf24bit);
  const TColor colours[4] = {clRed, clLime, clBlue, clYellow};
  for (Integer q = 0; q < 4; ++q) {
    bitmap->Canvas()->Brush()->SetColor(colours[q]);
    // The multiplication comes before the division, so for q = 3 with W = 40 and H = 30 the corner
    // is x = 40 / 2 = 20 and y = 30 / 2 = 15.
    const Integer x = (q % 2) * W / 2, y = (q / 2) * H / 2;
    bitmap->Canvas()->FillRect(TRect{x, y, x + W / 2, y + H / 2});
  }
  return bitmap;
}

RawByteString BitmapBytes(Integer W, Integer H) {
  TPicture picture;
  picture.SetGraphic(MakeQuarters(W, H).get());
  // The picture is saved with no leading header; the test at the start of cxImageValue checks this
  // through the "BM" signature.
  return SavePictureToString(&picture);
}

RawByteString WithHeader(const RawByteString& Bytes, size_t Length) {
  // These four fixed bytes are followed by a four-byte length, which together form the header that
  // LoadPictureFromValue recognises only when the length matches the data that follows.
  RawByteString header{'\x01', '\x00', '\x00', '\x01'};
  // The length is written least significant byte first. A length of 0x0102 becomes the bytes 02 01
  // 00 00, and any bits above 32 are dropped.
  for (int i = 0; i < 4; ++i) header += static_cast<char>((Length >> (8 * i)) & 0xFF);
  return header + Bytes;
}

// Compares the blue, green and red bytes one at a time. For example, 0x00FF00 and 0x00F000 differ
// by 15 in the middle byte, so they count as near for any tolerance of 15 or more. The byte above
// bit 24 is never looked at.
bool Near(TColor A, TColor B, Integer Tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<Integer>((A >> shift) & 0xFF) - static_cast<Integer>((B >> shift) & 0xFF)) > Tolerance)
      return false;
  return true;
}

TEST(cxImageValue, HeaderShortAndEmptyValues) {
  const RawByteString bmp = BitmapBytes(8, 6);
  // "BM" is the standard BMP file signature, so this confirms that the bytes start with the bitmap
  // itself and not with the header that WithHeader adds.
  ASSERT_EQ(bmp.substr(0, 2), "BM");  // written without a header
  struct TCase {
    const char* Name;
    Variant Value;
    Integer Width;  // 0: empty picture
  };
  // Each row gives the value that is loaded and the width expected afterwards. A width of 0 means
  // the load must leave the picture empty rather than throw an error.
  const TCase cases[] = {
      {"plain bytes", VarFromRawByteString(bmp), 8},
      {"header with the right length", VarFromRawByteString(WithHeader(bmp, bmp.size())), 8},
      {"header with a wrong length is read from byte 0", VarFromRawByteString(WithHeader(bmp, bmp.size() + 1)), 0},
      {"header alone", VarFromRawByteString(WithHeader("", 0)), 0},
      {"seven bytes", VarFromRawByteString(bmp.substr(0, 7)), 0},
      {"empty string", VarFromRawByteString(""), 0},
      {"null", Null(), 0},
      {"not a string", Variant(42), 0},
      {"damaged bytes", VarFromRawByteString(bmp.substr(0, 40)), 0},
      {"noise", VarFromRawByteString(RawByteString(300, '\x5A')), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicture picture;
    // Starting from a non-empty 3x3 picture shows that every failed load clears the old graphic
    // instead of leaving it in place.
    picture.SetGraphic(MakeQuarters(3, 3).get());  // something to replace or clear
    LoadPictureFromValue(&picture, TBitmap::StaticClass(), c.Value);
    EXPECT_EQ(picture.Width(), c.Width);
    // A graphic that exists but is empty counts the same as having no graphic at all. Only a
    // non-zero expected width requires a real picture.
    EXPECT_EQ(picture.Graphic() != nullptr && !picture.Graphic()->Empty(), c.Width != 0);
  }
  TPicture empty;
  // Both an empty TPicture and a TPicture that holds an empty bitmap must save as the empty
  // string.
  EXPECT_EQ(SavePictureToString(&empty), "");
  empty.SetGraphic(std::make_unique<TBitmap>().get());
  EXPECT_EQ(SavePictureToString(&empty), "");
}

TEST(cxImageValue, RoundTripsThroughBmpAndJpeg) {
  const std::unique_ptr<TBitmap> source = MakeQuarters(40, 30);
  TJPEGImage jpeg;
  // The JPEG is encoded from the same quarters, so both pictures can be checked against the pixels
  // of the source bitmap.
  jpeg.Assign(source.get());
  TPicture bmpPicture, jpegPicture;
  bmpPicture.SetGraphic(source.get());
  jpegPicture.SetGraphic(&jpeg);
  struct TCase {
    const char* Name;
    TPicture* Picture;
    TGraphicClass Kind;
    Integer Tolerance;
  };
  // A tolerance of 0 means the bitmap must come back exactly. JPEG compression is lossy, so each
  // colour byte may drift by up to 40.
  const TCase cases[] = {
      {"bitmap", &bmpPicture, TBitmap::StaticClass(), 0},
      {"bitmap, no class given", &bmpPicture, nullptr, 0},
      {"JPEG", &jpegPicture, TJPEGImage::StaticClass(), 40},
      {"JPEG in a bitmap editor is still shown", &jpegPicture, TBitmap::StaticClass(), 40},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Variant value = VarFromRawByteString(SavePictureToString(c.Picture));
    TPicture loaded;
    LoadPictureFromValue(&loaded, c.Kind, value);
    ASSERT_EQ(loaded.Width(), 40);
    ASSERT_EQ(loaded.Height(), 30);
    TBitmap pixels;
    // Assigning to a TBitmap gives a single way to read pixels whatever kind of graphic was
    // loaded.
    pixels.Assign(loaded.Graphic());
    // The sample points lie in the middle of each quarter, well away from the edges at x = 20 and
    // y = 15 where JPEG blurs neighbouring colours together.
    for (const TPoint p : {TPoint{5, 5}, TPoint{35, 5}, TPoint{5, 25}, TPoint{35, 25}})
      EXPECT_TRUE(Near(pixels.PixelColor(p.X, p.Y), source->PixelColor(p.X, p.Y), c.Tolerance))
          << p.X << "," << p.Y;
    // Saved again, the bytes read the same (nothing is added on the way).
    EXPECT_EQ(SavePictureToString(&loaded), value.AsRawByteString());
  }
}

TEST(cxImageGeometry, FitAndScrollWithZeroSizes) {
  struct TFit {
    TRect Rect;
    Integer W, H;
    TRect Expected;
  };
  // Each row gives the expected result as a rectangle anchored at the top-left corner of Rect. For
  // a 100x50 area and a 10x10 picture the scale is min(100/10, 50/10) = 5, which gives 50x50 at
  // (10,10,60,60).
  const TFit fits[] = {
      {{10, 10, 110, 60}, 20, 10, {10, 10, 110, 60}},  // same ratio
      {{10, 10, 110, 60}, 10, 10, {10, 10, 60, 60}},   // taller picture: full height
      {{0, 0, 100, 100}, 40, 10, {0, 0, 100, 25}},     // wider picture: full width
      {{0, 0, 100, 100}, 0, 10, {0, 0, 100, 100}},     // zero width: unchanged
      {{0, 0, 100, 100}, 10, 0, {0, 0, 100, 100}},     // zero height: unchanged
      {{0, 0, 100, 0}, 10, 10, {0, 0, 100, 0}},        // empty rectangle
      {{5, 5, 5, 50}, 10, 10, {5, 5, 5, 50}},
  };
  // Whenever the picture or the rectangle has a zero side, the rectangle is returned unchanged.
  for (const TFit& f : fits) EXPECT_EQ(FitRectProportionally(f.Rect, f.W, f.H), f.Expected);

  struct TScroll {
    Integer Position, Range, Page, Expected;
  };
  // Every row matches clamping Position into 0..max(0, Range - Page). For example, 150 with Range
  // 200 and Page 100 becomes 100, and a negative Page of -3 widens the limit to 13, so a position
  // of 5 stays at 5.
  const TScroll scrolls[] = {
      {50, 200, 100, 50}, {150, 200, 100, 100}, {-8, 200, 100, 0},
      {10, 50, 100, 0},  // the page holds the whole picture
      {10, 0, 0, 0},     {10, 0, 100, 0},     {5, 10, -3, 5},
  };
  for (const TScroll& s : scrolls)
    EXPECT_EQ(ClampImageScrollPosition(s.Position, s.Range, s.Page), s.Expected)
        << s.Position << " " << s.Range << " " << s.Page;
}

TEST(cxImageProperties, GraphicClassByNameAndAssign) {
  // The name lookup ignores case, and it rejects TPicture, which is a container for graphics and
  // not a graphic class itself.
  EXPECT_EQ(FindGraphicClassByName(u"tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(FindGraphicClassByName(u"TPicture"), nullptr);
  TcxImageProperties properties(nullptr);
  // A new properties object defaults to TBitmap, and that default is not marked as stored.
  EXPECT_EQ(properties.GraphicClass(), TBitmap::StaticClass());
  EXPECT_FALSE(properties.IsGraphicClassNameStored());
  properties.SetGraphicClassName(u"TIcon");
  // The unknown name is ignored, so the earlier TIcon setting survives.
  properties.SetGraphicClassName(u"TNothing");  // unknown: no change
  EXPECT_EQ(properties.GraphicClass(), TIcon::StaticClass());
  properties.SetCaption(u"(none)");
  properties.PopupMenuLayout()->SetMenuItems(cxPopupMenuItem(pmiCustom));
  TcxImageProperties copy(nullptr);
  // Assign carries over the class name, the menu layout and the caption; the three checks that
  // follow show each of them on the copy.
  copy.Assign(&properties);
  EXPECT_EQ(copy.GraphicClassName(), u"TIcon");
  EXPECT_EQ(copy.PopupMenuLayout()->MenuItems(), cxPopupMenuItem(pmiCustom));
  // Any non-null value is displayed as the caption, while Null is displayed as empty text.
  EXPECT_EQ(copy.GetDisplayTextOfValue(VarFromRawByteString("x")), u"(none)");
  EXPECT_EQ(copy.GetDisplayTextOfValue(Null()), u"");
  copy.SetGraphicClassName(u"");
  // With an empty class name, the second argument chooses between falling back to TBitmap and
  // returning no class at all.
  EXPECT_EQ(copy.GetGraphicClass(-1, true), TBitmap::StaticClass());
  EXPECT_EQ(copy.GetGraphicClass(-1, false), nullptr);
  // The stored flag of an empty name: True with no class; reading True
  // clears the class, False leaves it.
  EXPECT_TRUE(copy.IsGraphicClassNameEmpty());
  EXPECT_FALSE(properties.IsGraphicClassNameEmpty());
  // Setting the flag to false leaves the class alone; only setting it to true clears both the
  // class and its name.
  properties.SetIsGraphicClassNameEmpty(false);
  EXPECT_EQ(properties.GraphicClass(), TIcon::StaticClass());
  properties.SetIsGraphicClassNameEmpty(true);
  EXPECT_EQ(properties.GraphicClass(), nullptr);
  EXPECT_EQ(properties.GraphicClassName(), u"");
}

// ---- The editor on a form ----------------------------------------------------------------

// Message boxes are written down; a file dialog answers ChosenFile.
class TFakeDialogs : public TRecordingDialogs {
public:
  // Records the filter of every open or save request in order, so tests can check which filter was
  // offered.
  std::vector<String> Filters;
  String ChosenFile;  // "": the user cancels
  TFileDialogResult OpenFile(HWND, const TFileDialogRequest& R) override { return Answer(R); }
  TFileDialogResult SaveFile(HWND, const TFileDialogRequest& R) override { return Answer(R); }

private:
  // Open and save requests both come here. An empty ChosenFile is reported as a cancelled dialog
  // with no file names.
  TFileDialogResult Answer(const TFileDialogRequest& R) {
    Filters.push_back(R.Filter);
    TFileDialogResult result;
    result.Accepted = !ChosenFile.empty();
    if (result.Accepted) result.FileNames.push_back(ChosenFile);
    return result;
  }
};

// Counts the calls to StoreValue instead of storing anything, so tests can tell exactly when the
// editor posts its value.
class TStoringBinding : public TcxEditDataBinding {
  KORVANE_CLASS(TStoringBinding, TcxEditDataBinding)
  using TcxEditDataBinding::TcxEditDataBinding;
  void StoreValue() override { ++Stores; }
  Integer Stores = 0;
};

class TTestImage : public TcxImage {
  KORVANE_CLASS(TTestImage, TcxImage)
  using TcxImage::TcxImage;
  // This override makes every TTestImage create a TStoringBinding, which is what makes the cast in
  // Binding valid.
  TcxEditDataBindingClass GetDataBindingClass() const override { return TStoringBinding::StaticClass(); }
  TStoringBinding* Binding() { return static_cast<TStoringBinding*>(DataBinding()); }
  // Menus are recorded, not shown.
  bool ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) override {
    // The menu and its screen point are recorded, and true is returned as if the menu had been
    // shown.
    Menus.push_back({AMenu, TPoint{X, Y}});
    return true;
  }
  std::vector<std::pair<TComponent*, TPoint>> Menus;
};

struct TImageFixture : TTestForm {
  TImageFixture() : TTestForm(360, 220) {
    // The fake dialogs are installed before any editor is placed, and the previous service is kept
    // so it can be put back.
    OldDialogs = SetDialogService(&Dialogs);
    Image = Place<TTestImage>(10, 10, 160, 120);
    // The second editor is there only as a focus target, so Leave can take focus away from Image.
    Other = Place<TTestImage>(200, 10, 100, 40);
    ShowForm(Image);
  }
  ~TImageFixture() {
    // The form is freed while the fake dialogs are still installed. The clipboard is then cleared
    // so that one test's picture cannot be pasted in the next test.
    FreeForm();
    SetDialogService(OldDialogs);
    Clipboard()->Clear();
  }
  void Leave() { Focus(Other); }
  TFakeDialogs Dialogs;
  TDialogService* OldDialogs = nullptr;

  TTestImage* Image;
  TTestImage* Other;
};

TEST(cxImageEditor, UnreadableBytesKeepTheStoredValueUntilTheUserChangesIt) {
  TImageFixture f;
  // Sixty bytes of a 20x20 bitmap cannot be read as a picture, yet the value must be kept byte for
  // byte.
  const Variant damaged = VarFromRawByteString(BitmapBytes(20, 20).substr(0, 60));
  f.Image->SetEditValue(damaged);
  EXPECT_EQ(f.Image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(f.Image->EditValue().AsRawByteString(), damaged.AsRawByteString());
  f.Leave();
  // Leaving the editor without a user change does not post the value, so the damaged bytes are not
  // overwritten by an empty picture.
  EXPECT_EQ(f.Image->Binding()->Stores, 0);
  EXPECT_EQ(f.Image->EditValue().AsRawByteString(), damaged.AsRawByteString());

  // A picture pasted by the user replaces it, and is posted on leaving.
  Clipboard()->Assign(MakeQuarters(12, 8).get());
  f.Image->SetFocus();
  Application->ProcessMessages();
  // Shift+Insert pastes the 12x8 bitmap from the clipboard, which counts as a user change.
  TestKey(VK_INSERT, u"", tkShift);
  Application->ProcessMessages();
  EXPECT_TRUE(f.Image->IsModified());
  TPicture reread;
  LoadPictureFromValue(&reread, TBitmap::StaticClass(), f.Image->EditValue());
  EXPECT_EQ(reread.Width(), 12);
  f.Leave();
  // Only now, after a real edit, does leaving the editor store the value, exactly once.
  EXPECT_EQ(f.Image->Binding()->Stores, 1);
}

TEST(cxImageEditor, ClipboardKeysAndMenuCommands) {
  TImageFixture f;
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(30, 20)));
  struct TStep {
    const char* Name;
    Word Key;
    Char Character;  // 0: Key with Modifiers
    Cardinal Modifiers;
    Integer Width;  // of the editor's picture afterwards (0: empty)
    Integer ClipboardWidth;
  };
  // The steps run in order on the same editor, so each row depends on the state the previous row
  // left. Characters 24 and 22 are the control codes that Ctrl+X and Ctrl+V produce, since X and V
  // are the 24th and 22nd letters.
  const TStep steps[] = {
      {"Ctrl+Insert copies", VK_INSERT, 0, tkCtrl, 30, 30},
      {"Shift+Delete cuts", VK_DELETE, 0, tkShift, 0, 30},
      {"Shift+Insert pastes", VK_INSERT, 0, tkShift, 30, 30},
      {"Ctrl+X cuts", 'X', 24, tkCtrl, 0, 30},
      {"Ctrl+V pastes", 'V', 22, tkCtrl, 30, 30},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.Character)
      TestKey(s.Key, String(1, s.Character), s.Modifiers);
    else
      TestKey(s.Key, u"", s.Modifiers);
    Application->ProcessMessages();
    EXPECT_EQ(f.Image->Picture()->Width(), s.Width);
    TBitmap onClipboard;
    Clipboard()->AssignTo(&onClipboard);
    EXPECT_EQ(onClipboard.Width(), s.ClipboardWidth);
    // An empty picture must always come back as a Null edit value rather than an empty string.
    EXPECT_EQ(VarIsNull(f.Image->EditValue()), s.Width == 0);
  }
  // Delete from the menu; read-only refuses paste.
  TMenuItem* items = f.Image->ContextMenu()->Items();
  // Entry 3 is Delete, following the order in the enabled string of
  // MenuStatesFollowPictureClassAndLayout.
  items->Items(3)->Click();
  EXPECT_EQ(f.Image->Picture()->Graphic(), nullptr);
  f.Image->Properties()->SetReadOnly(true);
  // The clipboard still holds the 30-wide picture, so the empty editor afterwards shows that the
  // read-only setting blocked the paste.
  TestKey(VK_INSERT, u"", tkShift);
  Application->ProcessMessages();
  EXPECT_EQ(f.Image->Picture()->Graphic(), nullptr);
}

TEST(cxImageEditor, ImmediatePostStoresAUserChangeAtOnce) {
  TImageFixture f;
  f.Image->Properties()->SetImmediatePost(true);
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(30, 20)));
  // A value set by the program is not posted, even with ImmediatePost on.
  EXPECT_EQ(f.Image->Binding()->Stores, 0);  // the program's value is not the user's change
  TestKey(VK_DELETE, u"", tkShift);
  Application->ProcessMessages();
  EXPECT_EQ(f.Image->Binding()->Stores, 1);
  EXPECT_TRUE(VarIsNull(f.Image->EditValue()));
  // Posting straight away leaves nothing pending, so the editor no longer reports a modification.
  EXPECT_FALSE(f.Image->IsModified());
}

TEST(cxImageEditor, GraphicTransparencyAppliesToEveryNewPicture) {
  TImageFixture f;
  const Variant value = VarFromRawByteString(BitmapBytes(10, 10));
  struct TCase {
    TcxImageTransparency Transparency;
    bool Transparent;
  };
  // The same editor is reused for all three settings. Each SetEditValue creates a new picture that
  // must take on the current setting.
  for (const TCase c : {TCase{gtDefault, false}, TCase{gtTransparent, true}, TCase{gtOpaque, false}}) {
    SCOPED_TRACE(c.Transparency);
    f.Image->ImageProperties()->SetGraphicTransparency(c.Transparency);
    f.Image->SetEditValue(value);
    EXPECT_EQ(f.Image->Picture()->Graphic()->Transparent(), c.Transparent);
    // A cell without an editor applies the same rule to its own picture.
    TcxImageViewInfo info;
    // Like the editor, the view data builds its own picture from Value, and it must apply the same
    // transparency rule.
    std::unique_ptr<TcxCustomEditViewData> data(f.Image->ImageProperties()->CreateViewData(nullptr, true));
    static_cast<TcxImageViewData*>(data.get())->Value = value;
    TcxScreenCanvas canvas;
    data->ComputeViewInfo(&canvas, TRect{0, 0, 50, 50}, TPoint{-1, -1}, cxmbNone, 0, &info, false);
    ASSERT_NE(info.Picture, nullptr);
    EXPECT_EQ(info.Picture->Graphic()->Transparent(), c.Transparent);
  }
}

TEST(cxImageEditor, EscGoesBackToThePictureItHadOnEntering) {
  TImageFixture f;
  const Variant original = VarFromRawByteString(BitmapBytes(30, 20));
  f.Image->SetEditValue(original);
  TestKey(VK_DELETE, u"", tkShift);
  Application->ProcessMessages();
  ASSERT_EQ(f.Image->Picture()->Graphic(), nullptr);
  // Escape restores both the picture and the exact bytes that were there when the value was set,
  // and clears the modified flag.
  TestKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(f.Image->Picture()->Width(), 30);
  EXPECT_EQ(f.Image->EditValue().AsRawByteString(), original.AsRawByteString());
  EXPECT_FALSE(f.Image->IsModified());
}

TEST(cxImageViewData, SizeOfACellWithoutAnEditor) {
  TcxImageProperties properties(nullptr);
  TcxScreenCanvas canvas;
  struct TCase {
    const char* Name;
    bool Stretch;
    const char16_t* Caption;
    Variant Value;
    Integer Width;  // limit (-1: none)
    TSize Expected;
  };
  const Variant picture = VarFromRawByteString(BitmapBytes(40, 30));
  // Null gives zero width and the default cell height. A width limit of 100 with stretching gives
  // 100x75, because the 40x30 picture is scaled by 2.5 in both directions. Unreadable bytes give
  // 0x0, which differs from the Null case.
  const TCase cases[] = {
      {"null", false, u"", Null(), -1, {0, cxImageDefaultCellHeight}},
      {"picture", false, u"", picture, 100, {40, 30}},
      {"stretched to the width", true, u"", picture, 100, {100, 75}},
      {"stretched without a width", true, u"", picture, -1, {40, 30}},
      {"unreadable bytes stretched", true, u"", VarFromRawByteString("12345678"), 100, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    properties.SetStretch(c.Stretch);
    properties.SetCaption(c.Caption);
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(nullptr, true));
    ASSERT_NE(data, nullptr);
    TcxEditSizeProperties limits;
    limits.Width = c.Width;
    EXPECT_EQ(data->CalcContentExtent(&canvas, c.Value, limits), c.Expected);
  }
  properties.SetCaption(u"(none)");
  std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(nullptr, true));
  // With a caption set, an empty cell is sized to the caption's text on this canvas.
  EXPECT_EQ(data->CalcContentExtent(&canvas, Null(), TcxEditSizeProperties{}), canvas.GetTextSize(u"(none)"));
}

TEST(cxImageEditor, ContextMenuByMouseAndKey) {
  TImageFixture f;
  // The form owns this menu, so it is freed together with the form.
  TPopupMenu* own = new TPopupMenu(f.Form);
  struct TCase {
    const char* Name;
    TcxPopupMenuItems Items;
    bool OwnMenu;
    bool ByKey;
    Integer Shown;  // 0 none, 1 the editor's menu, 2 the control's own menu
    TPoint At;      // client point
  };
  // "At" is the client point where the menu should appear. A click is always made at (30,40),
  // while the menu key places the menu at (10,10).
  const TCase cases[] = {
      {"right click", cxDefaultPopupMenuItems, false, false, 1, {30, 40}},
      {"menu key", cxDefaultPopupMenuItems, false, true, 1, {10, 10}},
      {"no entries: nothing of ours", 0, false, false, 0, {}},
      {"the control's own menu first", cxDefaultPopupMenuItems, true, false, 2, {30, 40}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Image->Menus.clear();
    f.Image->ImageProperties()->PopupMenuLayout()->SetMenuItems(c.Items);
    f.Image->SetPopupMenu(c.OwnMenu ? own : nullptr);
    if (c.ByKey)
      f.Image->Perform(WM_CONTEXTMENU, f.Image->Handle(), MAKELPARAM(-1, -1));
    else
      TestClick(f.Image->Handle(), {30, 40}, tbRight);
    Application->ProcessMessages();
    // An empty item set means nothing is shown, and the control's own PopupMenu is used in
    // preference to the editor's menu.
    ASSERT_EQ(f.Image->Menus.size(), c.Shown ? 1u : 0u);
    if (!c.Shown) continue;
    EXPECT_EQ(f.Image->Menus[0].first, c.Shown == 1 ? static_cast<TComponent*>(f.Image->ContextMenu()) : own);
    EXPECT_EQ(f.Image->Menus[0].second, f.Image->ClientToScreen(c.At));
  }
}

// Without a recording double: the right click opens the editor's own menu
// on the screen, for the editor.
TEST(cxImageEditor, ContextMenuOpensOnTheScreen) {
  TImageFixture f;
  // A plain TcxImage is used here, so ShowPopupMenu is not overridden and the real menu opens.
  auto* image = f.Place<TcxImage>(10, 140, 100, 60);
  image->ImageProperties()->PopupMenuLayout()->SetMenuItems(cxDefaultPopupMenuItems);
  std::vector<TMenuItem*> listed;
  // The queued step runs inside the menu's modal loop. It lists the open menu's entries and then
  // closes the menu so the click can return.
  TestQueueModalStep([&] {
    listed = MenuWindowItems(OpenMenuWindow());
    CloseMenus();
  });
  TestClick(image->Handle(), {30, 20}, tbRight);
  Application->ProcessMessages();
  // Removes any queued step that did not run, so it cannot affect a later test.
  TestClearModalSteps();
  ASSERT_FALSE(listed.empty());
  // The first listed entry's parent is the editor's context menu, and the menu records the editor
  // as the component it was opened for.
  EXPECT_EQ(listed.front()->Parent(), image->ContextMenu()->Items());
  EXPECT_EQ(image->ContextMenu()->PopupComponent(), image);
}

TEST(cxImageEditor, MenuStatesFollowPictureClassAndLayout) {
  TImageFixture f;
  Clipboard()->Assign(MakeQuarters(4, 4).get());
  struct TCase {
    const char* Name;
    const char16_t* GraphicClass;
    bool HasPicture;
    bool ReadOnly;
    TcxPopupMenuItems Items;
    // Characters follow menu indices 0, 1, 2, 3, 5 and 6 in that order; indices 4 and 7 are not
    // checked for being enabled.
    const char* Enabled;  // cut copy paste delete load save
    const char* Visible;  // nine entries
  };
  // In "empty", paste is enabled because the clipboard holds a 4x4 bitmap, and load is enabled as
  // well. In "read-only", only copy and save remain. In "custom only", only the last two of the
  // nine entries are visible.
  const TCase cases[] = {
      {"bitmap", u"TBitmap", true, false, cxDefaultPopupMenuItems, "111111", "111111100"},
      {"empty", u"TBitmap", false, false, cxDefaultPopupMenuItems, "001010", "111111100"},
      {"read-only", u"TBitmap", true, true, cxDefaultPopupMenuItems, "010001", "111111100"},
      {"icon: no cut, copy or paste", u"TIcon", true, false, cxDefaultPopupMenuItems, "000111", "111111100"},
      {"custom only", u"TBitmap", true, false, cxPopupMenuItem(pmiCustom), "111111", "000000011"},
      {"copy and save", u"TBitmap", true, false,
       static_cast<TcxPopupMenuItems>(cxPopupMenuItem(pmiCopy) | cxPopupMenuItem(pmiSave)), "111111", "010010100"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomImageProperties* properties = f.Image->ImageProperties();
    properties->SetReadOnly(false);
    // The class is reset to TBitmap first so the value always loads as a bitmap. The case's class
    // is applied afterwards, which means the icon case holds a bitmap under a TIcon class.
    properties->SetGraphicClassName(u"TBitmap");
    f.Image->SetEditValue(c.HasPicture ? VarFromRawByteString(BitmapBytes(10, 10)) : Null());
    properties->SetGraphicClassName(c.GraphicClass);
    properties->SetReadOnly(c.ReadOnly);
    properties->PopupMenuLayout()->SetMenuItems(c.Items);
    f.Image->PrepareMenu();
    std::string enabled, visible;
    TMenuItem* items = f.Image->ContextMenu()->Items();
    // Enabled states are checked even for hidden entries; "custom only" shows all six enabled.
    for (Integer i : {0, 1, 2, 3, 5, 6}) enabled += items->Items(i)->Enabled() ? '1' : '0';
    for (Integer i = 0; i < 9; ++i) visible += items->Items(i)->Visible() ? '1' : '0';
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(visible, c.Visible);
  }
  f.Image->ImageProperties()->SetGraphicClassName(u"TIcon");
  // With TIcon as the class, pasting is refused even though the clipboard holds a bitmap.
  EXPECT_FALSE(f.Image->CanPasteFromClipboard());
}

std::string TempPath(const char* Name) { return std::string("/tmp/korvane_cxImage_") + Name; }

TEST(cxImageEditor, LoadAndSaveThroughTheDialogService) {
  TImageFixture f;
  TMenuItem* items = f.Image->ContextMenu()->Items();
  // Save a picture, clear, load it back.
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(24, 16)));
  const std::string saved = TempPath("saved.bmp");
  // The old file is removed first, so the load below can succeed only with the file that Save has
  // just written.
  std::remove(saved.c_str());
  f.Dialogs.ChosenFile = String(saved.begin(), saved.end());
  // Entry 6 saves and entry 5 loads, both through the fake dialogs with ChosenFile as the answer.
  items->Items(6)->Click();
  ASSERT_FALSE(f.Dialogs.Filters.empty());
  EXPECT_NE(f.Dialogs.Filters.back().find(u"*.bmp"), String::npos);
  f.Image->SetEditValue(Null());
  items->Items(5)->Click();
  EXPECT_EQ(f.Image->Picture()->Width(), 24);
  EXPECT_TRUE(f.Image->IsModified());
  // Texts records message boxes, so a successful round trip must show none.
  EXPECT_TRUE(f.Dialogs.Texts.empty());

  // A cancelled dialog changes nothing.
  f.Dialogs.ChosenFile.clear();
  items->Items(5)->Click();
  EXPECT_EQ(f.Image->Picture()->Width(), 24);

  // Files that cannot be read say why; the picture stays.
  struct TBad {
    const char* File;
    RawByteString Bytes;
    const char16_t* Says;
  };
  const TBad bad[] = {
      {"picture.wmf", RawByteString("\xD7\xCD\xC6\x9A", 4) + RawByteString(60, '\0'), u"Metafile"},
      {"broken.bmp", BitmapBytes(10, 10).substr(0, 30), u""},
      {"missing.bmp", "", u""},
  };
  for (const TBad& b : bad) {
    SCOPED_TRACE(b.File);
    const std::string path = TempPath(b.File);
    std::remove(path.c_str());
    // The stream is a temporary, so the file is closed and complete before the load reads it.
    // Empty bytes leave the file missing.
    if (!b.Bytes.empty()) std::ofstream(path, std::ios::binary) << b.Bytes;
    f.Dialogs.Texts.clear();
    f.Dialogs.ChosenFile = String(path.begin(), path.end());
    items->Items(5)->Click();
    ASSERT_EQ(f.Dialogs.Texts.size(), 1u);
    // Searching for an empty Says always succeeds, because find on an empty string returns 0;
    // those rows check only that exactly one message appears.
    EXPECT_NE(f.Dialogs.Texts[0].find(b.Says), String::npos);
    EXPECT_EQ(f.Image->Picture()->Width(), 24);
  }
  // A file that cannot be written says so too.
  f.Dialogs.Texts.clear();
  // The folder does not exist, so saving fails and exactly one message is expected.
  f.Dialogs.ChosenFile = u"/nonexistent-folder/picture.bmp";
  items->Items(6)->Click();
  EXPECT_EQ(f.Dialogs.Texts.size(), 1u);
}

TEST(cxImageEditor, CustomFilterAndCustomCommand) {
  TImageFixture f;
  // The custom filter replaces the offered filter exactly, as the check on Filters[0] shows.
  f.Image->ImageProperties()->SetCustomFilter(u"Photos|*.jpg");
  f.Image->ImageProperties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Rotate");
  Integer clicks = 0;
  // The handler only counts clicks, to show that entry 8 calls OnCustomClick.
  f.Image->ImageProperties()->OnCustomClick = TNotifyEvent(&f, [&](TObject*) { ++clicks; });
  f.Image->PrepareMenu();
  TMenuItem* items = f.Image->ContextMenu()->Items();
  EXPECT_EQ(items->Items(8)->Caption(), u"Rotate");
  items->Items(8)->Click();
  EXPECT_EQ(clicks, 1);
  items->Items(5)->Click();
  ASSERT_EQ(f.Dialogs.Filters.size(), 1u);
  EXPECT_EQ(f.Dialogs.Filters[0], u"Photos|*.jpg");
}

TEST(cxImageEditor, ScrollingStaysInsideThePicture) {
  TImageFixture f;
  // Centring is turned off so the 400x300 picture starts at scroll position 0 inside the 160x120
  // editor.
  f.Image->ImageProperties()->SetCenter(false);
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(400, 300)));
  Application->ProcessMessages();
  Integer pos = 0;
  for (Integer i = 0; i < 3; ++i) {
    // The position is read before each step, so after the loop pos holds the value from before the
    // third step.
    pos = f.Image->ScrollPos().X;
    f.Image->ScrollOneStep(dirRight);
  }
  EXPECT_EQ(f.Image->ScrollPos().X, pos + cxImageScrollLineStep);
  f.Image->ScrollOneStep(dirLeft);
  EXPECT_EQ(f.Image->ScrollPos().X, 2 * cxImageScrollLineStep);
  // At the far end the picture's last column is the client area's last one.
  for (Integer i = 0; i < 60; ++i) f.Image->ScrollOneStep(dirRight);
  ASSERT_TRUE(f.Image->IsVScrollBarVisible());
  const TRect client = f.Image->GetViewInfo()->ClientRect;
  // At the far end the scroll position equals the picture width minus the client width.
  EXPECT_EQ(f.Image->ScrollPos().X, 400 - (client.Right - client.Left));
  // The bars lie inside the frame, beside the picture's area (counted once).
  const TRect inside = f.Image->GetViewInfo()->BorderRect;
  // The vertical bar starts at the client area's right edge and ends at the border rectangle's
  // right edge, so its width is not counted twice.
  EXPECT_EQ(f.Image->VScrollBar()->BoundsRect().Left, client.Right);
  EXPECT_EQ(f.Image->VScrollBar()->BoundsRect().Right, inside.Right);
  if (f.Image->IsHScrollBarVisible()) {
    EXPECT_EQ(f.Image->HScrollBar()->BoundsRect().Bottom, inside.Bottom);
  }
  // A smaller picture scrolls nowhere.
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(20, 20)));
  f.Image->ScrollOneStep(dirRight);
  f.Image->ScrollOneStep(dirDown);
  // A 20x20 picture fits inside the client area, so both steps leave the position at (0,0).
  EXPECT_EQ(f.Image->ScrollPos(), (TPoint{0, 0}));
}

TEST(cxImageEditor, PictureOfTheEditorShowsThePicture) {
  TImageFixture f;
  f.Image->ImageProperties()->SetStretch(true);
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(40, 30)));
  f.Other->ImageProperties()->SetCaption(u"(no picture)");
  // A large picture, not centred: scrolled, with its top-left corner shown.
  auto* scrolled = new TTestImage(f.Form);
  scrolled->SetBounds(200, 70, 140, 100);
  scrolled->SetParent(f.Form);
  scrolled->ImageProperties()->SetCenter(false);
  scrolled->SetEditValue(VarFromRawByteString(BitmapBytes(400, 300)));
  Application->ProcessMessages();
  EXPECT_TRUE(scrolled->IsHScrollBarVisible());
  EXPECT_TRUE(scrolled->IsVScrollBarVisible());
  // The whole form is painted into one bitmap so that pixels can be checked at form coordinates.
  TBitmap shot(f.Form->ClientWidth(), f.Form->ClientHeight(), pf32bit);
  f.Form->PaintTo(shot.Canvas()->Handle(), 0, 0);
  shot.SaveToFile(u"/tmp/korvane_cxImage_editor.png");
  // Stretched into 160x120 less the border: each quarter's middle shows its colour.
  const TPoint origin = f.Image->BoundsRect().TopLeft();
  const TRect client = f.Image->ClientRect();
  // ClientRect starts at 0, so its Right and Bottom are the client's width and height. Sampling at
  // a quarter and three quarters of each lands in the middle of each stretched quarter.
  const Integer w = client.Right, h = client.Bottom;
  EXPECT_EQ(shot.PixelColor(origin.X + w / 4, origin.Y + h / 4), clRed);
  EXPECT_EQ(shot.PixelColor(origin.X + 3 * w / 4, origin.Y + h / 4), clLime);
  EXPECT_EQ(shot.PixelColor(origin.X + w / 4, origin.Y + 3 * h / 4), clBlue);
  EXPECT_EQ(shot.PixelColor(origin.X + 3 * w / 4, origin.Y + 3 * h / 4), clYellow);
  // The point (20,20) inside the scrolled editor falls in the red top-left quarter of the picture,
  // because that editor is not centred and its scroll position is still 0.
  EXPECT_EQ(shot.PixelColor(200 + 20, 70 + 20), clRed);
}

TEST(cxImageEditor, RegisteredKind) {
  cxImageRegister();
  // Registering a second time must not break the lookup below.
  cxImageRegister();
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  const Integer index = registry->IndexOfClass(TcxImageProperties::StaticClass());
  ASSERT_GE(index, 0);
  // The description holds a name and a hint separated by '|'.
  EXPECT_EQ(registry->Descriptions(index), u"Image|Represents an image editor");
  EXPECT_EQ(TcxImageProperties::GetEditorClass(), TcxImage::StaticClass());
}

}  // namespace

// The menu's glyphs: the six shared ones serve cut, copy, paste, delete,
// load and save (each with its own transparent colour left out); the custom
// entry shows CustomMenuItemGlyph when it holds a picture.
TEST(cxImageEditor, MenuEntriesShowTheirGlyphs) {
  TImageFixture f;
  TImageList* shared = GetImageMenuGlyphs();
  ASSERT_EQ(shared->Count(), cxImageMenuGlyphCount);
  for (Integer i = 0; i < shared->Count(); ++i) {
    // Each glyph is drawn over fuchsia so that pixels the glyph leaves uncovered can be counted.
    TBitmap back(cxImageMenuGlyphSize, cxImageMenuGlyphSize, pf24bit);
    back.Canvas()->Brush()->SetColor(clFuchsia);
    back.Canvas()->FillRect(Rect(0, 0, cxImageMenuGlyphSize, cxImageMenuGlyphSize));
    shared->Draw(back.Canvas(), 0, 0, i);
    Integer drawn = 0, through = 0;
    for (Integer y = 0; y < cxImageMenuGlyphSize; ++y)
      for (Integer x = 0; x < cxImageMenuGlyphSize; ++x)
        ((back.PixelColor(x, y) & 0xFFFFFF) == (ColorToRGB(clFuchsia) & 0xFFFFFF) ? through : drawn) += 1;
    // More than ten drawn pixels and more than ten background pixels show that the glyph has
    // content and that its transparent colour lets the background through.
    EXPECT_GT(drawn, 10) << i;
    EXPECT_GT(through, 10) << i;  // the transparent colour is left out
  }
  TcxPopupMenuLayout* layout = f.Image->ImageProperties()->PopupMenuLayout();
  layout->SetMenuItems(static_cast<TcxPopupMenuItems>(cxDefaultPopupMenuItems | cxPopupMenuItem(pmiCustom)));
  f.Image->PrepareMenu();
  TPopupMenu* menu = f.Image->ContextMenu();
  ASSERT_NE(menu->Images(), nullptr);
  EXPECT_EQ(menu->Images()->Count(), cxImageMenuGlyphCount);
  // Entries 4, 7 and 8 have no glyph. The shared glyphs 4 and 5 go to entries 5 and 6, which are
  // load and save.
  const Integer expected[9] = {0, 1, 2, 3, -1, 4, 5, -1, -1};
  for (Integer i = 0; i < 9; ++i) EXPECT_EQ(menu->Items()->Items(i)->ImageIndex(), expected[i]) << i;
  TBitmap custom(16, 16, pf24bit);
  custom.Canvas()->Brush()->SetColor(clLime);
  custom.Canvas()->FillRect(Rect(0, 0, 16, 16));
  custom.Canvas()->Brush()->SetColor(clBlue);
  custom.Canvas()->FillRect(Rect(4, 4, 12, 12));
  layout->SetCustomMenuItemGlyph(&custom);
  f.Image->PrepareMenu();
  // The custom glyph is appended after the shared glyphs, so its index equals
  // cxImageMenuGlyphCount.
  EXPECT_EQ(menu->Images()->Count(), cxImageMenuGlyphCount + 1);
  EXPECT_EQ(menu->Items()->Items(8)->ImageIndex(), cxImageMenuGlyphCount);
  TBitmap drawn(16, 16, pf24bit);
  menu->Images()->Draw(drawn.Canvas(), 0, 0, cxImageMenuGlyphCount);
  // The centre point (8,8) lies in the blue square (4,4)-(12,12), so the custom picture was added
  // as drawn.
  EXPECT_EQ(drawn.PixelColor(8, 8) & 0xFFFFFF, ColorToRGB(clBlue) & 0xFFFFFF);
  layout->SetCustomMenuItemGlyph(nullptr);
  f.Image->PrepareMenu();
  // Clearing the glyph removes the custom entry's image index again.
  EXPECT_EQ(menu->Items()->Items(8)->ImageIndex(), -1);
}

namespace {

// Cut copies in any case and clears only where the value may change.
TEST(cxImageEditor, CutCopiesAlsoOnAReadOnlyEditor) {
  TImageFixture f;
  f.Image->SetEditValue(VarFromRawByteString(BitmapBytes(30, 20)));
  f.Image->Properties()->SetReadOnly(true);
  Clipboard()->Clear();
  // The editor is read-only, yet Shift+Delete still copies the picture to the clipboard.
  TestKey(VK_DELETE, u"", tkShift);
  Application->ProcessMessages();
  TBitmap onClipboard;
  Clipboard()->AssignTo(&onClipboard);
  EXPECT_EQ(onClipboard.Width(), 30) << "the copy reaches the clipboard";
  EXPECT_EQ(f.Image->Picture()->Width(), 30) << "a read-only picture stays";
}

// With ImmediatePost a picture the program sets is validated and posted.
TEST(cxImageEditor, ImmediatePostStoresAPictureSetByTheProgram) {
  TImageFixture f;
  f.Image->Properties()->SetImmediatePost(true);
  TPicture picture;
  picture.SetGraphic(MakeQuarters(12, 8).get());
  // SetPicture counts as a change that must be stored, unlike SetEditValue in
  // ImmediatePostStoresAUserChangeAtOnce, so exactly one store happens.
  f.Image->SetPicture(&picture);
  EXPECT_EQ(f.Image->Binding()->Stores, 1);
  EXPECT_FALSE(VarIsNull(f.Image->EditValue()));
}

// AutoSize fits the editor to its picture (and its borders); in place the
// size query answers the editor's size less the borders.
TEST(cxImageEditor, AutoSizeFitsThePictureAndInPlaceSizeIsTheEditors) {
  TImageFixture f;
  TPicture picture;
  picture.SetGraphic(MakeQuarters(40, 30).get());
  f.Image->SetPicture(&picture);
  ASSERT_EQ(f.Image->Width(), 160);
  // AutoSize shrinks the 160-wide editor so that its client area is exactly 40x30.
  f.Image->SetAutoSize(true);
  const TRect client = f.Image->GetViewInfo()->ClientRect;
  EXPECT_LT(f.Image->Width(), 160);
  EXPECT_EQ(client.Width(), 40);
  EXPECT_EQ(client.Height(), 30);
  // A new picture resizes it again.
  picture.SetGraphic(MakeQuarters(60, 20).get());
  f.Image->SetPicture(&picture);
  EXPECT_EQ(f.Image->GetViewInfo()->ClientRect.Width(), 60);
  EXPECT_EQ(f.Image->GetViewInfo()->ClientRect.Height(), 20);

  // The in-place editor is created with no owner and is freed explicitly at the end.
  TcxCustomEdit* inplace = CreateInplaceEditor(TcxImage::StaticClass(), nullptr);
  inplace->SetBounds(0, 0, 90, 70);
  std::unique_ptr<TcxCustomEditViewData> data = inplace->CreateViewData();
  ASSERT_NE(data, nullptr);
  const TRect border = data->CalcBorderExtent();
  // With no canvas and a Null value, the in-place content extent is the 90x70 bounds minus the
  // border on each side.
  EXPECT_EQ(data->CalcContentExtent(nullptr, Null(), TcxEditSizeProperties{}),
            (TSize{90 - border.Left - border.Right, 70 - border.Top - border.Bottom}));
  inplace->Free();
}

// Only an empty picture at design time leaves the editor nothing to size
// itself to.
TEST(cxImageEditor, AnEmptyPictureAtDesignTimeHasNoContentToShow) {
  const struct {
    bool Designing;
    bool Empty;
    bool HasContent;
  } cases[] = {{false, true, true}, {false, false, true}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Designing << " " << c.Empty);
    // A new fixture for each case means no picture carries over from one case to the next.
    TImageFixture f;
    if (!c.Empty) {
      TPicture picture;
      picture.SetGraphic(MakeQuarters(40, 30).get());
      f.Image->SetPicture(&picture);
    }
    f.Image->SetDesigning(c.Designing);
    EXPECT_EQ(f.Image->HasContentToShow(), c.HasContent);
    // Design mode is switched off again before the fixture frees the form.
    f.Image->SetDesigning(false);
  }
}

}  // namespace

namespace {

// In place, the graphic class is asked with the cell's record: the editor's
// record from its host, a cell view's record when no editor draws it.
TEST(cxImageEditor, InPlaceTheGraphicClassIsAskedWithTheCellsRecord) {
  TcxImageProperties properties(nullptr);
  std::vector<Integer> asked;
  properties.OnGetGraphicClass = TcxImageGraphicClassEvent(
      &asked, [&asked](TObject*, Integer ARecordIndex, bool, TGraphicClass&) { asked.push_back(ARecordIndex); });
  auto* inplace = static_cast<TcxCustomImage*>(CreateInplaceEditor(TcxImage::StaticClass(), nullptr));
  // Assign copies the OnGetGraphicClass handler too, which is why the request below reaches asked.
  inplace->ActiveProperties()->Assign(&properties);
  // An in-place editor with no host starts with record index -1.
  EXPECT_EQ(inplace->InplaceRecordIndex(), -1);
  inplace->SetInplaceRecordIndex(7);
  inplace->GetGraphicClass(false);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 7);
  inplace->Free();

  TcxEditStyle style(nullptr, false);
  std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&style, true));
  auto* image = dynamic_cast<TcxImageViewData*>(data.get());
  ASSERT_NE(image, nullptr);
  // The view data passes its own RecordIndex of 5 when it asks for the class while computing the
  // view info.
  image->RecordIndex = 5;
  image->Value = VarFromRawByteString(BitmapBytes(10, 10));
  TcxImageViewInfo info;
  TcxScreenCanvas canvas;
  // The list is cleared so that only requests made by the view data are counted.
  asked.clear();
  image->ComputeViewInfo(&canvas, TRect{0, 0, 40, 40}, TPoint{-1, -1}, cxmbNone, 0, &info, false);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 5);
}

}  // namespace
