// The display's scale factor relative to a reference resolution.
//
// The reference (s_default_dpi, 96 at start) is process-wide state of the
// helper module; it is read and written only on the host's script thread.
// Each factor query opens and closes its own display connection.
#pragma once

namespace veltro {
namespace helper {

// Reference resolution in dots per inch; changed only by SetDefaultDPI.
extern int s_default_dpi;

class DPIInterface {
 public:
  // The default screen's horizontal resolution divided by the reference,
  // truncated to two decimals (1.25 for a 120-dpi screen against 96).  1.0
  // without a display or when the screen reports no size.
  static double GetMonitorDPIFactor();
  // Same value as GetMonitorDPIFactor.
  static double GetSysDPIFactor();
  // Always 1: the factor above is available.
  static int GetDPIAwareSupport();
  // Stores `dpi` as the reference when it is greater than 0.
  static void SetDefaultDPI(int dpi);
};

}  // namespace helper
}  // namespace veltro
