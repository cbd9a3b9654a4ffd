// Forms, nested loops, the application and the dialog service.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/overlay.h"
#include "platform/gui/testinput.h"
#include "platform/gui/timers.h"
#include "platform/gui/windowing.h"
#include "tests/platform/gui/guitestutil.h"

namespace {

// Records each message text and file request it is given and answers with preset values:
// MessageBox returns Answer, OpenFile and SaveFile return File, so a test can check what would
// have been asked without any window opening.
class TFakeDialogs : public TDialogService {
public:
  // Every text passed to MessageBox, in call order; tests compare the whole vector afterwards.
  std::vector<String> Texts;
  Integer Answer = IDOK;
  TFileDialogResult File;
  // Only the last request given to OpenFile or SaveFile; each call overwrites it.
  TFileDialogRequest Asked;
  Integer MessageBox(HWND, const String& Text, const String&, Cardinal) override {
    Texts.push_back(Text);
    return Answer;
  }
  TFileDialogResult OpenFile(HWND, const TFileDialogRequest& R) override {
    Asked = R;
    return File;
  }
  TFileDialogResult SaveFile(HWND, const TFileDialogRequest& R) override {
    Asked = R;
    return File;
  }
};

// Installs Fake as the dialog service for the scope's lifetime and puts back the service that was
// there before. Fake is declared before Old, so it is built before its address is handed to
// SetDialogService, and the destructor body restores Old before Fake is destroyed.
struct TFakeDialogsScope {
  TFakeDialogs Fake;
  TDialogService* Old;
  TFakeDialogsScope() : Old(SetDialogService(&Fake)) {}
  ~TFakeDialogsScope() { SetDialogService(Old); }
};

// A caught error the user must read reaches a message box even when the
// application's error hook would only log it; the hook is not called, and
// EAbort stays silent.
TEST(Application, ShowCaughtExceptionShowsWhateverTheHookDoes) {
  TFakeDialogsScope dialogs;
  std::vector<String> hooked;
  // The hook records what it receives; the test checks afterwards that it was never called.
  Application->OnException = TExceptionEvent(nullptr, [&](TObject*, Exception* E) { hooked.push_back(E->Message); });
  // One error of the library's own kind, one standard exception and an Abort; only the first two
  // should produce a message box.
  const std::function<void()> throws[] = {
      [] { throw EConvertError(u"no such day"); },
      [] { throw std::runtime_error("out of range"); },
      [] { Abort(); },
  };
  for (const auto& raise : throws) {
    try {
      raise();
    } catch (...) {
      Application->ShowCaughtException();
    }
  }
  // Application is shared by every test, so the hook is cleared before anything is checked, even
  // if a check fails.
  Application->OnException = nullptr;
  // Two texts, not three: Abort shows nothing, and each shown text gains a trailing period.
  EXPECT_EQ(dialogs.Fake.Texts, (std::vector<String>{u"no such day.", u"out of range."}));
  EXPECT_TRUE(hooked.empty());
}

TEST(Forms, ShowModalRunsUntilModalResultAndRestoresTheOwner) {
  TFormFixture f;
  TForm* dlg = new TForm(nullptr);
  // The chain runs only once the modal loop pumps messages: OnShow posts WM_USER+1 to the dialog,
  // its WindowProc forwards WM_USER+2 to the button, and the button's handler samples the owner's
  // state and ends the loop.
  dlg->OnShow = TNotifyEvent(&f, [&](TObject*) { PostMessage(dlg->Handle(), WM_USER + 1, 0, 0); });
  auto* btn = new TRecorder(dlg);
  btn->SetParent(dlg);
  btn->OnMessage = [&](TMessage& m) {
    if (m.Msg == WM_USER + 2) dlg->SetModalResult(mrOk);
  };
  // The wrapper must still hand every message to dlg->WndProc, or the form would handle none of
  // its own messages.
  dlg->WindowProc = TWndMethod(&f, [&](TMessage& m) {
    if (m.Msg == WM_USER + 1) PostMessage(btn->Handle(), WM_USER + 2, 0, 0);
    dlg->WndProc(m);
  });
  bool ownerDisabledMeanwhile = false;
  // This handler replaces the one set above; it also records whether the owner form was disabled
  // while the dialog ran.
  btn->OnMessage = [&](TMessage& m) {
    if (m.Msg == WM_USER + 2) {
      ownerDisabledMeanwhile = !IsWindowEnabled(f.Form->Handle());
      dlg->SetModalResult(mrOk);
    }
  };
  // ShowModal returns the modal result the button set, after which the owner must be enabled and
  // active again.
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(IsWindowEnabled(f.Form->Handle()));
  EXPECT_EQ(GetActiveWindow(), f.Form->Handle());
  // The comma expression shows the form first, so ShowModal is called on a visible form and is
  // expected to throw EInvalidOperation.
  EXPECT_THROW((dlg->Show(), dlg->ShowModal()), EInvalidOperation);
  dlg->Free();
}

TEST(Forms, ModalCloseQueryCanRefuseAndCloseGivesCancel) {
  TFormFixture f;
  TForm* dlg = new TForm(nullptr);
  Integer asked = 0;
  // The first query is refused (asked becomes 1, not above 1); the second is allowed.
  dlg->OnCloseQuery = TCloseQueryEvent(&f, [&](TObject*, bool& can) { can = ++asked > 1; });
  dlg->OnShow = TNotifyEvent(&f, [&](TObject*) {
    dlg->SetModalResult(mrOk);  // refused the first time: the loop goes on
    PostMessage(dlg->Handle(), WM_CLOSE, 0, 0);
  });
  // Trace: the mrOk from OnShow asks once and is refused, then WM_CLOSE asks again, is allowed,
  // and the loop ends with mrCancel.
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  dlg->Free();
}

TEST(Forms, NestedLoopRepostsQuitForTheOuterLoop) {
  TFormFixture f;
  // The quit is queued before the nested loop starts, so that loop meets it first.
  PostQuitMessage(3);
  bool flag = false;
  // RunLoopUntil gives false when it meets a quit before its condition holds, and leaves the quit
  // for the outer loop instead of terminating.
  EXPECT_FALSE(Application->RunLoopUntil([&] { return flag; }));
  EXPECT_FALSE(Application->Terminated());
  Application->ProcessMessages();  // the outer loop sees the quit
  EXPECT_TRUE(Application->Terminated());
  // The exit code passed to PostQuitMessage survives the repost.
  EXPECT_EQ(Application->ExitCode(), 3);
  // Terminated must be cleared, or later loops in this process would stop at once.
  Application->ResetTerminated();
  // The message is posted before its handler is set; the handler is in place by the time the loop
  // dispatches it.
  PostMessage(f.First->Handle(), WM_USER + 9, 0, 0);
  f.First->OnMessage = [&](TMessage& m) { flag = flag || m.Msg == WM_USER + 9; };
  EXPECT_TRUE(Application->RunLoopUntil([&] { return flag; }));
}

TEST(Forms, GetMessageLoopSeesInputWithoutDispatching) {
  TFormFixture f;
  HWND h = f.First->Handle();
  f.First->Log.clear();
  TMsg m;
  {
    // While this scope lives, the click's messages are only queued; they are handled by whatever
    // loop reads them later.
    TQueueInputScope hold;
    TestClick(h, {4, 4});
  }
  // The filter takes only the button press out of the queue; reading a message must not deliver
  // it.
  ASSERT_TRUE(GetMessage(m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN));
  EXPECT_EQ(m.hwnd, h);
  EXPECT_TRUE(f.First->Only({WM_LBUTTONDOWN}).empty());
  DispatchMessage(m);
  EXPECT_EQ(f.First->Only({WM_LBUTTONDOWN}).size(), 1u);
  Application->ProcessMessages();
  // The release was left in the queue by the filtered read and arrives with the next pump.
  EXPECT_EQ(f.First->Only({WM_LBUTTONUP}).size(), 1u);
  PostQuitMessage(0);
  // GetMessage gives false once it reads the quit message.
  EXPECT_FALSE(GetMessage(m, 0, 0, 0));
}

TEST(Forms, ClosingHidesFreesOrTerminates) {
  TFormFixture f;
  TForm* other = new TForm(nullptr);
  other->Show();
  // With no OnClose, closing only hides the form.
  other->Close();
  EXPECT_FALSE(other->Visible());
  bool destroyed = false;
  other->OnDestroy = TNotifyEvent(&f, [&](TObject*) { destroyed = true; });
  other->OnClose = TCloseEvent(&f, [](TObject*, TCloseAction& a) { a = caFree; });
  other->Show();
  // With caFree the form is not destroyed inside Close; the free is queued and happens on the next
  // pump.
  other->Close();
  EXPECT_FALSE(destroyed);  // freed once the queued messages have been handled
  Application->ProcessMessages();
  EXPECT_TRUE(destroyed);

  TCustomForm* main = Application->MainForm();
  // Closing the main form terminates the application; the previous main form is put back
  // afterwards because Application is shared.
  Application->SetMainForm(f.Form);
  f.Form->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(main);
}

TEST(Forms, ExceptionWithoutHandlerIsShownInAMessageBox) {
  TFormFixture f;
  TFakeDialogsScope dialogs;
  f.First->OnMouseDown = TMouseEvent(&f, [](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    throw Exception(u"无法保存");
  });
  // No handler catches the error, so the application shows it through the dialog service, exactly
  // once.
  TestClick(f.First->Handle(), {3, 3});
  ASSERT_EQ(dialogs.Fake.Texts.size(), 1u);
  EXPECT_EQ(dialogs.Fake.Texts[0], u"无法保存.");  // a period is added as for every error text
}

TEST(Forms, DialogServiceAnswersAndFiltersParse) {
  TFakeDialogsScope dialogs;
  dialogs.Fake.Answer = IDYES;
  EXPECT_EQ(Application->MessageBox(u"Delete?", u"", MB_YESNO), IDYES);
  dialogs.Fake.File.Accepted = true;
  dialogs.Fake.File.FileNames = {u"/tmp/a.xml"};
  TFileDialogRequest r;
  r.Filter = u"XML files|*.xml|All|*.*";
  // The request reaches the service unchanged, filter included.
  auto res = DialogService().OpenFile(0, r);
  EXPECT_TRUE(res.Accepted);
  EXPECT_EQ(dialogs.Fake.Asked.Filter, r.Filter);
  // The filter splits on '|' into pairs of description and pattern: four parts give two pairs, and
  // the ';' stays inside the pattern.
  auto parsed = ParseDialogFilter(u"XML files|*.xml;*.XML|All|*.*");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0], (std::pair<String, String>{u"XML files", u"*.xml;*.XML"}));
  EXPECT_TRUE(ParseDialogFilter(u"").empty());
}

TEST(Forms, ScreenCursorsByNumber) {
  EnsureGuiRuntime();
  EXPECT_EQ(CursorId(Screen->Cursors(crIBeam)), IDC_IBEAM);
  // A number with no cursor registered falls back to the arrow.
  EXPECT_EQ(CursorId(Screen->Cursors(12345)), IDC_ARROW);  // unknown: the default
  TBitmap img(8, 8);
  img.Canvas()->Brush()->SetColor(clBlack);
  img.Canvas()->FillRect(TRect{0, 0, 8, 8});
  HCURSOR own = CreateCursorFromBitmap(&img, nullptr, 1, 1);
  ASSERT_NE(own, 0u);
  // Cursor 2100 is registered for the bitmap cursor; setting it through Screen makes it the
  // current cursor.
  Screen->SetCursors(2100, own);
  EXPECT_EQ(Screen->Cursors(2100), own);
  Screen->SetCursor(2100);
  EXPECT_EQ(GetCursor(), own);
  Screen->SetCursor(crDefault);
  // The number is unregistered before the handle is destroyed, so Screen holds no destroyed
  // cursor.
  Screen->SetCursors(2100, 0);
  EXPECT_TRUE(DestroyCursor(own));
}

TEST(Forms, ControlCursorIsSetOverIt) {
  TFormFixture f;
  f.First->SetCursor(crHandPoint);
  TestMouseMove(f.First->Handle(), {5, 5});
  // The control's own cursor is set while the mouse is over it; over Second, which has none, it is
  // the arrow again.
  EXPECT_EQ(CursorId(GetCursor()), IDC_HAND);
  TestMouseMove(f.Second->Handle(), {5, 5});
  EXPECT_EQ(CursorId(GetCursor()), IDC_ARROW);
}

TEST(Forms, MouseEnterAndLeaveFollowTheMouse) {
  TFormFixture f;
  std::vector<String> seen;
  f.First->OnMouseEnter = TNotifyEvent(&f, [&](TObject*) { seen.push_back(u"enter 1"); });
  f.First->OnMouseLeave = TNotifyEvent(&f, [&](TObject*) { seen.push_back(u"leave 1"); });
  f.Second->OnMouseEnter = TNotifyEvent(&f, [&](TObject*) { seen.push_back(u"enter 2"); });
  f.Second->OnMouseLeave = TNotifyEvent(&f, [&](TObject*) { seen.push_back(u"leave 2"); });
  TestMouseMove(f.First->Handle(), {5, 5});
  // A second move inside First gives no new enter, so each control appears once per visit.
  TestMouseMove(f.First->Handle(), {6, 5});
  TestMouseMove(f.Second->Handle(), {5, 5});
  TestMouseLeave(f.Second->Handle());
  EXPECT_EQ(seen, (std::vector<String>{u"enter 1", u"leave 1", u"enter 2", u"leave 2"}));
}

TEST(Forms, DragAndDropBetweenControls) {
  TFormFixture f;
  // With dmAutomatic a press makes Dragging true at once, but the drag proper starts only when the
  // mouse leaves the threshold.
  f.First->SetDragMode(dmAutomatic);
  std::vector<String> seen;
  f.Second->OnDragOver = TDragOverEvent(&f, [&](TObject*, TObject* src, Integer, Integer, TDragState, bool& accept) {
    accept = src == f.First;
  });
  f.Second->OnDragDrop = TDragDropEvent(&f, [&](TObject*, TObject* src, Integer x, Integer y) {
    seen.push_back(src == f.First ? u"dropped" : u"?");
    // Drop coordinates are in the target's client space: the release at (20, 30) on Second arrives
    // as (20, 30).
    EXPECT_EQ((TPoint{x, y}), (TPoint{20, 30}));
  });
  f.First->OnEndDrag = TEndDragEvent(&f, [&](TObject*, TObject* target, Integer, Integer) {
    seen.push_back(target == f.Second ? u"ended on second" : u"ended nowhere");
  });
  HWND a = f.First->Handle(), b = f.Second->Handle();
  TestMousePress(a, {5, 5});
  EXPECT_TRUE(f.First->Dragging());
  TestMouseMove(a, {30, 30});          // leaves the threshold: the drag starts
  TestMouseMove(b, {20, 30});          // over the second control
  TestMouseRelease(b, {20, 30});
  EXPECT_FALSE(f.First->Dragging());
  EXPECT_EQ(seen, (std::vector<String>{u"dropped", u"ended on second"}));
  // Esc cancels a running drag.
  seen.clear();
  f.First->SetFocus();
  TestMousePress(a, {5, 5});
  TestMouseMove(a, {40, 40});
  // Esc ends the drag with no target, so OnEndDrag reports "ended nowhere" and no drop is made.
  TestKey(VK_ESCAPE);
  EXPECT_FALSE(f.First->Dragging());
  EXPECT_EQ(seen, std::vector<String>{u"ended nowhere"});
  // The button is still down after Esc; releasing it keeps the mouse state clean for later tests.
  TestMouseRelease(a, {40, 40});
}

TEST(Overlay, TranslucentPictureWithTransparentColour) {
  EnsureGuiRuntime();
  TOverlayWindow o;
  // The bounds are 4 by 2, the same size as the picture, so each window pixel maps to one picture
  // pixel.
  o.SetBounds(TRect{10, 10, 14, 12});
  TBitmap pic(4, 2);
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(TRect{0, 0, 4, 2});
  pic.Canvas()->SetPixels(0, 0, clFuchsia);
  o.SetTransparentColor(clFuchsia);
  o.SetImage(&pic);
  o.SetAlpha(128);
  o.Show();
  EXPECT_TRUE(o.Visible());
  // The pixel of the transparent colour gets alpha 0 whatever SetAlpha says.
  EXPECT_EQ(o.PixelAt(0, 0) >> 24, 0u);
  // Trace: alpha 128 is 0x80 in the top byte, red is 0xFF with green and blue 0, giving
  // 0x80FF0000.
  EXPECT_EQ(o.PixelAt(1, 0), 0x80FF0000u);
  EXPECT_EQ(o.BoundsRect(), (TRect{10, 10, 14, 12}));
  o.Hide();
  EXPECT_FALSE(o.Visible());
}

}  // namespace

namespace {

TEST(Forms, RunEndsWhenTheMainFormCloses) {
  TFormFixture f;
  TCustomForm* main = Application->MainForm();
  Application->SetMainForm(f.Form);
  // The close is queued before Run starts, so Run handles it, the main form closes and Run returns
  // with the application terminated.
  PostMessage(f.Form->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(main);
}

TEST(Forms, KeyPreviewLetsTheFormSeeKeysFirst) {
  TFormFixture f;
  f.Form->SetKeyPreview(true);
  f.First->SetFocus();
  String formSaw, controlSaw;
  f.Form->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& c) {
    formSaw += c;
    // Setting the character to 0 in the form's handler keeps it from the control: "axb" gives the
    // form "axb" and the control "ab".
    if (c == u'x') c = 0;  // eaten by the form
  });
  f.First->OnKeyPress = TKeyPressEvent(&f, [&](TObject*, Char& c) { controlSaw += c; });
  TestTypeText(u"axb");
  EXPECT_EQ(formSaw, u"axb");
  EXPECT_EQ(controlSaw, u"ab");
}

TEST(Forms, FreeingAFocusedChildLeavesTheFormConsistent) {
  TFormFixture f;
  f.First->SetTabStop(true);
  f.Second->SetTabStop(true);
  f.Second->SetFocus();
  f.Second->Free();
  // The pointer is cleared because the control no longer exists.
  f.Second = nullptr;
  EXPECT_EQ(f.Form->ActiveControl(), nullptr);
  EXPECT_EQ(Screen->ActiveControl(), nullptr);
  // With nothing focused, SelectNext from nullptr moves forward to the only tab stop left, First.
  f.Form->SelectNext(nullptr, true, true);
  EXPECT_TRUE(f.First->Focused());
}

}  // namespace

namespace {

// A form that shows takes the keyboard at once: its active control, else
// its first tab stop (a control without a tab stop is passed over), also a
// modal form and a multiple-document child shown in the active frame.
TEST(Forms, AShownFormGivesTheFocusToItsActiveOrFirstTabStopControl) {
  EnsureGuiRuntime();
  // The application must count as active, or a shown form would not take the keyboard.
  TestSetApplicationActive(true);
  enum TKind { Normal, WithActiveControl, Modal, MDIChild };
  for (TKind kind : {Normal, WithActiveControl, Modal, MDIChild}) {
    SCOPED_TRACE(kind);
    TCustomForm* oldMain = Application->MainForm();
    TForm* frame = nullptr;
    // An MDI child needs a frame that is the main form; showing one without it throws, as the
    // frame test below shows.
    if (kind == MDIChild) {
      frame = new TForm(nullptr);
      frame->SetFormStyle(fsMDIForm);
      frame->SetBounds(50, 50, 400, 300);
      Application->SetMainForm(frame);
      frame->Show();
      Application->ProcessMessages();
    }
    TForm* form = new TForm(nullptr);
    if (kind == MDIChild) form->SetFormStyle(fsMDIChild);
    form->SetBounds(100, 100, 300, 200);
    // Places a recorder control at the given left edge; noStop, left of the others, must still be
    // passed over.
    auto place = [&](Integer Left, bool TabStop) {
      auto* c = new TRecorder(form);
      c->SetBounds(Left, 10, 50, 20);
      c->SetTabStop(TabStop);
      c->SetParent(form);
      return c;
    };
    TRecorder* noStop = place(10, false);
    TRecorder* first = place(70, true);
    TRecorder* second = place(130, true);
    TWinControl* expected = first;
    if (kind == WithActiveControl) {  // shown before, with the focus left on the second
      form->Show();
      Application->ProcessMessages();
      second->SetFocus();
      form->Hide();
      Application->ProcessMessages();
      expected = second;
    }
    HWND focusWhileShown = 0;
    // ShowModal does not return while the form is shown, so a 1 ms timer samples the focus inside
    // the modal loop, disables itself so it fires once, and ends the loop with mrOk.
    if (kind == Modal) {
      auto* timer = new TTimer(form);
      timer->SetInterval(1);
      timer->SetOnTimer(TNotifyEvent(form, [&](TObject*) {
        timer->SetEnabled(false);
        focusWhileShown = GetFocus();
        form->SetModalResult(mrOk);
      }));
      form->ShowModal();
    } else {
      form->Show();
      Application->ProcessMessages();
      focusWhileShown = GetFocus();
    }
    EXPECT_EQ(focusWhileShown, expected->Handle());
    EXPECT_NE(focusWhileShown, noStop->Handle());
    // Freeing the forms and restoring the main form keep each pass of the loop, and later tests,
    // independent.
    form->Free();
    if (frame) frame->Free();
    Application->SetMainForm(oldMain);
    Application->ProcessMessages();
  }
}

// A child shown while another window was active takes the keyboard when
// its frame is activated: its first tab stop, as any activated form.
TEST(Forms, AChildShownBehindAnotherWindowTakesTheKeyboardWhenItsFrameIsActivated) {
  EnsureGuiRuntime();
  TestSetApplicationActive(true);
  TCustomForm* oldMain = Application->MainForm();
  auto* frame = new TForm(nullptr);
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(50, 50, 400, 300);
  Application->SetMainForm(frame);
  frame->Show();
  Application->ProcessMessages();
  auto* other = new TForm(nullptr);
  other->SetBounds(500, 50, 200, 100);
  other->Show();
  Application->ProcessMessages();
  // The premise: another form is active when the child is shown, so the child cannot take the
  // keyboard at once.
  ASSERT_EQ(GetActiveWindow(), other->Handle());
  auto* child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  auto* first = new TRecorder(child);
  first->SetBounds(10, 10, 50, 20);
  first->SetTabStop(true);
  first->SetParent(child);
  child->Show();
  Application->ProcessMessages();
  // Activating the frame is what hands the keyboard to the child's first tab stop.
  SetActiveWindow(frame->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(GetFocus(), first->Handle());
  child->Free();
  other->Free();
  frame->Free();
  Application->SetMainForm(oldMain);
  Application->ProcessMessages();
}

TEST(Forms, MultipleDocumentFrameHostsItsChildMaximised) {
  EnsureGuiRuntime();
  TCustomForm* oldMain = Application->MainForm();
  TForm* frame = new TForm(nullptr);
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(50, 50, 400, 300);
  Application->SetMainForm(frame);
  frame->Show();
  // The frame's client window exists once the frame is shown; MDI children are parented to it.
  ASSERT_NE(frame->ClientHandle(), 0u);
  TForm* child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  auto* edit = new TRecorder(child);
  edit->SetTabStop(true);
  edit->SetBounds(5, 5, 50, 20);
  edit->SetParent(child);
  child->Show();
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), child);
  EXPECT_EQ(GetParent(child->Handle()), frame->ClientHandle());
  // The child is maximised, so its client rectangle equals the frame's client rectangle, and it
  // stays so when the frame is resized.
  EXPECT_EQ(child->ClientRect(), frame->ClientRect());
  EXPECT_EQ(GetAncestorRoot(edit->Handle()), frame->Handle());
  edit->SetFocus();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(GetActiveWindow(), frame->Handle());
  frame->SetBounds(50, 50, 500, 350);
  EXPECT_EQ(child->Width(), frame->ClientWidth());
  child->Free();
  EXPECT_EQ(frame->MDIChildCount(), 0);

  Application->SetMainForm(nullptr);
  TForm* orphan = new TForm(nullptr);
  orphan->SetFormStyle(fsMDIChild);
  // With no MDI frame as main form, showing an MDI child throws EInvalidOperation.
  EXPECT_THROW(orphan->Show(), EInvalidOperation);
  orphan->Free();
  frame->Free();
  Application->SetMainForm(oldMain);
}

}  // namespace

namespace {

// A tool bar made before the frame's window keeps its room: the client
// window, and a child in it, start below it.
TEST(Forms, AFrameWithAToolBarMadeBeforeItsWindowPutsChildrenBelowIt) {
  EnsureGuiRuntime();
  TCustomForm* oldMain = Application->MainForm();
  TForm* frame = new TForm(nullptr);
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(50, 50, 400, 300);
  // The top-aligned bar is made before the frame has a window, and its 30 pixels must still be
  // kept clear of the client window.
  auto* bar = new TPanel(frame);
  bar->SetParent(frame);
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  Application->SetMainForm(frame);
  frame->Show();
  TForm* child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  child->Show();
  TPoint childOrigin = child->ClientToScreen(TPoint{0, 0});
  TPoint frameOrigin = frame->ClientToScreen(TPoint{0, 0});
  // Trace: the bar takes the top 30 pixels, so the child starts 30 below the frame's client origin
  // and is 30 shorter than the frame's client height.
  EXPECT_EQ(childOrigin.Y - frameOrigin.Y, 30);
  EXPECT_EQ(child->Height(), frame->ClientHeight() - 30);
  child->Free();
  Application->SetMainForm(oldMain);
  frame->Free();
}

}  // namespace
