// Script functions for X11 windows and the display scale factor: they check
// their arguments exactly, call XWindow / DPIInterface and shape the answer.
// A failed check skips the operation.  Script thread only.
#include <cstdint>

#include "helper/dpi_interface.h"
#include "helper/veltro_helper.h"
#include "helper/x_window.h"

using veltro::helper::DPIInterface;
using veltro::helper::WindowId;
using veltro::helper::XWindow;

namespace {

// Zero arguments pass vacuously, so callers also check the count.
bool AllNumbers(Nan::NAN_METHOD_ARGS_TYPE info) {
  for (int i = 0; i < info.Length(); ++i) {
    if (!info[i]->IsNumber()) return false;
  }
  return true;
}

// Extra arguments fail the check just as missing ones do.
bool ExactlyNumbers(Nan::NAN_METHOD_ARGS_TYPE info, int count) {
  return info.Length() == count && AllNumbers(info);
}

// Follows JavaScript ToInt32: 3.9 gives 3 and 2^32 + 5 gives 5. A conversion that throws leaves
// the Maybe empty, which becomes 0.
int32_t Int32Of(v8::Local<v8::Value> value) { return Nan::To<int32_t>(value).FromMaybe(0); }

// ToUint32 wraps negatives, so -1 gives 4294967295.
uint32_t Uint32Of(v8::Local<v8::Value> value) { return Nan::To<uint32_t>(value).FromMaybe(0); }

// Window handles read as unsigned 32-bit values.
WindowId UnsignedHandle(v8::Local<v8::Value> value) { return static_cast<WindowId>(Uint32Of(value)); }

// Window handles read as signed 32-bit values and widened with their sign.
WindowId SignedHandle(v8::Local<v8::Value> value) {
  // Going through long keeps the sign, so a handle of -1 stays negative before the cast, where
  // UnsignedHandle would make it 4294967295.
  return static_cast<WindowId>(static_cast<long>(Int32Of(value)));
}

// Strings and other non-numbers become 0 rather than being converted.
int NumberOrZero(v8::Local<v8::Value> value) { return value->IsNumber() ? Int32Of(value) : 0; }

}  // namespace

NAN_METHOD(VeltroHelper::GetMonitorDPIFactor) {
  info.GetReturnValue().Set(DPIInterface::GetMonitorDPIFactor());
}

NAN_METHOD(VeltroHelper::GetSysDPIFactor) {
  info.GetReturnValue().Set(DPIInterface::GetSysDPIFactor());
}

// The value from GetDPIAwareSupport is discarded; the script always receives true.
NAN_METHOD(VeltroHelper::GetDPIAwareSupport) {
  DPIInterface::GetDPIAwareSupport();
  info.GetReturnValue().Set(true);
}

NAN_METHOD(VeltroHelper::SetDefaultDPI) {
  // Missing or non-numeric values convert to 0 (or fail), which is ignored.
  Nan::TryCatch conversion;
  int32_t dpi = info.Length() > 0 ? Int32Of(info[0]) : 0;
  if (conversion.HasCaught()) return;
  // Zero, negative and failed conversions all reach here as values that SetDefaultDPI ignores, so
  // no range check is needed.
  DPIInterface::SetDefaultDPI(dpi);
}

NAN_METHOD(VeltroHelper::TsSetWindowPos) {
  // False is set first, so a rejected call answers false. SetWindowPos's own result is not passed
  // back.
  info.GetReturnValue().Set(false);
  if (!ExactlyNumbers(info, 7)) return;
  // The first handle is read unsigned and the second signed. The last argument is read unsigned,
  // so -1 arrives as 4294967295.
  XWindow::SetWindowPos(UnsignedHandle(info[0]), SignedHandle(info[1]), Int32Of(info[2]),
                        Int32Of(info[3]), Int32Of(info[4]), Int32Of(info[5]), Uint32Of(info[6]));
}

NAN_METHOD(VeltroHelper::TsShowWindow) {
  // As with TsSetWindowPos, the answer stays false whatever ShowWindow does.
  info.GetReturnValue().Set(false);
  if (!ExactlyNumbers(info, 2)) return;
  XWindow::ShowWindow(UnsignedHandle(info[0]), Int32Of(info[1]));
}

NAN_METHOD(VeltroHelper::TsIsWindowHandle) {
  // Short-circuit evaluation means IsWindow is never called when the argument check fails.
  bool exists = ExactlyNumbers(info, 1) && XWindow::IsWindow(UnsignedHandle(info[0]));
  info.GetReturnValue().Set(exists);
}

NAN_METHOD(VeltroHelper::TsBringWindowToTop) {
  bool raised = ExactlyNumbers(info, 1) && XWindow::BringWindowToTop(UnsignedHandle(info[0]));
  info.GetReturnValue().Set(raised);
}

NAN_METHOD(VeltroHelper::TsGetKeyState) {
  // Bad arguments answer 0 rather than leaving the return undefined.
  if (!ExactlyNumbers(info, 1)) {
    info.GetReturnValue().Set(0);
    return;
  }
  info.GetReturnValue().Set(XWindow::GetKeyState(Int32Of(info[0])));
}

NAN_METHOD(VeltroHelper::TsEnableWindow) {
  // Unlike the handlers above, this one allows extra arguments and requires only the first to be a
  // number. A rejected call returns undefined.
  if (info.Length() < 2 || !info[0]->IsNumber()) return;
  WindowId window = SignedHandle(info[0]);
  // Handle 0, and handles that IsWindow rejects, return undefined without calling EnableWindow.
  if (window == 0 || !XWindow::IsWindow(window)) return;
  bool enable = false;
  // Any non-boolean second argument disables the window, so 1 or "yes" count as false.
  if (info[1]->IsBoolean()) enable = Nan::To<bool>(info[1]).FromMaybe(false);
  info.GetReturnValue().Set(XWindow::EnableWindow(window, enable));
}

NAN_METHOD(VeltroHelper::TsMoveWindow) {
  // Only the count is checked. A non-numeric handle or coordinate becomes 0, and MoveWindow is
  // still called with it.
  if (info.Length() != 6) return;
  WindowId window = info[0]->IsNumber() ? UnsignedHandle(info[0]) : 0;
  // The repaint flag (sixth argument) has no meaning on X11: the server
  // repaints exposed areas itself.
  XWindow::MoveWindow(window, NumberOrZero(info[1]), NumberOrZero(info[2]),
                      NumberOrZero(info[3]), NumberOrZero(info[4]));
}

NAN_METHOD(VeltroHelper::TsGetWindowRect) {
  // With no argument the call returns undefined. Otherwise it always returns an object, even for a
  // non-numeric handle, which becomes 0.
  if (info.Length() < 1) return;
  WindowId window = info[0]->IsNumber() ? SignedHandle(info[0]) : 0;
  // The fields start at 0, so anything GetWindowRect leaves unwritten reads as 0.
  int x = 0, y = 0, width = 0, height = 0;
  XWindow::GetWindowRect(window, &x, &y, &width, &height);
  v8::Local<v8::Object> rect = Nan::New<v8::Object>();
  Nan::Set(rect, Nan::New("x").ToLocalChecked(), Nan::New(x));
  Nan::Set(rect, Nan::New("y").ToLocalChecked(), Nan::New(y));
  Nan::Set(rect, Nan::New("width").ToLocalChecked(), Nan::New(width));
  Nan::Set(rect, Nan::New("height").ToLocalChecked(), Nan::New(height));
  info.GetReturnValue().Set(rect);
}

NAN_METHOD(VeltroHelper::TsGetDisplayWindowRect) {
  // Starts at 0 for the same reason as TsGetWindowRect; the object is returned unconditionally.
  int width = 0, height = 0;
  XWindow::GetDisplayWindowRect(&width, &height);
  v8::Local<v8::Object> rect = Nan::New<v8::Object>();
  Nan::Set(rect, Nan::New("width").ToLocalChecked(), Nan::New(width));
  Nan::Set(rect, Nan::New("height").ToLocalChecked(), Nan::New(height));
  info.GetReturnValue().Set(rect);
}

NAN_METHOD(VeltroHelper::TsGetCursorPos) {
  // Zero-initialised so an unwritten position reads as (0, 0).
  int x = 0, y = 0;
  XWindow::GetCursorPos(&x, &y);
  v8::Local<v8::Object> point = Nan::New<v8::Object>();
  Nan::Set(point, Nan::New("x").ToLocalChecked(), Nan::New(x));
  Nan::Set(point, Nan::New("y").ToLocalChecked(), Nan::New(y));
  info.GetReturnValue().Set(point);
}
