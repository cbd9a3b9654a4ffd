// The image combo box: items by value and by text, value comparison, the
// closed editor's layout, the image lists' lifetime, and in a window the
// choice between items that share a description.
#include "editors/cxImageComboBox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/gui/guitestutil.h"
#include "platform/gui/application.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/forms.h"
#include "platform/gui/sysmetrics.h"
#include "foundation/cxGraphics.h"
#include "platform/gui/testinput.h"
#include "platform/rtl/encoding.h"
#include "editors/cxHyperLinkEdit.h"
#include "editors/cxTextEdit.h"

namespace {

struct TItemData {
  const char16_t* Description;
  Variant Value;
  Integer ImageIndex;
};

void AddItems(TcxCustomImageComboBoxProperties* AProperties, std::initializer_list<TItemData> AItems) {
  for (const TItemData& data : AItems) {
    TcxImageComboBoxItem* item = AProperties->Items()->Add();
    item->SetDescription(data.Description);
    item->SetValue(data.Value);
    item->SetImageIndex(data.ImageIndex);
  }
}

// Two items share the description "Granite" with different codes.
void AddRocks(TcxCustomImageComboBoxProperties* AProperties) {
  AddItems(AProperties, {{u"Granite", Variant(10), 0}, {u"Granite", Variant(20), 1}, {u"Basalt", Variant(30), 2},
                         {u"Basalt copy", Variant(30), 3}});
}

std::unique_ptr<TImageList> SolidImages(std::initializer_list<TColor> AColors) {
  std::unique_ptr<TImageList> images = TImageList::CreateSize(8, 8);
  for (TColor color : AColors) {
    TBitmap bitmap(8, 8, pf24bit);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
    images->Add(&bitmap, nullptr);
  }
  return images;
}

}  // namespace

TEST(cxImageComboBox, ItemsByValueAndByText) {
  TcxImageComboBoxProperties p(nullptr);
  EXPECT_EQ(p.DropDownListStyle(), lsFixedList);
  AddRocks(&p);
  p.SetDefaultDescription(u"(unknown)");
  p.SetDefaultImageIndex(7);
  struct TCase {
    Variant Value;
    Integer Index;
    const char16_t* Text;
    Integer Image;
  };
  const TCase cases[] = {
      {Variant(10), 0, u"Granite", 0},
      {Variant(20), 1, u"Granite", 1},
      {Variant(30), 2, u"Basalt", 2},  // two items hold 30: the first
      {Variant(99), -1, u"(unknown)", 7},
      {Null(), -1, u"(unknown)", 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(VarToStr(c.Value)));
    const Integer index = p.FindItemByValue(c.Value);
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(p.GetDisplayTextOfValue(c.Value), c.Text);
    EXPECT_EQ(p.ShownDescription(index), c.Text);
    EXPECT_EQ(p.ShownImageIndex(index), c.Image);
  }
  EXPECT_EQ(p.FindItemByText(u"basalt"), 2);  // case ignored
  EXPECT_EQ(p.FindItemByText(u"Basal"), -1);
  // The combo box's text list holds the descriptions and follows changes.
  EXPECT_EQ(p.TcxCustomComboBoxProperties::Items()->Count(), 4);
  p.Items()->Item(2)->SetDescription(u"Gabbro");
  EXPECT_EQ(p.TcxCustomComboBoxProperties::Items()->Strings(2), u"Gabbro");
  // Without descriptions nothing is shown and no text names an item.
  p.SetShowDescriptions(false);
  EXPECT_EQ(p.FindItemByText(u"Granite"), -1);
  EXPECT_EQ(p.ShownDescription(0), u"");
  EXPECT_EQ(p.ShownImageIndex(0), 0);
}

// Two values are the same choice for the user when they show the same
// description (case counts) and, with Images, the same image.
TEST(cxImageComboBox, EditValuesCompareByTheirDescriptionAndImage) {
  TcxImageComboBoxProperties p(nullptr);
  AddRocks(&p);
  AddItems(&p, {{u"granite", Variant(40), 0}});
  const std::unique_ptr<TImageList> images = SolidImages({clRed, clGreen, clBlue, clYellow});
  struct TCase {
    bool WithImages;
    Variant A, B;
    bool Equal;
  };
  const TCase cases[] = {
      {false, Variant(10), Variant(20), true},   // both "Granite"
      {true, Variant(10), Variant(20), false},   // with different images
      {false, Variant(10), Variant(40), false},  // "Granite" and "granite"
      {true, Variant(10), Variant(40), false},
      {false, Variant(10), Variant(30), false},
      {true, Variant(10), Variant(10), true},
      {true, Variant(99), Variant(98), true},    // both the defaults
      {false, Null(), Null(), true},
      {false, Variant(10), Null(), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.WithImages << " " << StringToUTF8(VarToStr(c.A)) << " / "
                                      << StringToUTF8(VarToStr(c.B)));
    p.SetImages(c.WithImages ? images.get() : nullptr);
    EXPECT_EQ(p.AreEditValuesEqual(c.A, c.B), c.Equal);
    Variant normalized;
    p.NormalizeEditValue(c.A, normalized, false);
    EXPECT_TRUE(VarIsNull(c.A) ? VarIsNull(normalized) : VarToStr(normalized) == VarToStr(c.A));
  }
  p.SetImages(nullptr);
}

TEST(cxImageComboBox, ItemsTakeTheirImageAndCopy) {
  std::unique_ptr<TImageList> images = SolidImages({clRed, clGreen});
  TcxImageComboBoxProperties p(nullptr);
  p.SetImages(images.get());
  // An item takes its own index while the list has an image for every item.
  for (Integer i = 0; i < 3; ++i) p.Items()->Add();
  EXPECT_EQ(p.Items()->Item(0)->ImageIndex(), 0);
  EXPECT_EQ(p.Items()->Item(1)->ImageIndex(), 1);
  EXPECT_EQ(p.Items()->Item(2)->ImageIndex(), -1);
  p.Items()->Item(0)->SetDescription(u"Loess");
  p.Items()->Item(0)->SetValue(Variant(5));
  p.Items()->Item(0)->SetTag(3);

  Integer changes = 0;
  p.OnPropertiesChanged = TNotifyEvent(&changes, [&changes](TObject*) { ++changes; });
  p.Items()->Item(1)->SetDescription(u"Clay");
  EXPECT_GE(changes, 1);

  TcxImageComboBoxProperties copy(nullptr);
  p.SetImageAlign(iaRight);
  p.SetMultiLineText(true);
  p.SetDefaultDescription(u"-");
  copy.Assign(&p);
  EXPECT_EQ(copy.Items()->Count(), 3);
  EXPECT_EQ(copy.Items()->Item(0)->Description(), u"Loess");
  EXPECT_EQ(VarToStr(copy.Items()->Item(0)->Value()), u"5");
  EXPECT_EQ(copy.Items()->Item(1)->ImageIndex(), 1);
  EXPECT_EQ(copy.Images(), images.get());
  EXPECT_EQ(copy.ImageAlign(), iaRight);
  EXPECT_TRUE(copy.MultiLineText());
  EXPECT_EQ(copy.DefaultDescription(), u"-");
  EXPECT_EQ(copy.DropDownListStyle(), lsFixedList);
}

TEST(cxImageComboBox, AFreedImageListIsForgotten) {
  TcxImageComboBoxProperties p(nullptr);
  TcxEditRepositoryImageComboBoxItem item(nullptr);
  TcxImageComboBoxProperties* itemProperties = item.ImageComboProperties();
  std::unique_ptr<TImageList> small = SolidImages({clRed});
  std::unique_ptr<TImageList> large = SolidImages({clBlue});
  p.SetImages(small.get());
  p.SetLargeImages(small.get());  // one list in both roles
  itemProperties->SetImages(small.get());
  itemProperties->SetLargeImages(large.get());
  EXPECT_EQ(itemProperties->ListImages(), large.get());
  // Setting the other role to another list keeps the shared one followed.
  p.SetLargeImages(large.get());
  p.SetLargeImages(nullptr);
  small.reset();
  EXPECT_EQ(p.Images(), nullptr);
  EXPECT_EQ(itemProperties->Images(), nullptr);
  EXPECT_EQ(itemProperties->LargeImages(), large.get());
  large.reset();
  EXPECT_EQ(itemProperties->LargeImages(), nullptr);
  EXPECT_EQ(itemProperties->ListImages(), nullptr);
}

TEST(cxImageComboBox, ClosedEditorLayout) {
  const TRect client = Rect(0, 0, 100, 20);
  struct TCase {
    TSize Image;
    TcxImageAlign Align;
    bool ShowDescriptions;
    TRect ImageRect, TextRect;
  };
  const TCase cases[] = {
      {{16, 16}, iaLeft, true, Rect(2, 2, 18, 18), Rect(22, 1, 98, 19)},
      {{16, 16}, iaRight, true, Rect(82, 2, 98, 18), Rect(2, 1, 80, 19)},
      {{16, 16}, iaLeft, false, Rect(42, 2, 58, 18), Rect(62, 1, 62, 19)},
      {{0, 0}, iaLeft, true, Rect(0, 0, 0, 0), Rect(2, 1, 98, 19)},
      {{16, 24}, iaLeft, true, Rect(2, -2, 18, 22), Rect(22, 1, 98, 19)},  // taller than the client
  };
  for (const TCase& c : cases) {
    const TcxImageComboBoxLayout layout = cxImageComboBoxCalcLayout(client, c.Image, c.Align, c.ShowDescriptions);
    EXPECT_EQ(layout.ImageRect, c.ImageRect) << c.Image.cx << " " << c.Align << " " << c.ShowDescriptions;
    EXPECT_EQ(layout.TextRect, c.TextRect) << c.Image.cx << " " << c.Align << " " << c.ShowDescriptions;
  }
  // A client too narrow for the text gives an empty text rectangle.
  const TcxImageComboBoxLayout narrow = cxImageComboBoxCalcLayout(Rect(0, 0, 20, 20), {16, 16}, iaLeft, true);
  EXPECT_EQ(narrow.TextRect.Width(), 0);
}

TEST(cxImageComboBox, TheKindRegisters) {
  cxImageComboBoxInitialize();
  cxImageComboBoxInitialize();
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  auto cls = static_cast<TcxCustomEditPropertiesClass>(registry->FindByClassName(u"TcxImageComboBoxProperties"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(registry->Descriptions(registry->IndexOfClass(cls)),
            u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
            u"window");
  EXPECT_EQ(cls->GetEditorClass(), TcxImageComboBox::StaticClass());
  cxImageComboBoxFinalize();
  EXPECT_EQ(registry->FindByClassName(u"TcxImageComboBoxProperties"), nullptr);
}

// ---------------------------------------------------------------------------
// In a window

namespace {

struct TImageComboFixture : TTestForm {
  TImageComboFixture() : TTestForm(360, 260) {
    Images = SolidImages({clRed, clLime, clBlue, clYellow});
    Combo = Place<TcxImageComboBox>(20, 20, 180, 24);
    Props()->SetImages(Images.get());
    AddRocks(Props());
    Combo->Properties()->OnEditValueChanged = TNotifyEvent(this, [this](TObject*) { ++ValueChanges; });
    ShowForm(Combo);
  }
  ~TImageComboFixture() { FreeForm(); }
  TcxImageComboBoxProperties* Props() { return static_cast<TcxImageComboBoxProperties*>(Combo->Properties()); }
  String Value() { return VarToStr(Combo->EditValue()); }
  std::unique_ptr<TImageList> Images;
  TcxImageComboBox* Combo;

  Integer ValueChanges = 0;
};

}  // namespace

TEST(cxImageComboBox, PickingAnotherItemWithTheSameDescriptionIsSaved) {
  for (bool immediatePost : {false, true}) {
    SCOPED_TRACE(immediatePost);
    TImageComboFixture f;
    f.Props()->SetImmediatePost(immediatePost);
    f.Combo->SetEditValue(Variant(10));
    EXPECT_EQ(f.Combo->Text(), u"Granite");
    EXPECT_EQ(f.Combo->ItemIndex(), 0);

    // The list opens on the chosen item; the next one has the same text.
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 0);
    f.Key(VK_DOWN);
    f.Key(VK_RETURN);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->Text(), u"Granite");
    EXPECT_EQ(f.Combo->ItemIndex(), 1);
    if (!immediatePost) {
      EXPECT_TRUE(f.Combo->IsModified());
      EXPECT_TRUE(f.Combo->PostEditValue());
    }
    EXPECT_EQ(f.Value(), u"20");
    EXPECT_GE(f.ValueChanges, 1);

    // Opening again shows the second "Granite" chosen, not the first.
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 1);
    f.Key(VK_ESCAPE);
    EXPECT_EQ(f.Value(), u"20");
  }
}

TEST(cxImageComboBox, ValuesWithoutAnItemAndStepping) {
  TImageComboFixture f;
  f.Props()->SetDefaultDescription(u"(none)");
  // A value no item holds shows the default and survives a post.
  f.Combo->SetEditValue(Variant(77));
  EXPECT_EQ(f.Combo->Text(), u"(none)");
  EXPECT_EQ(f.Combo->ItemIndex(), -1);
  f.Combo->SetModified(true);
  EXPECT_TRUE(f.Combo->PostEditValue());
  EXPECT_EQ(f.Value(), u"77");

  // A value two items hold selects the first, in the editor and the list.
  f.Combo->SetEditValue(Variant(30));
  EXPECT_EQ(f.Combo->Text(), u"Basalt");
  EXPECT_EQ(f.Combo->ItemIndex(), 2);
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  EXPECT_EQ(f.Combo->ListBox()->ItemIndex(), 2);
  f.Key(VK_ESCAPE);
  f.Combo->SetEditValue(Variant(20));
  // Typing picks by description.
  TestTypeText(u"b");
  Application->ProcessMessages();
  f.Key(VK_RETURN);
  if (f.Combo->HasOpenPopup()) f.Key(VK_RETURN);
  EXPECT_TRUE(f.Combo->PostEditValue());
  EXPECT_EQ(f.Value(), u"30");
}

TEST(cxImageComboBox, WithoutDescriptionsOnlyTheImageShows) {
  TImageComboFixture f;
  f.Props()->SetShowDescriptions(false);
  f.Combo->SetEditValue(Variant(20));
  EXPECT_EQ(f.Combo->Text(), u"");
  EXPECT_EQ(f.Combo->ItemIndex(), 1);
  TestTypeText(u"B");
  Application->ProcessMessages();
  EXPECT_EQ(f.Combo->Text(), u"");
  EXPECT_FALSE(f.Combo->HasOpenPopup());
  // The image sits in the middle of the text area.
  const TRect image = f.Combo->ImageRect();
  const TRect inner = f.Combo->InnerEdit()->BoundsRect();
  EXPECT_EQ(image.Width(), 8);
  EXPECT_EQ(inner.Width(), 0);
  // Posting the unchanged editor keeps the chosen item's value.
  f.Combo->SetModified(true);
  EXPECT_TRUE(f.Combo->PostEditValue());
  EXPECT_EQ(f.Value(), u"20");
}

TEST(cxImageComboBox, PictureOfTheEditorAndItsList) {
  TImageComboFixture f;
  f.Props()->SetDefaultImageIndex(-1);
  f.Combo->SetEditValue(Variant(30));
  Application->ProcessMessages();
  const Integer w = f.Form->ClientWidth(), h = f.Form->ClientHeight();
  TBitmap closed(w, h, pf24bit);
  f.Form->PaintTo(closed.Canvas()->Handle(), 0, 0);
  // The blue image of "Basalt" sits left of the text, inside the editor.
  const TRect image = f.Combo->ImageRect();
  ASSERT_GT(image.Width(), 0);
  const TPoint at{f.Combo->Left() + (image.Left + image.Right) / 2, f.Combo->Top() + (image.Top + image.Bottom) / 2};
  EXPECT_EQ(closed.PixelColor(at.X, at.Y), ColorToRGB(clBlue) & 0xFFFFFF);
  EXPECT_GE(f.Combo->InnerEdit()->Left(), image.Right);

  // An unmatched value with no default image draws none.
  f.Combo->SetEditValue(Variant(99));
  Application->ProcessMessages();
  TBitmap unmatched(w, h, pf24bit);
  f.Form->PaintTo(unmatched.Canvas()->Handle(), 0, 0);
  EXPECT_NE(unmatched.PixelColor(at.X, at.Y), ColorToRGB(clBlue) & 0xFFFFFF);

  f.Combo->SetEditValue(Variant(30));
  f.Key(VK_F4);
  ASSERT_TRUE(f.Combo->HasOpenPopup());
  Application->ProcessMessages();
  TcxCustomEditPopupWindow* popup = f.Combo->PopupWindow();
  const TPoint formOrigin = f.Form->ClientToScreen(TPoint{0, 0});
  const TRect pr = popup->BoundsRect();
  TBitmap picture(w, h, pf24bit);
  f.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  const TPoint popupAt{pr.Left - formOrigin.X, pr.Top - formOrigin.Y};
  popup->PaintTo(picture.Canvas()->Handle(), popupAt.X, popupAt.Y);
  SavePicture(&picture, "imagecombobox_open.png");
  // Each row shows its image in the image column.
  TcxComboBoxListBox* list = f.Combo->ListBox();
  const TColor colours[] = {clRed, clLime, clBlue, clYellow};
  for (Integer i = 0; i < 4; ++i) {
    const TRect r = list->ItemRect(i);
    EXPECT_GE(r.Height(), 8 + 2);
    EXPECT_EQ(picture.PixelColor(popupAt.X + list->Left() + r.Left + 5, popupAt.Y + list->Top() + (r.Top + r.Bottom) / 2),
              ColorToRGB(colours[i]) & 0xFFFFFF)
        << i;
  }
  // The list is wide enough for the image column and the longest text.
  EXPECT_GE(list->Width(), 8 + 8 + TextWidthInFont(list->Font(), u"Basalt copy"));
}

// The list draws each item through its own list class: the image in its
// column on the ImageAlign side, the description beside it and never over
// the image column.
TEST(cxImageComboBox, TheListDrawsTheImageBesideTheDescription) {
  for (TcxImageAlign align : {iaLeft, iaRight}) {
    SCOPED_TRACE(align == iaLeft ? "left" : "right");
    TImageComboFixture f;
    f.Props()->SetImageAlign(align);
    f.Combo->SetEditValue(Variant(10));
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    Application->ProcessMessages();
    TcxComboBoxListBox* list = f.Combo->ListBox();
    ASSERT_NE(dynamic_cast<TcxImageComboBoxListBox*>(list), nullptr);
    TBitmap picture(list->Width(), list->Height(), pf24bit);
    list->PaintTo(picture.Canvas()->Handle(), 0, 0);
    SavePicture(&picture, align == iaLeft ? "imagecombobox_list_left.png" : "imagecombobox_list_right.png");

    const TRect row = list->ItemRect(2);  // "Basalt", blue, not selected
    const Integer right = std::min(row.Right, list->ItemsArea().Right);
    const Integer column = 8 + cxImageComboListImageSpacing;
    const Integer columnLeft = align == iaLeft ? row.Left : right - column;
    const Cardinal background = ColorToRGB(list->Color()) & 0xFFFFFF;
    const Cardinal blue = ColorToRGB(clBlue) & 0xFFFFFF;
    // The image: 1 pixel into its column, centred vertically.
    const Integer imageTop = row.Top + (row.Height() - 8) / 2;
    EXPECT_EQ(picture.PixelColor(columnLeft + 1, imageTop), blue);
    EXPECT_EQ(picture.PixelColor(columnLeft + 8, imageTop + 7), blue);
    EXPECT_EQ(picture.PixelColor(columnLeft, imageTop), background);
    EXPECT_EQ(picture.PixelColor(columnLeft + 9, imageTop), background);
    // The description's ink lies beside the column, none of it inside.
    Integer inkLeft = right, inkRight = row.Left - 1;
    for (Integer y = row.Top; y < row.Bottom; ++y)
      for (Integer x = row.Left; x < right; ++x) {
        const Cardinal pixel = picture.PixelColor(x, y);
        if (pixel == background || pixel == blue) continue;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    ASSERT_LE(inkLeft, inkRight);
    if (align == iaLeft) {
      EXPECT_GE(inkLeft, columnLeft + column);
    } else {
      EXPECT_LT(inkRight, columnLeft);
      EXPECT_LT(inkLeft, row.Left + 2 + TextWidthInFont(list->Font(), u"B"));  // starts at the left
    }
    // The selected row is filled with the highlight around its image.
    const TRect selected = list->ItemRect(0);
    const Integer freeX = align == iaLeft ? right - 2 : selected.Left + 1;
    EXPECT_EQ(picture.PixelColor(freeX, selected.Top + 1), ColorToRGB(clHighlight) & 0xFFFFFF);
    f.Key(VK_ESCAPE);
  }
}

TEST(cxImageComboBox, TheListIsAsWideAsTheImagesBesideTheDescriptions) {
  struct TWidthCase {
    const char* Name;
    bool Images;
    bool MultiLine;
    Integer DropDownRows;
  };
  const TWidthCase cases[] = {
      {"images beside the descriptions", true, false, 8},
      {"without images", false, false, 8},
      {"more items than rows: a vertical bar", true, false, 2},
      {"word-wrapped descriptions ask no width", true, true, 8},
  };
  for (const TWidthCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageComboFixture f;
    f.Combo->SetWidth(40);
    f.Props()->Items()->Add()->SetDescription(u"花岗闪长岩 granodiorite, coarse-grained");
    if (!c.Images) f.Props()->SetImages(nullptr);
    f.Props()->SetMultiLineText(c.MultiLine);
    f.Props()->SetDropDownRows(c.DropDownRows);
    f.Key(VK_F4);
    ASSERT_TRUE(f.Combo->HasOpenPopup());
    auto* lookup = dynamic_cast<TcxImageComboBoxLookupData*>(f.Combo->GetLookupData());
    ASSERT_NE(lookup, nullptr);
    TcxComboBoxListBox* list = f.Combo->ListBox();
    const Integer frame = list->Height() - list->ItemsArea().Height();
    const TSize size = lookup->GetListSize(list, TSize{10000, 10000});
    Integer expected = frame;
    if (!c.MultiLine) {
      expected += TextWidthInFont(list->Font(), u"花岗闪长岩 granodiorite, coarse-grained") + (c.Images ? 8 + 8 : 4);
      if (c.DropDownRows < f.Props()->Items()->Count()) expected += GetSystemMetrics(SM_CXVSCROLL);
    }
    EXPECT_EQ(size.cx, expected);
    // The popup is never narrower than the editor.
    EXPECT_GE(f.Combo->PopupWindow()->Width(), f.Combo->Width());
    f.Key(VK_ESCAPE);
  }
}

// The closed editor sizes itself as a text editor does, widened by the image
// and its gaps (5 pixels; 1 without images) and at least as high as the
// image: a 40-pixel image is never cut, a small one leaves the text's height.
TEST(cxImageComboBox, AutoSizeMakesRoomForTheImage) {
  TTestForm window(400, 200);
  auto* text = window.Place<TcxTextEdit>(10, 10, 120, 50);
  struct {
    const char* Name;
    Integer ImageSize;  // 0: no images
  } const cases[] = {{"no images", 0}, {"small images", 8}, {"tall images", 40}};
  window.ShowForm();
  const Integer textHeight = text->Height();
  ASSERT_LT(textHeight, 40);
  Integer noImageWidth = 0, noImageHeight = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TImageList> images = c.ImageSize ? TImageList::CreateSize(c.ImageSize, c.ImageSize) : nullptr;
    auto* combo = window.Place<TcxImageComboBox>(150, 10, 120, 50);
    combo->ActiveImageProperties()->SetImages(images.get());
    AddItems(combo->ActiveImageProperties(), {{u"Granite", Variant(10), 0}});
    combo->SetEditValue(Variant(10));
    Application->ProcessMessages();
    combo->AdjustInnerEditBounds();
    if (c.ImageSize == 0) {
      noImageHeight = combo->Height();
      EXPECT_LE(noImageHeight, textHeight + 1);  // a fixed list's line is one pixel taller
    } else if (c.ImageSize < textHeight - 4) {
      EXPECT_EQ(combo->Height(), noImageHeight);
    } else {
      EXPECT_GE(combo->Height(), c.ImageSize + 2);  // the image and a border above and below
      EXPECT_LT(combo->Height(), c.ImageSize + textHeight);
    }
    std::unique_ptr<TcxCustomEditViewData> data = combo->CreateViewData();
    const Integer width = data->CalcTextExtent(combo->cxCanvas(), combo->EditValue()).cx;
    if (c.ImageSize == 0)
      noImageWidth = width;
    else
      EXPECT_EQ(width, noImageWidth - 1 + c.ImageSize + 5);
    combo->ActiveImageProperties()->SetImages(nullptr);
    combo->Free();
  }
}

// A picture of auto-sized editors given 60 pixels each: a text editor, a
// hyperlink and image combo boxes with 8- and 30-pixel images.
TEST(cxImageComboBox, PictureOfAutoSizedEditors) {
  TTestForm window(300, 260);
  window.Form->SetColor(clWhite);
  auto* text = window.Place<TcxTextEdit>(10, 10, 260, 60);
  text->SetEditValue(Variant(String(u"区域重力调查")));
  auto* link = window.Place<TcxHyperLinkEdit>(10, 60, 260, 60);
  link->SetEditValue(Variant(String(u"https://www.cgs.gov.cn")));
  std::unique_ptr<TImageList> small = SolidImages({clRed}), tall = TImageList::CreateSize(30, 30);
  TBitmap block(30, 30, pf24bit);
  block.Canvas()->Brush()->SetColor(clBlue);
  block.Canvas()->FillRect(Rect(0, 0, 30, 30));
  tall->Add(&block, nullptr);
  TcxImageComboBox* combos[2] = {window.Place<TcxImageComboBox>(10, 110, 260, 60),
                                 window.Place<TcxImageComboBox>(10, 160, 260, 60)};
  TImageList* lists[2] = {small.get(), tall.get()};
  for (Integer i = 0; i < 2; ++i) {
    combos[i]->ActiveImageProperties()->SetImages(lists[i]);
    AddItems(combos[i]->ActiveImageProperties(), {{u"花岗岩 Granite", Variant(1), 0}});
    combos[i]->SetEditValue(Variant(1));
  }
  window.ShowForm();
  Application->ProcessMessages();
  EXPECT_EQ(link->Height(), text->Height());
  EXPECT_LE(combos[0]->Height(), text->Height() + 1);
  EXPECT_GE(combos[1]->Height(), 30 + 2);
  EXPECT_LT(combos[1]->Height(), 60);
  TBitmap picture(window.Form->ClientWidth(), window.Form->ClientHeight(), pf32bit);
  window.Form->PaintTo(picture.Canvas()->Handle(), 0, 0);
  std::filesystem::path dir = std::filesystem::path(KORVANE_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  picture.SaveToFile(UTF8ToString((dir / "autosized_hyperlink_imagecombo.png").string()));
  for (TcxImageComboBox* combo : combos) combo->ActiveImageProperties()->SetImages(nullptr);
}

// A change inside either image list is a change of the properties; an
// editor using Images re-measures at once (its image grew to 40 pixels).
TEST(cxImageComboBox, AChangedImageListReportsAChangeAndReMeasures) {
  for (bool large : {false, true}) {
    SCOPED_TRACE(large ? "LargeImages" : "Images");
    TcxImageComboBoxProperties p(nullptr);
    std::unique_ptr<TImageList> images = SolidImages({clRed});
    Integer notices = 0;
    p.OnPropertiesChanged = TNotifyEvent(&notices, [&](TObject*) { ++notices; });
    large ? p.SetLargeImages(images.get()) : p.SetImages(images.get());
    notices = 0;
    images->SetBkColor(clWhite);
    EXPECT_EQ(notices, 1);
    large ? p.SetLargeImages(nullptr) : p.SetImages(nullptr);
    notices = 0;
    images->SetBkColor(clBlack);  // no longer followed
    EXPECT_EQ(notices, 0);
  }

  TTestForm window(400, 200);
  std::unique_ptr<TImageList> images = SolidImages({clRed});
  auto* combo = window.Place<TcxImageComboBox>(10, 10, 120, 50);
  combo->ActiveImageProperties()->SetImages(images.get());
  AddItems(combo->ActiveImageProperties(), {{u"Granite", Variant(10), 0}});
  combo->SetEditValue(Variant(10));
  window.ShowForm();
  combo->AdjustInnerEditBounds();
  const Integer smallHeight = combo->Height();
  ASSERT_LT(smallHeight, 40);
  images->SetWidth(40);
  images->SetHeight(40);
  Application->ProcessMessages();
  EXPECT_GE(combo->Height(), 42);
  combo->Free();  // the list outlives the editor: its link leaves it
  images->SetHeight(16);
}

// Word-wrapped descriptions (MultiLineText): the list is as wide as the popup
// and each row is as high as its description wrapped beside the image
// column; when the rows overflow the list, the vertical scroll bar's width
// is taken off and the rows wrap again. The rows wrap in the list: no
// horizontal scroll bar, no row wider than the list. One editor drops down
// again and again, by the keyboard and by its button, its width, its rows
// and its items changing in between, so nothing measured for one drop-down
// may size the next: the list holds exactly its rows (DropDownRows, or all
// items when fewer), with nothing cut off and no blank below them.
TEST(cxImageComboBox, WrappedRowsFollowTheListsWidthAndItsScrollBar) {
  TImageComboFixture f;
  f.Props()->SetMultiLineText(true);
  f.Props()->Items()->Clear();
  const String longText = u"花岗闪长岩 granodiorite, coarse-grained, with hornblende, biotite and quartz";
  AddItems(f.Props(), {{u"", Variant(0), 0}, {longText.c_str(), Variant(1), 1}, {longText.c_str(), Variant(2), 2}});
  auto open = [&](bool AByButton) {
    if (AByButton) {
      f.Combo->RefreshViewStateAtCursor();
      const TRect& r = f.Combo->GetViewInfo()->Button(0)->Bounds;
      f.ClickOn(f.Combo, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    } else {
      f.Key(VK_F4);
    }
    Application->ProcessMessages();
    return f.Combo->HasOpenPopup();
  };

  // The room a description has in a row of a list as wide as the popup
  // over an editor 180 wide: the list's width less 2 and less the image
  // column (8 + 4). The first item's description fills that room on one
  // line but is too wide for it beside the vertical scroll bar.
  ASSERT_TRUE(open(false));
  TcxComboBoxListBox* list = f.Combo->ListBox();
  auto popupRoom = [&] {
    const TRect e = f.Combo->PopupWindow()->GetViewInfo()->GetFrameExtents();
    return f.Combo->PopupWindow()->Width() - e.Left - e.Right;
  };
  const Integer listWidth = popupRoom();
  f.Key(VK_ESCAPE);
  const Integer room = listWidth - 2 - (8 + cxImageComboListImageSpacing);
  const Integer roomBesideBar = room - GetSystemMetrics(SM_CXVSCROLL);
  String boundary = u"a";
  while (TextWidthInFont(list->Font(), boundary + u" a") <= roomBesideBar) boundary += u" a";
  boundary += u" a";
  ASSERT_LE(TextWidthInFont(list->Font(), boundary), room);
  f.Props()->Items()->Item(0)->SetDescription(boundary);
  const Integer line = TextHeightInFont(list->Font(), u"Wg");
  const Integer oneLine = std::max(line + 2, 8 + 2), twoLines = 2 * line + 2;

  struct TDropDown {
    const char* Name;
    Integer EditorWidth;
    Integer DropDownRows;
    Integer Items;
    bool ByButton;
  };
  const TDropDown steps[] = {
      {"every item shows: the rows wrap in the whole width", 180, 8, 3, false},
      {"more items than rows: the rows wrap beside the bar", 180, 2, 3, true},
      {"a wider editor", 300, 2, 3, false},
      {"a narrower editor", 120, 2, 3, true},
      {"a narrower editor, every item shows", 120, 8, 3, false},
      {"back to the first width, more items than rows", 180, 4, 6, true},
      {"back to the first width, every item shows", 180, 8, 6, false},
      {"items removed, every item shows", 180, 8, 3, true},
  };
  for (const TDropDown& step : steps) {
    SCOPED_TRACE(step.Name);
    f.Combo->SetWidth(step.EditorWidth);
    f.Props()->SetDropDownRows(step.DropDownRows);
    while (f.Props()->Items()->Count() > step.Items) f.Props()->Items()->Delete(f.Props()->Items()->Count() - 1);
    while (f.Props()->Items()->Count() < step.Items) {
      TcxImageComboBoxItem* item = f.Props()->Items()->Add();
      item->SetDescription(longText);
      item->SetValue(Variant(f.Props()->Items()->Count()));
    }
    Application->ProcessMessages();
    ASSERT_TRUE(open(step.ByButton));
    const Integer rows = std::min(step.DropDownRows, step.Items);
    const bool bar = step.Items > rows;
    const TRect area = list->ItemsArea();
    EXPECT_EQ(list->Width(), popupRoom());
    EXPECT_EQ(list->NeedsVScrollBar(), bar);
    EXPECT_FALSE(list->NeedsHScrollBar());
    EXPECT_EQ(list->VisibleItemCount(), rows);
    Integer rowsHeight = 0;
    for (Integer i = 0; i < rows; ++i) rowsHeight += list->ItemRect(i).Height();
    EXPECT_EQ(area.Height(), rowsHeight);
    for (Integer i = 0; i < step.Items; ++i) {
      const TRect r = list->ItemRect(i);
      EXPECT_EQ(r.Left, area.Left) << i;
      EXPECT_EQ(r.Right, area.Right) << i;
    }
    if (step.EditorWidth == 180) {
      EXPECT_EQ(list->Width(), listWidth);
      EXPECT_EQ(list->ItemRect(0).Height(), bar ? twoLines : oneLine);
    }
    EXPECT_GT(list->ItemRect(1).Height(), oneLine);
    f.Key(VK_ESCAPE);
    EXPECT_FALSE(f.Combo->HasOpenPopup());
  }
}

namespace {

// An editor over AItems items with long word-wrapped descriptions.
void FillWrapped(TImageComboFixture& F, Integer AItems) {
  F.Props()->SetMultiLineText(true);
  F.Props()->Items()->Clear();
  for (Integer i = 0; i < AItems; ++i) {
    TcxImageComboBoxItem* item = F.Props()->Items()->Add();
    item->SetDescription(u"花岗闪长岩 granodiorite, coarse-grained, with hornblende, biotite and quartz");
    item->SetValue(Variant(i));
    item->SetImageIndex(i % 4);
  }
}

}  // namespace

// A long word-wrapped list is measured a few times a row when it drops down
// and paints, not once for every row asked about (a frozen editor for tens
// of seconds at a hundred items): twice the items, about twice the row
// measurements. The properties' measuring handler runs once per row
// measured.
TEST(cxImageComboBox, DroppingDownALongWrappedListMeasuresEachRowAFewTimes) {
  auto measuredFor = [](Integer AItems) {
    TImageComboFixture f;
    FillWrapped(f, AItems);
    f.Props()->SetDropDownRows(8);
    Integer measured = 0;
    f.Props()->OnMeasureItem =
        TcxEditMeasureItemEvent(f.Form, [&](TcxCustomComboBox*, Integer, TcxCanvas*, Integer&) { ++measured; });
    f.Key(VK_F4);
    Application->ProcessMessages();
    EXPECT_TRUE(f.Combo->HasOpenPopup());
    TcxComboBoxListBox* list = f.Combo->ListBox();
    list->Repaint();
    Application->ProcessMessages();
    list->SetTopIndex(AItems / 2);  // scrolled: the rows are the same
    list->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(list->VisibleItemCount(), 8);
    f.Key(VK_ESCAPE);
    return measured;
  };
  // Each row is measured at the list's whole width and beside its scroll
  // bar, again after each of the few layouts of a drop-down (the font, the
  // row height, the item count, the width, the bounds): 16 a row today,
  // some 16000 a row at 50 items when every row asked measured them all.
  constexpr Integer measuresPerRow = 24;
  const Integer fifty = measuredFor(50), hundred = measuredFor(100);
  EXPECT_GE(fifty, 50);
  EXPECT_LE(fifty, measuresPerRow * 50);
  EXPECT_LE(hundred, measuresPerRow * 100);
  EXPECT_LE(hundred, 2 * fifty + 2 * measuresPerRow) << fifty << " for 50 items";
}

// What the list measured for one layout never sizes it after a change:
// a description changed while the list is open (on a row shown, which
// resizes the popup, and on a row scrolled out of it, which does not) or
// between drop-downs, and the editor's font changed between drop-downs. (The editor's width: see
// above.)
TEST(cxImageComboBox, WrappedRowsAreMeasuredAgainWhenTheirTextOrTheFontChanges) {
  enum TChange { chDescriptionWhileOpen, chDescriptionWhileClosed, chBiggerFont };
  struct TCase {
    const char* Name;
    TChange Change;
    Integer Item;  // the item whose description becomes three lines
  };
  const TCase cases[] = {
      {"a shown row's description, the list open", chDescriptionWhileOpen, 0},
      {"a scrolled-out row's description, the list open", chDescriptionWhileOpen, 3},
      {"a scrolled-out row's description, between drop-downs", chDescriptionWhileClosed, 3},
      {"the editor's font, between drop-downs", chBiggerFont, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageComboFixture f;
    f.Props()->SetMultiLineText(true);
    f.Props()->SetDropDownRows(2);
    TcxComboBoxListBox* list = nullptr;
    auto open = [&] {
      f.Key(VK_F4);
      Application->ProcessMessages();
      list = f.Combo->ListBox();
      return f.Combo->HasOpenPopup();
    };
    ASSERT_TRUE(open());
    const Integer line = TextHeightInFont(list->Font(), u"Wg");
    EXPECT_EQ(list->ItemRect(0).Height(), line + 2);
    Integer expected0 = line + 2, expected3 = line + 2;
    if (c.Change == chBiggerFont) {
      f.Key(VK_ESCAPE);
      TFont big;
      big.Assign(f.Combo->Style()->GetVisibleFont());
      big.SetSize(big.Size() * 2);
      f.Combo->Style()->SetFont(&big);
      Application->ProcessMessages();
      ASSERT_TRUE(open());
      const Integer bigLine = TextHeightInFont(list->Font(), u"Wg");
      ASSERT_GT(bigLine, line);
      expected0 = expected3 = bigLine + 2;
    } else {
      if (c.Change == chDescriptionWhileClosed) f.Key(VK_ESCAPE);
      f.Props()->Items()->Item(c.Item)->SetDescription(u"Granite\nBasalt\nGneiss");
      Application->ProcessMessages();
      if (c.Change == chDescriptionWhileClosed) {
        ASSERT_TRUE(open());
      }
      ASSERT_TRUE(f.Combo->HasOpenPopup());
      (c.Item == 0 ? expected0 : expected3) = 3 * line + 2;
    }
    EXPECT_EQ(list->ItemRect(0).Height(), expected0);
    EXPECT_EQ(list->ItemRect(3).Height(), expected3);
    EXPECT_EQ(list->VisibleItemCount(), 2);
    EXPECT_EQ(list->ItemsArea().Height(), list->ItemRect(0).Height() + list->ItemRect(1).Height());
    f.Key(VK_ESCAPE);
  }
}
