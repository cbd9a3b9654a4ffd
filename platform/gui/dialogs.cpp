#include "platform/gui/dialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QEventLoop>

#include <cstdio>

#include "platform/gui/graphics.h"
#include "platform/gui/keymap.h"
#include "platform/rtl/encoding.h"
#include "platform/gui/windowsystem_internal.h"

namespace {

QString ToQ(const String& S) { return QString::fromUtf16(S.data(), static_cast<qsizetype>(S.size())); }
String FromQ(const QString& S) { return String(reinterpret_cast<const Char*>(S.utf16()), static_cast<size_t>(S.size())); }

QWidget* OwnerWidget(HWND Owner) { return static_cast<QWidget*>(NativeWidgetOf(Owner)); }

// Without a screen nobody can answer a dialog, and a modal loop would wait
// for ever: the question is written to the error output and answered with
// its default.
bool Headless() { return QGuiApplication::platformName() == QStringLiteral("offscreen"); }

Qt::KeyboardModifiers HeldModifiers() {
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) & 0x8000) m |= Qt::AltModifier;
  return m;
}

// A key typed ahead, as the toolkit's event to the dialog's focused control.
// A character no key typed (input-method text) comes as text alone; a
// composition's start and end mean nothing to the dialog.
std::unique_ptr<QKeyEvent> ToolkitKeyEvent(const TMsg& M) {
  const bool down = M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN;
  const bool up = M.message == WM_KEYUP || M.message == WM_SYSKEYUP;
  if (M.message == WM_CHAR)
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<Char>(M.wParam))));
  if (!down && !up) return nullptr;
  const QString text = down ? ToQ(M.Chars) : QString();
  int key = static_cast<int>(ToolkitKeyOfVirtualKey(static_cast<Word>(M.wParam)));
  if (!key && text.size() == 1) key = text.at(0).toUpper().unicode();
  constexpr LPARAM Repeated = 0x40000000;  // bit 30: the key was down before
  return std::make_unique<QKeyEvent>(down ? QEvent::KeyPress : QEvent::KeyRelease, key, HeldModifiers(), text,
                                     down && (M.lParam & Repeated) != 0);
}

// A dialog of the window system run as a modal box of this program. Its
// first input is the keys typed ahead of it (as if it had been there when
// they were typed; the keys left when it closes are the window's behind
// it), then the keys that reach our windows before the window manager
// gives it the focus. The toolkit's own modality would block our windows
// and drop those keys: our windows refuse the mouse meanwhile instead.
class TModalDialogRun : public TNativeModalDialog {
public:
  explicit TModalDialogRun(QDialog& ADialog) : FDialog(ADialog) {}

  // Shows the dialog and answers its result once it has closed. Where nobody
  // can answer, it ends when the keys run out with the result it had
  // (rejected, no button clicked).
  int Run() {
    TNativeModalScope scope(*this);
    QEventLoop loop;
    QObject::connect(&FDialog, &QDialog::finished, &loop, &QEventLoop::quit);
    FDialog.setModal(false);
    FDialog.show();
    TMsg m;
    while (FDialog.isVisible() && TakeTypedAheadKey(m)) Send(m);
    if (Headless()) {
      QCoreApplication::processEvents();  // the keys arriving meanwhile
      FDialog.hide();
    } else if (FDialog.isVisible()) {
      loop.exec(QEventLoop::DialogExec);
    }
    return FDialog.result();
  }

  bool Key(const TMsg& M) override {
    if (!FDialog.isVisible()) return false;
    Send(M);
    return true;
  }

  bool Activate() override {
    if (!FDialog.isVisible()) return false;
    FDialog.raise();
    FDialog.activateWindow();
    return true;
  }

private:
  void Send(const TMsg& M) {
    if (std::unique_ptr<QKeyEvent> e = ToolkitKeyEvent(M)) {
      QWidget* target = FDialog.focusWidget() ? FDialog.focusWidget() : &FDialog;
      QCoreApplication::sendEvent(target, e.get());
    }
  }

  QDialog& FDialog;
};

int RunAnsweringTypedAhead(QDialog& Dlg) { return TModalDialogRun(Dlg).Run(); }

// "Text files (*.txt)" entries for the toolkit from "Text files|*.txt".
QStringList NameFilters(const String& Filter) {
  QStringList list;
  for (auto& [name, patterns] : ParseDialogFilter(Filter)) {
    QString p = ToQ(patterns);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    list << ToQ(name) + QStringLiteral(" (") + p + QStringLiteral(")");
  }
  return list;
}

// Room the window manager takes from a title bar beside the title: the
// window icon and the close button with their margins.
constexpr int TitleBarChrome = 96;

// A message box has a title bar with a close button only (a box is neither
// minimised nor maximised), and is wide enough for the window manager to
// show its whole title.
void FitTitle(QMessageBox& Box) {
  Box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);
  QFont title = Box.font();
  title.setBold(true);
  const int width = QFontMetrics(title).horizontalAdvance(Box.windowTitle()) + TitleBarChrome;
  if (auto* grid = qobject_cast<QGridLayout*>(Box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
  // Of fixed size: the box is neither sized nor maximised.
  if (Box.layout()) Box.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

class TWindowSystemDialogService : public TDialogService {
public:
  Integer MessageBox(HWND Owner, const String& Text, const String& Caption, Cardinal Flags) override {
    EnsureGuiRuntime();
    QMessageBox box(OwnerWidget(Owner));
    box.setWindowTitle(ToQ(Caption));
    box.setText(ToQ(Text));
    switch (Flags & 0xF0) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    std::vector<std::pair<QAbstractButton*, Integer>> buttons;
    auto add = [&](const char* text, QMessageBox::ButtonRole role, Integer id) {
      buttons.emplace_back(box.addButton(QString::fromUtf8(text), role), id);
    };
    switch (Flags & 0xF) {
      case MB_OKCANCEL: add("确定", QMessageBox::AcceptRole, IDOK); add("取消", QMessageBox::RejectRole, IDCANCEL); break;
      case MB_ABORTRETRYIGNORE:
        add("中止", QMessageBox::RejectRole, IDABORT); add("重试", QMessageBox::AcceptRole, IDRETRY);
        add("忽略", QMessageBox::AcceptRole, IDIGNORE); break;
      case MB_YESNOCANCEL:
        add("是", QMessageBox::YesRole, IDYES); add("否", QMessageBox::NoRole, IDNO);
        add("取消", QMessageBox::RejectRole, IDCANCEL); break;
      case MB_YESNO: add("是", QMessageBox::YesRole, IDYES); add("否", QMessageBox::NoRole, IDNO); break;
      case MB_RETRYCANCEL: add("重试", QMessageBox::AcceptRole, IDRETRY); add("取消", QMessageBox::RejectRole, IDCANCEL); break;
      default: add("确定", QMessageBox::AcceptRole, IDOK); break;
    }
    size_t def = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def >= buttons.size()) def = 0;
    if (Headless()) std::fprintf(stderr, "%s: %s\n", StringToUTF8(Caption).c_str(), StringToUTF8(Text).c_str());
    box.setDefaultButton(static_cast<QPushButton*>(buttons[def].first));
    FitTitle(box);
    if (!Headless() || TypedAheadKeyWaits()) RunAnsweringTypedAhead(box);
    for (auto& [b, id] : buttons)
      if (box.clickedButton() == b) return id;
    if (Headless()) return buttons[def].second;  // unanswered
    return (Flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
  }

  TFileDialogResult OpenFile(HWND Owner, const TFileDialogRequest& R) override { return Run(Owner, R, false); }
  TFileDialogResult SaveFile(HWND Owner, const TFileDialogRequest& R) override { return Run(Owner, R, true); }

private:
  TFileDialogResult Run(HWND Owner, const TFileDialogRequest& R, bool Save) {
    EnsureGuiRuntime();
    if (Headless() && !TypedAheadKeyWaits()) return {};
    QFileDialog dlg(OwnerWidget(Owner), ToQ(R.Title), ToQ(R.InitialDir));
    dlg.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Save) dlg.setFileMode(QFileDialog::AnyFile);
    else dlg.setFileMode(R.AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (Save && !R.OverwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters = NameFilters(R.Filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      int index = std::clamp(R.FilterIndex, 1, static_cast<Integer>(filters.size())) - 1;
      dlg.selectNameFilter(filters[index]);
    }
    if (!R.DefaultExt.empty()) dlg.setDefaultSuffix(ToQ(R.DefaultExt));
    if (!R.FileName.empty()) dlg.selectFile(ToQ(R.FileName));
    TFileDialogResult result;
    if (RunAnsweringTypedAhead(dlg) != QDialog::Accepted) return result;
    result.Accepted = true;
    for (const QString& f : dlg.selectedFiles()) result.FileNames.push_back(FromQ(f));
    result.FilterIndex = static_cast<Integer>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (result.FilterIndex <= 0) result.FilterIndex = R.FilterIndex;
    result.Accepted = !result.FileNames.empty();
    return result;
  }
};

TDialogService* GInstalled = nullptr;

TDialogService& Default() {
  static std::unique_ptr<TDialogService> service = CreateWindowSystemDialogService();
  return *service;
}

}  // namespace

std::unique_ptr<TDialogService> CreateWindowSystemDialogService() {
  return std::make_unique<TWindowSystemDialogService>();
}

TDialogService& DialogService() { return GInstalled ? *GInstalled : Default(); }

TDialogService* SetDialogService(TDialogService* Service) {
  TDialogService* old = GInstalled;
  GInstalled = Service;
  return old;
}

Integer MessageBox(HWND Owner, const String& Text, const String& Caption, Cardinal Flags) {
  return DialogService().MessageBox(Owner, Text, Caption, Flags);
}

std::vector<std::pair<String, String>> ParseDialogFilter(const String& Filter) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= Filter.size() && !Filter.empty()) {
    size_t bar = Filter.find(u'|', start);
    if (bar == String::npos) {
      parts.push_back(Filter.substr(start));
      break;
    }
    parts.push_back(Filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<String, String>> result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) result.emplace_back(parts[i], parts[i + 1]);
  if (parts.size() % 2 == 1 && !parts.back().empty()) result.emplace_back(parts.back(), parts.back());
  return result;
}
