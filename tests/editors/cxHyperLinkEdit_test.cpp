// The hyperlink editor: the prefix, the guard that lets only addresses of
// known schemes reach the desktop, and how the link starts.
#include "editors/cxHyperLinkEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "../platform/gui/guitestutil.h"
#include "editors/cxEditRepository.h"
#include "platform/gui/application.h"
#include "platform/gui/forms.h"
#include "platform/gui/testinput.h"
#include "platform/rtl/encoding.h"
#include "platform/shell/shell.h"

namespace {

// Records what would be opened and opens nothing.
class TRecordingShell : public TShellService {
public:
  TRecordingShell() { FPrevious = SetShellService(this); }
  // The constructor installs this recorder as the shell service and keeps the one it replaced, and
  // the destructor puts that one back. Recorders therefore have to be destroyed in the reverse
  // order of their creation.
  ~TRecordingShell() override { SetShellService(FPrevious); }
  // Every opening is recorded and reported as successful. The editor's result then depends only on
  // its own decisions, and a test can check exactly which text reached the shell.
  bool OpenDocument(const String& Path) override {
    Documents.push_back(Path);
    return true;
  }
  bool OpenURL(const String& URL) override {
    URLs.push_back(URL);
    return true;
  }
  // Each address passed to OpenURL is appended in call order. Tests clear the list between cases
  // and compare its size with the number of openings they expect.
  std::vector<String> URLs;
  // This list fills only when the editor routes a link through OpenDocument. The start test checks
  // that it stays empty, so no address is ever opened as a document.
  std::vector<String> Documents;

private:
  TShellService* FPrevious;
};

// Shell is a member, so it is active before the constructor body shows the editor. FreeForm runs
// in the destructor body, before the members are destroyed, so the form is freed while the
// recorder is still installed.
struct THyperLinkFixture : TTestForm {
  THyperLinkFixture() : TTestForm(360, 200) {
    Edit = Place<TcxHyperLinkEdit>(20, 20, 220, 24);
    ShowForm(Edit);
  }
  ~THyperLinkFixture() { FreeForm(); }
  // Properties() returns the base properties type. The cast reaches Prefix, SingleClick and
  // OnStartClick.
  TcxHyperLinkEditProperties* Props() { return static_cast<TcxHyperLinkEditProperties*>(Edit->Properties()); }
  TRecordingShell Shell;
  TcxHyperLinkEdit* Edit;

};

// The text is converted to UTF-8 so that gtest failure messages can print the case's text.
std::string U8(const String& S) { return StringToUTF8(S); }

}  // namespace

TEST(cxHyperLinkEdit, DefaultsAndCopy) {
  TcxHyperLinkEditProperties p(nullptr);
  EXPECT_TRUE(p.AutoComplete());
  EXPECT_EQ(p.LinkColor(), clBlue);
  EXPECT_EQ(p.Prefix(), u"http://");
  EXPECT_FALSE(p.IsPrefixStored());
  EXPECT_FALSE(p.SingleClick());
  EXPECT_EQ(p.StartKey(), 16397);
  EXPECT_FALSE(p.AutoSelect());
  EXPECT_FALSE(p.ValidateOnEnter());

  p.SetAutoComplete(false);
  p.SetLinkColor(clRed);
  p.SetPrefix(u"https://");
  p.SetSingleClick(true);
  p.SetStartKey(0);
  Integer started = 0;
  p.OnStartClick = TNotifyEvent(&started, [&started](TObject*) { ++started; });
  TcxHyperLinkEditProperties copy(nullptr);
  // Assign copies every checked property, and the start handler too. Calling the copy's
  // OnStartClick increments the counter captured for the original, so both share the same handler.
  copy.Assign(&p);
  EXPECT_FALSE(copy.AutoComplete());
  EXPECT_EQ(copy.LinkColor(), clRed);
  EXPECT_EQ(copy.Prefix(), u"https://");
  EXPECT_TRUE(copy.IsPrefixStored());
  EXPECT_TRUE(copy.SingleClick());
  EXPECT_EQ(copy.StartKey(), 0);
  copy.OnStartClick(nullptr);
  EXPECT_EQ(started, 1);
}

TEST(cxHyperLinkEdit, ThePrefixIsAddedToBareAddressesOnly) {
  struct TCase {
    const char16_t* Prefix;
    const char16_t* Text;
    const char16_t* Result;
  };
  const TCase cases[] = {
      {u"http://", u"  www.cgs.gov.cn ", u"http://www.cgs.gov.cn"},
      {u"http://", u"http://www.cgs.gov.cn", u"http://www.cgs.gov.cn"},
      {u"http://", u"https://data.cgs.cn/a", u"https://data.cgs.cn/a"},
      {u"http://", u"HTTP://A.CN", u"HTTP://A.CN"},           // a known scheme in any case
      {u"http://", u"mailto:geo@cgs.cn", u"mailto:geo@cgs.cn"},  // not http://mailto:...
      {u"http://", u"localhost:8080", u"http://localhost:8080"},
      // A text that gets no prefix stays as typed, blanks and all.
      {u"http://", u"  http://x ", u"  http://x "},
      {u"http://", u" mailto:geo@cgs.cn", u" mailto:geo@cgs.cn"},
      {u"http://", u"   ", u"   "},
      {u"", u" www.cgs.gov.cn ", u" www.cgs.gov.cn "},
      {u"", u"", u""},
      {u"ftp://", u"ftp.cgs.cn", u"ftp://ftp.cgs.cn"},
  };
  TcxHyperLinkEditProperties p(nullptr);
  // A single properties object is reused for all cases. Setting the prefix every time keeps each
  // case independent of the one before it.
  for (const TCase& c : cases) {
    p.SetPrefix(c.Prefix);
    EXPECT_EQ(p.AddPrefixTo(c.Text), c.Result) << U8(c.Prefix) << " + " << U8(c.Text);
  }
}

TEST(cxHyperLinkEdit, OnlyAddressesWithAKnownSchemeAreOpenable) {
  struct TCase {
    const char16_t* URL;
    bool Openable;
  };
  // An address is openable only with a known scheme (any case) and the parts that scheme needs.
  // The http, https and ftp schemes need a host after "//", and a port must be all digits. mailto
  // needs an address, and file needs "///" with an absolute path. Blanks and line breaks are
  // refused even in the path, while "$", parentheses and ";" are accepted there. A host holding
  // shell characters or starting with "-" is refused. Any text without a scheme is refused,
  // because this function adds no prefix.
  const TCase cases[] = {
      {u"http://www.cgs.gov.cn", true},
      {u"https://data.cgs.cn:8443/meta?id=1#top", true},
      {u"HTTPS://Example.com/$(x);y", true},  // a path goes to the browser as it is
      {u"ftp://user:pw@ftp.cgs.cn/pub", true},
      {u"http://[2001:db8::1]:80/", true},
      {u"http://地质.中国/元数据", true},
      {u"mailto:geo@cgs.cn", true},
      {u"file:///home/geo/record.xml", true},
      // Hostile or malformed texts.
      {u";rm -rf ~", false},
      {u"$(reboot)", false},
      {u"`id`", false},
      {u"javascript:alert(1)", false},
      {u"JavaScript:alert(1)", false},
      {u"data:text/html,<script>", false},
      {u"vbscript:msgbox", false},
      {u"http://;rm -rf ~", false},
      {u"http://$(reboot)", false},
      {u"http://a.cn/ && rm -rf ~", false},
      {u"http://a.cn/\nrm", false},
      {u"http://a.cn|sh", false},
      {u"http://-oProxyCommand=x", false},
      {u"http:", false},
      {u"http:/a.cn", false},
      {u"http://", false},
      {u"http://a.cn:", false},
      {u"http://a.cn:80x", false},
      {u"mailto:", false},
      {u"file:relative/path", false},
      {u"www.cgs.gov.cn", false},
      {u"/usr/bin/xterm", false},
      {u"", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(cxHyperLinkIsOpenableURL(c.URL), c.Openable) << U8(c.URL);
}

TEST(cxHyperLinkEdit, StartingTheLinkOpensOnlyGuardedAddresses) {
  struct TCase {
    const char16_t* Prefix;
    const char16_t* Text;
    const char16_t* Opened;  // nullptr: nothing
  };
  const TCase cases[] = {
      {u"http://", u"www.cgs.gov.cn", u"http://www.cgs.gov.cn"},
      {u"http://", u"  ", nullptr},  // blanks only
      {u"http://", u";rm -rf ~", nullptr},
      {u"http://", u"$(reboot)", nullptr},
      {u"http://", u"javascript:alert(1)", nullptr},  // prefixed, it names no host
      {u"", u"javascript:alert(1)", nullptr},
      {u"", u"www.cgs.gov.cn", nullptr},  // no prefix, no scheme
      {u"", u"https://www.cgs.gov.cn", u"https://www.cgs.gov.cn"},
      {u"http://", u"mailto:geo@cgs.cn", u"mailto:geo@cgs.cn"},
  };
  THyperLinkFixture f;
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    // Clearing the list makes the size check cover only this case's StartLink call.
    f.Shell.URLs.clear();
    f.Props()->SetPrefix(c.Prefix);
    f.Edit->SetEditValue(String(c.Text));
    // StartLink returns true only when the shell was asked to open something.
    const bool opened = f.Edit->StartLink();
    EXPECT_EQ(opened, c.Opened != nullptr);
    if (c.Opened) {
      ASSERT_EQ(f.Shell.URLs.size(), 1u);
      EXPECT_EQ(f.Shell.URLs[0], c.Opened);
    } else {
      EXPECT_TRUE(f.Shell.URLs.empty());
    }
    // This holds for openings too: the editor's text never takes on the added prefix.
    EXPECT_EQ(f.Edit->Text(), String(c.Text));  // a refusal changes nothing
  }
  // No case goes through OpenDocument, including the mailto one.
  EXPECT_TRUE(f.Shell.Documents.empty());
}

TEST(cxHyperLinkEdit, StartKeyClicksAndTheStartEvent) {
  THyperLinkFixture f;
  f.Edit->SetEditValue(String(u"www.cgs.gov.cn"));
  // Ctrl+Enter.
  TestKey(VK_RETURN, u"", tkCtrl);
  // Processing the messages delivers the key before the check. Exactly one address is recorded.
  Application->ProcessMessages();
  ASSERT_EQ(f.Shell.URLs.size(), 1u);
  // A single click does not open while SingleClick is off; a double click does.
  const HWND inner = f.Edit->InnerEdit()->Handle();
  TestMousePress(inner, TPoint{10, 5});
  TestMouseRelease(inner, TPoint{10, 5});
  Application->ProcessMessages();
  EXPECT_EQ(f.Shell.URLs.size(), 1u);
  TestMouseDoublePress(inner, TPoint{10, 5});
  TestMouseRelease(inner, TPoint{10, 5});
  Application->ProcessMessages();
  EXPECT_EQ(f.Shell.URLs.size(), 2u);
  // With SingleClick a click opens and the editor shows the hand.
  f.Props()->SetSingleClick(true);
  // Turning SingleClick on switches the cursor of both the editor and its inner edit at once.
  // Turning it off gives back crDefault.
  EXPECT_EQ(f.Edit->Cursor(), crHandPoint);
  EXPECT_EQ(f.Edit->InnerEdit()->Cursor(), crHandPoint);
  // Any selection is emptied here, because a single click opens only while nothing is selected, as
  // the last test checks.
  f.Edit->SetSelection(0, 0);
  TestMousePress(inner, TPoint{10, 5});
  TestMouseRelease(inner, TPoint{10, 5});
  Application->ProcessMessages();
  EXPECT_EQ(f.Shell.URLs.size(), 3u);
  f.Props()->SetSingleClick(false);
  EXPECT_EQ(f.Edit->Cursor(), crDefault);

  // OnStartClick replaces the opening, on the own properties and on the
  // repository item's.
  Integer started = 0;
  // With a handler assigned, StartLink calls the handler instead of the shell and returns false.
  // The count of 3 at the end shows that neither handler call opened anything.
  f.Props()->OnStartClick = TNotifyEvent(&started, [&started](TObject*) { ++started; });
  EXPECT_FALSE(f.Edit->StartLink());
  EXPECT_EQ(started, 1);
  // The own handler is cleared so that the next call can reach only the repository item's handler.
  f.Props()->OnStartClick = nullptr;
  TcxEditRepositoryHyperLinkItem item(nullptr);
  auto* itemProps = static_cast<TcxHyperLinkEditProperties*>(item.Properties());
  itemProps->OnStartClick = TNotifyEvent(&started, [&started](TObject*) { ++started; });
  // Once the item is linked, the editor uses the item's properties. Its handler runs even though
  // the editor's own properties have none.
  f.Edit->SetRepositoryItem(&item);
  EXPECT_FALSE(f.Edit->StartLink());
  EXPECT_EQ(started, 2);
  // The editor is unlinked here because the item is destroyed before the fixture at the end of the
  // test.
  f.Edit->SetRepositoryItem(nullptr);
  EXPECT_EQ(f.Shell.URLs.size(), 3u);
}

TEST(cxHyperLinkEdit, AnInplaceSingleClickEditorOpensOnTheActivatingClick) {
  THyperLinkFixture f;
  TcxHyperLinkEditProperties properties(nullptr);
  properties.SetSingleClick(true);
  properties.SetAutoSelect(true);
  // The editor is built from the properties the way an in-place cell editor is, and the unique_ptr
  // owns it rather than the form. Assign then copies SingleClick and AutoSelect into the editor's
  // own properties.
  std::unique_ptr<TcxCustomEdit> edit(CreateInplaceEditor(TcxHyperLinkEdit::StaticClass(), &properties));
  auto* link = dynamic_cast<TcxHyperLinkEdit*>(edit.get());
  ASSERT_NE(link, nullptr);
  link->Properties()->Assign(&properties);
  link->SetBounds(20, 60, 200, 22);
  link->SetParent(f.Form);
  link->SetEditValue(String(u"www.cgs.gov.cn"));
  EXPECT_EQ(link->Cursor(), crHandPoint);
  TcxCustomEditData* data = nullptr;
  // The point (40, 70) falls within the bounds set above (20 to 220 across, 60 to 82 down). The
  // activating release therefore counts as a click on the text.
  link->ActivateByMouse(TShiftState(), 40, 70, data);  // the release of the click
  Application->ProcessMessages();
  // The whole-text selection from AutoSelect is not applied under SingleClick, so no selection
  // stops the opening.
  EXPECT_EQ(link->SelLength(), 0);
  ASSERT_EQ(f.Shell.URLs.size(), 1u);
  EXPECT_EQ(f.Shell.URLs[0], u"http://www.cgs.gov.cn");
  // The editor is detached from the form before the unique_ptr deletes it.
  link->SetParent(nullptr);
}

// Activated in place with AutoSelect, an editor selects its whole text,
// unless SingleClick makes every click the link's.
TEST(cxHyperLinkEdit, AnInplaceSingleClickEditorSelectsNothingOnActivation) {
  for (bool singleClick : {false, true}) {
    SCOPED_TRACE(singleClick);
    THyperLinkFixture f;
    TcxHyperLinkEditProperties properties(nullptr);
    properties.SetSingleClick(singleClick);
    properties.SetAutoSelect(true);
    std::unique_ptr<TcxCustomEdit> edit(CreateInplaceEditor(TcxHyperLinkEdit::StaticClass(), &properties));
    auto* link = dynamic_cast<TcxHyperLinkEdit*>(edit.get());
    ASSERT_NE(link, nullptr);
    link->Properties()->Assign(&properties);
    link->SetBounds(20, 60, 200, 22);
    link->SetParent(f.Form);
    link->SetEditValue(String(u"www.cgs.gov.cn"));
    TcxCustomEditData* data = nullptr;
    // Char(0) activates the editor without typing anything, so the text stays as it was and no key
    // starts the link.
    link->ActivateByKey(Char(0), data);  // a key that types nothing
    Application->ProcessMessages();
    EXPECT_TRUE(link->Focused());
    EXPECT_EQ(link->Text(), u"www.cgs.gov.cn");
    EXPECT_EQ(link->SelLength(), singleClick ? 0 : 14);
    EXPECT_TRUE(f.Shell.URLs.empty());
    link->SetParent(nullptr);
  }
}

// The link starts on a double click inside the client area only: one on
// the editor's border opens nothing.
TEST(cxHyperLinkEdit, ADoubleClickOnTheBorderOpensNothing) {
  THyperLinkFixture f;
  f.Edit->SetEditValue(String(u"www.cgs.gov.cn"));
  ASSERT_NE(f.Edit->ViewInfo(), nullptr);
  const TRect client = f.Edit->ViewInfo()->ClientRect;
  // Without a border, the two border points would land in the client area and the cases would
  // prove nothing.
  ASSERT_GT(client.Left, 0) << "the editor has a border";
  // The points are in the editor's own coordinates. The top-left corner and the middle of the
  // right edge lie on the border, while the client's top-left lies inside.
  const struct {
    TPoint At;
    size_t Opened;
  } cases[] = {{TPoint{0, 0}, 0}, {TPoint{f.Edit->Width() - 1, f.Edit->Height() / 2}, 0},
               {TPoint{client.Left, client.Top}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.At.X << "," << c.At.Y);
    f.Shell.URLs.clear();
    // The clicks go to the outer editor's window, not the inner edit, so the editor's own hit test
    // decides.
    TestMouseDoublePress(f.Edit->Handle(), c.At);
    TestMouseRelease(f.Edit->Handle(), c.At);
    Application->ProcessMessages();
    EXPECT_EQ(f.Shell.URLs.size(), c.Opened);
  }
}

TEST(cxHyperLinkEdit, AutoCompleteAddsThePrefixOnValidation) {
  THyperLinkFixture f;
  TestTypeText(u"  www.cgs.gov.cn");
  Application->ProcessMessages();
  // Validation applies AutoComplete: the typed text is trimmed and the default prefix is put in
  // front of it.
  EXPECT_TRUE(f.Edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"http://www.cgs.gov.cn");
  f.Props()->SetAutoComplete(false);
  // Selecting the whole text makes the typing replace the previous value.
  f.Edit->SelectWholeText();
  TestTypeText(u"ftp.cgs.cn");
  Application->ProcessMessages();
  EXPECT_TRUE(f.Edit->ValidateEdit(true));
  // With AutoComplete off, validation keeps the text as typed, without any prefix.
  EXPECT_EQ(VarToStr(f.Edit->EditValue()), u"ftp.cgs.cn");
}

TEST(cxHyperLinkEdit, TheTextIsAnUnderlinedLink) {
  THyperLinkFixture f;
  // The inner edit's font carries the link's look: an underline and LinkColor. A new LinkColor
  // reaches it without a sync call.
  TFont* font = f.Edit->InnerEdit()->Font();
  EXPECT_TRUE(font->Style() & fsUnderline);
  EXPECT_EQ(font->Color(), clBlue);
  f.Props()->SetLinkColor(clGreen);
  EXPECT_EQ(f.Edit->InnerEdit()->Font()->Color(), clGreen);
  // The style's own text colour wins.
  f.Edit->Style()->SetTextColor(clMaroon);
  // A style change reaches the inner font only after this sync. The underline stays.
  f.Edit->SyncInnerControl();
  EXPECT_EQ(f.Edit->InnerEdit()->Font()->Color(), clMaroon);
  EXPECT_TRUE(f.Edit->InnerEdit()->Font()->Style() & fsUnderline);
}

TEST(cxHyperLinkEdit, TheKindRegisters) {
  cxHyperLinkEditInitialize();
  // The second Initialize does no harm. One Finalize then removes the class, so repeated
  // initialization does not stack registrations.
  cxHyperLinkEditInitialize();
  TcxRegisteredClasses* registry = GetEditPropertiesRegistry();
  auto cls = static_cast<TcxCustomEditPropertiesClass>(registry->FindByClassName(u"TcxHyperLinkEditProperties"));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(registry->Descriptions(registry->IndexOfClass(cls)),
            u"HyperLink|Represents a text editor with hyperlink functionality");
  // The registered properties class names the editor class it creates.
  EXPECT_EQ(cls->GetEditorClass(), TcxHyperLinkEdit::StaticClass());
  cxHyperLinkEditFinalize();
  EXPECT_EQ(registry->FindByClassName(u"TcxHyperLinkEditProperties"), nullptr);
}

// The hyperlink editor measures its text as a text editor does, so with
// AutoSize it takes a text editor's height (not the height it was given).
TEST(cxHyperLinkEdit, AutoSizeTakesTheTextHeight) {
  // The text editor is the reference. Both editors are given a height of 50, and AutoSize is
  // expected to shrink each of them.
  TTestForm window(400, 120);
  auto* text = window.Place<TcxTextEdit>(10, 10, 150, 50);
  auto* link = window.Place<TcxHyperLinkEdit>(170, 10, 150, 50);
  link->SetEditValue(Variant(String(u"https://www.cgs.gov.cn")));
  window.ShowForm();
  EXPECT_TRUE(link->AutoSize());
  EXPECT_LT(text->Height(), 50);
  EXPECT_EQ(link->Height(), text->Height());
  std::unique_ptr<TcxCustomEditViewData> data = link->CreateViewData();
  // A width over 100 pixels shows that the whole address is measured, not a shortened part of it.
  EXPECT_GT(data->CalcTextExtent(link->cxCanvas(), link->EditValue()).cx, 100);  // the whole address
}

// With SingleClick the link starts once per left release inside the client
// area with nothing selected: not after a press dragged off the editor, not
// while a selection is kept (Shift extends it), not on the border, and one
// click never opens it twice.
TEST(cxHyperLinkEdit, ASingleClickOpensOnceOnAReleaseInsideWithNothingSelected) {
  // Each case runs in a new fixture, so neither openings nor selections carry over from the case
  // before.
  enum class Act { Click, ReleaseOffTheEditor, ShiftClickAfterShiftArrows, BorderClick, StartKey };
  const struct {
    const char* Name;
    Act Action;
    size_t Opened;
  } cases[] = {
      {"a click on the text", Act::Click, 1},
      {"a press dragged off the editor and released there", Act::ReleaseOffTheEditor, 0},
      {"a Shift+click that keeps a selection made by Shift+arrows", Act::ShiftClickAfterShiftArrows, 0},
      {"a click on the border", Act::BorderClick, 0},
      {"the start key", Act::StartKey, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THyperLinkFixture f;
    f.Props()->SetSingleClick(true);
    f.Edit->SetEditValue(String(u"www.cgs.gov.cn"));
    // The editor is focused first so that the keys sent later reach it.
    f.Edit->SetFocus();
    Application->ProcessMessages();
    const HWND inner = f.Edit->InnerEdit()->Handle();
    const TPoint onText{30, 5};
    switch (c.Action) {
      case Act::Click:
        TestMousePress(inner, onText);
        TestMouseRelease(inner, onText);
        break;
      case Act::ReleaseOffTheEditor:
        TestMousePress(inner, onText);
        // The point (30, 80) lies below the 24-pixel-high editor, so the release lands outside it.
        TestMouseMove(inner, TPoint{30, 80}, 0);
        TestMouseRelease(inner, TPoint{30, 80});
        break;
      case Act::ShiftClickAfterShiftArrows:
        f.Edit->SetSelection(0, 0);
        // Three Shift+Right presses from position 0 select 3 characters. The Shift-click then
        // extends that selection instead of clearing it.
        for (int i = 0; i < 3; ++i) TestKey(VK_RIGHT, u"", tkShift);
        ASSERT_EQ(f.Edit->SelLength(), 3);
        TestMousePress(inner, onText, tbLeft, tkShift);
        TestMouseRelease(inner, onText, tbLeft, tkShift);
        Application->ProcessMessages();
        EXPECT_GT(f.Edit->SelLength(), 0);
        break;
      case Act::BorderClick:
        // The point (0, 0) on the outer window is on the border, as the border test shows.
        TestMousePress(f.Edit->Handle(), TPoint{0, 0});
        TestMouseRelease(f.Edit->Handle(), TPoint{0, 0});
        break;
      case Act::StartKey: TestKey(VK_RETURN, u"", tkCtrl); break;
    }
    Application->ProcessMessages();
    // The count must match exactly, which also catches a single click that opens once on the press
    // and again on the release.
    EXPECT_EQ(f.Shell.URLs.size(), c.Opened);
  }
}
