/*
 * Computes the display scale factor from the X server's default-screen width in pixels and
 * millimetres against the process-wide reference DPI, which SetDefaultDPI replaces only with
 * positive values.
 */
#include "helper/dpi_interface.h"

#include "helper/x_display.h"

namespace veltro {
namespace helper {

int s_default_dpi = 96;

double DPIInterface::GetMonitorDPIFactor() {
  XDisplayConnection connection;
  if (!connection) return 1.0;
  Display* display = connection.get();
  int screen = DefaultScreen(display);
  int width_px = DisplayWidth(display, screen);
  int width_mm = DisplayWidthMM(display, screen);
  if (width_px == 0 || width_mm == 0) return 1.0;

  double inches = width_mm / 25.4;
  double percent = static_cast<double>(width_px * 100) / inches / s_default_dpi;
  return static_cast<int>(percent) / 100.0;
}

double DPIInterface::GetSysDPIFactor() { return GetMonitorDPIFactor(); }

int DPIInterface::GetDPIAwareSupport() { return 1; }

void DPIInterface::SetDefaultDPI(int dpi) {
  if (dpi > 0) s_default_dpi = dpi;
}

}  // namespace helper
}  // namespace veltro
