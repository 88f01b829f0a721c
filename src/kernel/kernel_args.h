// Argument checks shared by the kernel's script functions.  They are macros
// so that the diagnostic line names the script function itself (its own line
// and name), as every kernel message does.  Each expects the handler's
// `info`; on failure it writes the message, sets the handler's neutral
// return value and returns from the handler.  Loop thread only.
#pragma once

#include "kernel_log.h"

// Fewer than `minimum` arguments: "args is error, args length: %d".
#define KERNEL_REQUIRE_ARGS(minimum, neutral)                      \
  do {                                                             \
    if (info.Length() < (minimum)) {                               \
      KERNEL_LOG("args is error, args length: %d", info.Length()); \
      info.GetReturnValue().Set(neutral);                          \
      return;                                                      \
    }                                                              \
  } while (0)

// `condition` false: the function's own argument message.
#define KERNEL_CHECK_ARG(condition, message, neutral) \
  do {                                                \
    if (!(condition)) {                               \
      KERNEL_LOG("%s", message);                      \
      info.GetReturnValue().Set(neutral);             \
      return;                                         \
    }                                                 \
  } while (0)
