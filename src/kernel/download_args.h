// Argument conversions of the download-side script functions (the checks are
// in kernel_args.h).  Each expects the handler's `info`.  Loop thread only.
#pragma once

#include "kernel_args.h"

// Script numbers as the download API takes them.
#define ARG_INT32(index) Nan::To<int32_t>(info[index]).FromMaybe(0)
#define ARG_UINT32(index) Nan::To<uint32_t>(info[index]).FromMaybe(0u)
