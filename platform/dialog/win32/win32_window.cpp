/*
 * Runs one dialog as a real Windows dialog and turns its window messages into calls on the
 * dialog's hooks. DialogProc keeps the Win32DialogWindow in DWLP_USER from WM_INITDIALOG on, and
 * Handle turns paint, command, notify, scroll, system-menu, close, destroy and end-session
 * messages into the dialog's Dispatch calls. The control accessors look up each control's template
 * first, so a message goes only to a control of a matching kind. Setters hold a Quiet guard while
 * they change a control, and command and track bar release events are dropped while quiet_ is
 * above zero. Every bitmap and icon the window loads is kept in bitmaps_ or icons_ and freed when
 * the object is destroyed.
 */
#include "platform/dialog/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>

namespace rm {
namespace {

constexpr Win32DialogWindow* kNoWindow = nullptr;

// Posted after a track bar's release has been handled; wparam is its id.
constexpr UINT kReleaseHandled = WM_APP + 0x152;

// A linear search over the listed kinds; an empty list always gives false.
bool IsOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A 32-bit top-down DIB section holding the drawn pixels.
HBITMAP BitmapOf(const DialogImage& image) {
  // Returns null when a size is not positive or the pixel count is not width times height (a 16 by
  // 16 image needs exactly 256 pixels); SetUpImage then falls back to the executable's bitmap
  // resources.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
    return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  // 0x00RRGGBB is the DIB's own byte order (blue, green, red, unused).
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);  // 0x00BBGGRR
  // Swaps red and blue into the DIB's order: a face colour of 0x00F0E0D0 (red 0xD0, green 0xE0,
  // blue 0xF0) becomes 0x00D0E0F0.
  const uint32_t background = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  uint32_t* out = static_cast<uint32_t*>(bits);
  // Only pixels equal to kImageBackground take the button face colour, so the picture blends into
  // the dialog; every other pixel is copied as it is and must already be 0x00RRGGBB.
  for (uint32_t pixel : image.pixels) *out++ = pixel == kImageBackground ? background : pixel;
  ::GdiFlush();
  return bitmap;
}

std::string WindowText(HWND window) {
  int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  // One byte more than the reported length, for the NUL that GetWindowTextA writes; the text is
  // then cut to the count actually copied, which can be shorter than the reported length.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int got = ::GetWindowTextA(window, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

}  // namespace

// Maps a control's notification to the layer's command code, or to nothing for pairs the layer
// does not report. With no control, only codes 0 and 1 count, as clicks: for example IDOK sent by
// the Enter key when no template control has that id. A list box's LBN_DBLCLK gives
// kDoubleClicked; an edit's focus notifications give nothing.
std::optional<CommandCode> CommandCodeOf(const ControlTemplate* control, int notification) {
  if (!control) {
    if (notification == 0 || notification == 1) return CommandCode::kClicked;  // menu, accelerator, IDOK/IDCANCEL keys
    return std::nullopt;
  }
  switch (control->kind) {
    case ControlKind::kPushButton:
    case ControlKind::kPictureButton:
    case ControlKind::kCheckBox:
      if (notification == BN_CLICKED) return CommandCode::kClicked;
      break;
    case ControlKind::kListBox:
      if (notification == LBN_SELCHANGE) return CommandCode::kSelectionChanged;
      if (notification == LBN_DBLCLK) return CommandCode::kDoubleClicked;
      break;
    case ControlKind::kComboDropList:
    case ControlKind::kComboDropDown:
      if (notification == CBN_SELCHANGE) return CommandCode::kSelectionChanged;
      if (notification == CBN_EDITCHANGE) return CommandCode::kEditChanged;
      break;
    case ControlKind::kEdit:
      if (notification == EN_CHANGE) return CommandCode::kEditChanged;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The controls only show these images, so the object must outlive its window; RunModal keeps it
// alive until DialogBoxIndirectParamA returns.
Win32DialogWindow::~Win32DialogWindow() {
  for (HGDIOBJ bitmap : bitmaps_) ::DeleteObject(bitmap);
  for (HICON icon : icons_) ::DestroyIcon(icon);
}

// The WM_INITDIALOG lparam is the Win32DialogWindow that RunModal passed. Storing it in DWLP_USER
// lets every later message find it. Returning TRUE lets the system give the first tab stop the
// focus.
INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32DialogWindow* window = kNoWindow;
  if (message == WM_INITDIALOG) {
    window = reinterpret_cast<Win32DialogWindow*>(lparam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
    window->OnInit(hwnd);
    return TRUE;
  }
  window = reinterpret_cast<Win32DialogWindow*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  if (!window) return FALSE;  // messages before WM_INITDIALOG and after WM_NCDESTROY
  // Clearing the pointer on the last message makes the early return above catch anything that
  // arrives after the object may be gone; FALSE leaves the message to the default handling.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
    return FALSE;
  }
  return window->Handle(message, wparam, lparam);
}

// The window is recorded and joins the backend's open stack before anything else, so Item and
// InnermostWindow work from here on. Track bars get their template range and start at range_min,
// and pictures get their images. DispatchInit runs last, so the hooks find the controls prepared.
void Win32DialogWindow::OnInit(HWND hwnd) {
  hwnd_ = hwnd;
  backend_.Opened(this);
  for (const ControlTemplate& control : dialog_.Template().controls) {
    if (control.kind == ControlKind::kTrackBar) {
      HWND track = Item(control.id);
      ::SendMessageA(track, TBM_SETRANGE, FALSE, MAKELPARAM(control.range_min, control.range_max));
      ::SendMessageA(track, TBM_SETPOS, TRUE, control.range_min);
      // One tick for every unit of the range.
      if (control.Has(ctl::kTicks)) ::SendMessageA(track, TBM_SETTICFREQ, 1, 0);
    }
    if ((control.kind == ControlKind::kPicture || control.kind == ControlKind::kPictureButton) && control.image != 0)
      SetUpImage(control);
  }
  dialog_.DispatchInit(*this);
}

// TRUE means the message was handled here; FALSE leaves it to the default dialog handling.
INT_PTR Win32DialogWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      return OnPaintMessage();
    case WM_COMMAND:
      OnCommandMessage(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && header->code == static_cast<UINT>(NM_RELEASEDCAPTURE)) {
        OnTrackBarRelease(static_cast<int>(header->idFrom));
        return TRUE;
      }
      return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND control = reinterpret_cast<HWND>(lparam);
      // lparam is null for the window's own scroll bars, which are ignored; only a control's end
      // of tracking counts as a release.
      if (control && LOWORD(wparam) == TB_ENDTRACK) OnTrackBarRelease(::GetDlgCtrlID(control));
      return TRUE;
    }
    case kReleaseHandled:
      // The release handler has returned, so the next release of this track bar is dispatched
      // again.
      releasing_.erase(std::remove(releasing_.begin(), releasing_.end(), static_cast<int>(wparam)), releasing_.end());
      return TRUE;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of a system command, so both sides compare masked
      // values; AppendSystemMenuItem stores its commands masked the same way.
      const int command = static_cast<int>(wparam & 0xFFF0);
      if (std::find(appended_commands_.begin(), appended_commands_.end(), command) == appended_commands_.end())
        return FALSE;  // move, minimise, close...: the system's handling (close comes back as WM_CLOSE)
      dialog_.DispatchSysCommand(static_cast<int>(wparam));
      return TRUE;
    }
    case WM_CLOSE:
      dialog_.DispatchClose();
      return TRUE;
    case WM_DESTROY:
      // The window leaves the open stack before the hooks run, so InnermostWindow no longer gives
      // this window.
      backend_.Closed(this);
      dialog_.DispatchDestroy();
      return FALSE;
    case WM_ENDSESSION:
      // wParam is zero when the session is not ending after all.
      if (wparam) dialog_.DispatchEndSession();
      return TRUE;
    case WM_QUERYDRAGICON:
      // Null until SetIcon succeeds.
      return reinterpret_cast<INT_PTR>(big_icon_);
    default:
      return FALSE;
  }
}

// paint_dc_ is set only while the paint hook runs, so that DrawIconCentred draws into the
// BeginPaint context; it is cleared before EndPaint releases that context.
INT_PTR Win32DialogWindow::OnPaintMessage() {
  PAINTSTRUCT paint;
  paint_dc_ = ::BeginPaint(hwnd_, &paint);
  dialog_.DispatchPaint();
  paint_dc_ = nullptr;
  ::EndPaint(hwnd_, &paint);
  return TRUE;
}

void Win32DialogWindow::OnCommandMessage(int id, int notification) {
  if (quiet_ > 0) return;
  // Commands carry 16-bit ids: a control without an id (0xFFFF) is no one's.
  const int control_id = id == 0xFFFF ? kIdStatic : id;
  // Either a control's notification or, with no control of that id, a menu or accelerator command;
  // the code decides which codes reach the dialog.
  std::optional<CommandCode> code = CommandCodeOf(dialog_.Template().Find(control_id), notification);
  if (code) dialog_.DispatchCommand(control_id, *code);
}

void Win32DialogWindow::OnTrackBarRelease(int id) {
  if (quiet_ > 0) return;
  const ControlTemplate* definition = dialog_.Template().Find(id);
  if (!definition || definition->kind != ControlKind::kTrackBar) return;
  // One release of the mouse brings TB_ENDTRACK (Wine: twice) and
  // NM_RELEASEDCAPTURE, the keyboard's TB_ENDTRACK alone, all sent while the
  // track bar handles one input message. The first is the release; the others
  // are dropped until the queue turns after its handler (which may run a modal
  // dialog in between) has returned.
  if (std::find(releasing_.begin(), releasing_.end(), id) != releasing_.end()) return;
  // The id is recorded before dispatching, so any further release that arrives while the handler
  // runs, even from inside a modal dialog it opens, is dropped.
  releasing_.push_back(id);
  dialog_.DispatchNotify(id, NotifyCode::kReleasedCapture);
  // The posted message is handled only after the handler has returned. When it cannot be posted,
  // the id is removed at once so that later releases of this track bar are not dropped.
  if (!hwnd_ || !::PostMessageA(hwnd_, kReleaseHandled, static_cast<WPARAM>(id), 0))
    releasing_.erase(std::remove(releasing_.begin(), releasing_.end(), id), releasing_.end());
}

// --- controls -------------------------------------------------------------------

const ControlTemplate* Win32DialogWindow::Definition(int id) const { return dialog_.Template().Find(id); }

// Null before OnInit and for kIdStatic, since that id does not name a single control.
HWND Win32DialogWindow::Item(int id) const {
  if (!hwnd_ || id == kIdStatic) return nullptr;
  return ::GetDlgItem(hwnd_, id);
}

HWND Win32DialogWindow::ItemOfKind(int id, std::initializer_list<ControlKind> kinds) const {
  const ControlTemplate* definition = Definition(id);
  if (!definition || !IsOneOf(definition->kind, kinds)) return nullptr;
  return Item(id);
}

// One message table per family, so list boxes and combo boxes share the entry code. messages is
// written only for those kinds, and callers use it only when a window comes back.
HWND Win32DialogWindow::EntryItem(int id, const EntryMessages** messages) const {
  static const EntryMessages kList = {LB_GETCOUNT,     LB_GETTEXTLEN,  LB_GETTEXT,   LB_INSERTSTRING,
                                      LB_DELETESTRING, LB_RESETCONTENT, LB_GETCURSEL, LB_SETCURSEL};
  static const EntryMessages kCombo = {CB_GETCOUNT,     CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_INSERTSTRING,
                                       CB_DELETESTRING, CB_RESETCONTENT, CB_GETCURSEL, CB_SETCURSEL};
  const ControlTemplate* definition = Definition(id);
  if (!definition) return nullptr;
  if (definition->kind == ControlKind::kListBox) {
    *messages = &kList;
  } else if (definition->kind == ControlKind::kComboDropList || definition->kind == ControlKind::kComboDropDown) {
    *messages = &kCombo;
  } else {
    return nullptr;
  }
  return Item(id);
}

bool Win32DialogWindow::IsDropDownCombo(int id) const {
  const ControlTemplate* definition = Definition(id);
  return definition && definition->kind == ControlKind::kComboDropDown;
}

// Without the guard, the EN_CHANGE that setting the text causes would reach the dialog as an edit
// change.
void Win32DialogWindow::SetTextQuietly(HWND control, const std::string& text) {
  Quiet quiet(*this);
  ::SetWindowTextA(control, text.c_str());
}

void Win32DialogWindow::SetCaption(const std::string& text) {
  if (hwnd_) ::SetWindowTextA(hwnd_, text.c_str());
}

std::string Win32DialogWindow::Caption() { return hwnd_ ? WindowText(hwnd_) : std::string(); }

// List boxes have no text. A drop list selects the first entry whose text matches exactly, or
// clears its selection (-1) when none does: "B" among "A", "B", "B" selects index 1.
void Win32DialogWindow::SetControlText(int id, const std::string& text) {
  const ControlTemplate* definition = Definition(id);
  HWND control = Item(id);
  if (!definition || !control || definition->kind == ControlKind::kListBox) return;
  if (definition->kind == ControlKind::kComboDropList) {
    const int count = EntryCount(id);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
      if (EntryText(id, i) == text) found = i;
    Quiet quiet(*this);
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return;
  }
  SetTextQuietly(control, text);
}

std::string Win32DialogWindow::ControlText(int id) {
  const ControlTemplate* definition = Definition(id);
  HWND control = Item(id);
  if (!definition || !control || definition->kind == ControlKind::kListBox) return std::string();
  // With no selection, SelectedEntry gives -1 and EntryText gives the empty string.
  if (definition->kind == ControlKind::kComboDropList) return EntryText(id, SelectedEntry(id));
  return WindowText(control);
}

int Win32DialogWindow::EntryCount(int id) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control) return 0;
  // An error (a negative answer) counts as no entries.
  LRESULT count = ::SendMessageA(control, m->count, 0, 0);
  return count < 0 ? 0 : static_cast<int>(count);
}

std::string Win32DialogWindow::EntryText(int id, int index) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control || index < 0 || index >= EntryCount(id)) return std::string();
  LRESULT length = ::SendMessageA(control, m->text_length, static_cast<WPARAM>(index), 0);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  LRESULT got = ::SendMessageA(control, m->text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// index may equal the count, which appends. The insert message never re-sorts, even in a sorted
// list, so the caller's index is the final position. Returns that position, or -1.
int Win32DialogWindow::InsertEntry(int id, int index, const std::string& text) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control || index < 0 || index > EntryCount(id)) return -1;
  Quiet quiet(*this);
  LRESULT at = ::SendMessageA(control, m->insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  return at < 0 ? -1 : static_cast<int>(at);
}

bool Win32DialogWindow::DeleteEntry(int id, int index) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control || index < 0 || index >= EntryCount(id)) return false;
  Quiet quiet(*this);
  return ::SendMessageA(control, m->remove, static_cast<WPARAM>(index), 0) >= 0;
}

void Win32DialogWindow::ClearEntries(int id) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control) return;
  Quiet quiet(*this);
  ::SendMessageA(control, m->reset, 0, 0);
  // The layer expects a combo box's edit field to be emptied with its list.
  if (IsDropDownCombo(id)) ::SetWindowTextA(control, "");
}

int Win32DialogWindow::SelectedEntry(int id) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control) return -1;
  LRESULT selected = ::SendMessageA(control, m->get_selection, 0, 0);
  return selected < 0 ? -1 : static_cast<int>(selected);
}

// An index out of range clears the selection. The entry's text is read before anything changes, so
// the edit field of a drop-down combo shows exactly the chosen entry, or nothing.
void Win32DialogWindow::SetSelectedEntry(int id, int index) {
  const EntryMessages* m = nullptr;
  HWND control = EntryItem(id, &m);
  if (!control) return;
  const bool in_range = index >= 0 && index < EntryCount(id);
  const std::string text = in_range ? EntryText(id, index) : std::string();
  Quiet quiet(*this);
  ::SendMessageA(control, m->set_selection, static_cast<WPARAM>(in_range ? index : -1), 0);
  // A drop-down combo's edit field shows the chosen entry, or nothing.
  if (IsDropDownCombo(id)) ::SetWindowTextA(control, text.c_str());
}

bool Win32DialogWindow::IsChecked(int id) {
  HWND control = ItemOfKind(id, {ControlKind::kCheckBox});
  return control && ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32DialogWindow::SetChecked(int id, bool checked) {
  HWND control = ItemOfKind(id, {ControlKind::kCheckBox});
  if (!control) return;
  Quiet quiet(*this);
  ::SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32DialogWindow::SetTrackRange(int id, int min, int max) {
  HWND control = ItemOfKind(id, {ControlKind::kTrackBar});
  // A reversed range is ignored.
  if (!control || min > max) return;
  Quiet quiet(*this);
  ::SendMessageA(control, TBM_SETRANGE, TRUE, MAKELPARAM(min, max));
}

int Win32DialogWindow::TrackPosition(int id) {
  HWND control = ItemOfKind(id, {ControlKind::kTrackBar});
  // 0 when the id is no track bar.
  return control ? static_cast<int>(::SendMessageA(control, TBM_GETPOS, 0, 0)) : 0;
}

void Win32DialogWindow::SetTrackPosition(int id, int position) {
  HWND control = ItemOfKind(id, {ControlKind::kTrackBar});
  if (!control) return;
  Quiet quiet(*this);
  ::SendMessageA(control, TBM_SETPOS, TRUE, position);  // the track bar keeps it inside its range
}

void Win32DialogWindow::ShowControl(int id, bool visible) {
  if (HWND control = Item(id)) ::ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
}

bool Win32DialogWindow::IsControlVisible(int id) {
  // The control's own flag: the dialog itself is not visible yet while it
  // initialises.
  HWND control = Item(id);
  return control && (::GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32DialogWindow::EnableControl(int id, bool enabled) {
  if (HWND control = Item(id)) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

bool Win32DialogWindow::IsControlEnabled(int id) {
  HWND control = Item(id);
  return control && ::IsWindowEnabled(control);
}

// Only dialogs whose template has a system menu take items. Empty text adds a separator and
// records no command. A text item's command is stored masked, as WM_SYSCOMMAND compares it, and
// from then on it reaches DispatchSysCommand instead of the system.
bool Win32DialogWindow::AppendSystemMenuItem(int command, const std::string& text) {
  if (!hwnd_ || !(dialog_.Template().flags & dlg::kSystemMenu)) return false;
  HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
  if (!menu) return false;
  const BOOL added = text.empty() ? ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)
                                  : ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(command), text.c_str());
  if (!added) return false;
  if (!text.empty()) appended_commands_.push_back(command & 0xFFF0);
  return true;
}

// Every icon loaded is kept for the destructor, so each call loads and keeps a new copy.
HICON Win32DialogWindow::LoadIcon(int resource, int size) {
  HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), IMAGE_ICON,
                                               size, size, LR_DEFAULTCOLOR));
  if (icon) icons_.push_back(icon);
  return icon;
}

// The small icon falls back to the big one when the resource has no small size. The resource is
// remembered so that DrawIconCentred reuses the big icon instead of loading it again.
void Win32DialogWindow::SetIcon(int resource) {
  if (!hwnd_) return;
  HICON big = LoadIcon(resource, ::GetSystemMetrics(SM_CXICON));
  HICON small = LoadIcon(resource, ::GetSystemMetrics(SM_CXSMICON));
  if (!big) return;  // no such icon in the program: the window keeps the system's
  icon_resource_ = resource;
  big_icon_ = big;
  small_icon_ = small ? small : big;
  ::SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  ::SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

bool Win32DialogWindow::IsMinimised() { return hwnd_ && ::IsIconic(hwnd_); }

void Win32DialogWindow::DrawIconCentred(int resource) {
  if (!hwnd_) return;
  // The paint hook's context when called from there; otherwise a context of the window's own,
  // released below.
  HICON icon = resource == icon_resource_ && big_icon_ ? big_icon_ : LoadIcon(resource, ::GetSystemMetrics(SM_CXICON));
  HDC dc = paint_dc_ ? paint_dc_ : ::GetDC(hwnd_);
  if (!dc) return;
  ::SendMessageA(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (icon) {
    RECT client;
    ::GetClientRect(hwnd_, &client);
    // Centres with the half rounded up: a client width of 100 and an icon width of 32 give (100 -
    // 32 + 1) / 2 = 34.
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, icon);
  }
  if (!paint_dc_) ::ReleaseDC(hwnd_, dc);
}

void Win32DialogWindow::Invalidate() {
  if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// RDW_UPDATENOW paints the control before returning, whereas Invalidate waits for the next
// WM_PAINT.
void Win32DialogWindow::RedrawControlNow(int id) {
  if (HWND control = Item(id)) ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Win32DialogWindow::EndModal(int result) {
  if (hwnd_) ::EndDialog(hwnd_, result);
}

void Win32DialogWindow::SetUpImage(const ControlTemplate& control) {
  HWND item = Item(control.id);
  // Pictures without an id share kIdStatic, so GetDlgItem cannot find them. The dialog creates its
  // children in template order, so the control's index in the template is its place among the
  // child windows.
  if (!item && control.id == kIdStatic) {
    // Pictures without an id: find the control by its place in the template.
    int index = 0;
    for (const ControlTemplate& c : dialog_.Template().controls) {
      if (&c == &control) break;
      ++index;
    }
    item = ::GetWindow(hwnd_, GW_CHILD);
    for (int i = 0; item && i < index; ++i) item = ::GetWindow(item, GW_HWNDNEXT);
  }
  if (!item) return;
  HMODULE module = ::GetModuleHandleA(nullptr);
  HBITMAP bitmap = nullptr;
  // The program's own drawn image comes first, then a bitmap resource with the same number.
  if (backend_.images()) {
    if (std::optional<DialogImage> drawn = backend_.images()(control.image)) bitmap = BitmapOf(*drawn);
  }
  if (!bitmap) {
    bitmap = static_cast<HBITMAP>(
        ::LoadImageA(module, MAKEINTRESOURCEA(control.image), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  }
  const UINT set_image = control.kind == ControlKind::kPicture ? STM_SETIMAGE : BM_SETIMAGE;
  if (bitmap) {
    // The control does not own the bitmap; the window keeps it until it is destroyed.
    bitmaps_.push_back(bitmap);
    ::SendMessageA(item, set_image, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    return;
  }
  // Only a picture falls back to an icon; a picture button without a bitmap stays blank.
  if (control.kind != ControlKind::kPicture) return;
  HICON icon = LoadIcon(control.image, ::GetSystemMetrics(SM_CXICON));
  if (!icon) return;
  // The style changes from SS_BITMAP to SS_ICON before the image is set, since the static control
  // shows only the image type its style names.
  LONG style = ::GetWindowLongA(item, GWL_STYLE);
  ::SetWindowLongA(item, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_ICON);
  ::SendMessageA(item, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

}  // namespace rm
