// Diagnostic lines of the kernel's script functions: every one is written
// with the source path "../src/veltro_kernel" and the writing function's own
// line and name.
#pragma once

#include "Common/diagnostics.h"

constexpr const char* kKernelLogSource = "../src/veltro_kernel";

#define KERNEL_LOG(...) VELTRO_LOG(kKernelLogSource, __VA_ARGS__)
