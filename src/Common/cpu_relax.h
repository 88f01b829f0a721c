// CpuRelax(): the processor's hint for one round of a spin-wait (x86 PAUSE,
// Arm YIELD), so a spinning thread leaves the core's resources to its
// sibling and saves power.  Other processors get a compiler barrier only.
// Header-only, no includes; any thread.
#pragma once

namespace veltro {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  __asm__ __volatile__("yield" ::: "memory");
#else
  __asm__ __volatile__("" ::: "memory");
#endif
}

}  // namespace veltro
