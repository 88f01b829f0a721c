// Translation of transfer failures (libcurl results, HTTP statuses, errno
// values of file operations) into the engine's QV_ERR_* codes.  Pure
// functions, callable from any thread.
#pragma once

#include <curl/curl.h>

namespace veltro_engine {

// The engine error for a finished transfer that libcurl reports as failed.
int ErrorForCurlResult(CURLcode result);
// The engine error for an HTTP error status (400 and above).
int ErrorForHttpStatus(long status);
// The engine error for a failed file operation with this errno.
int ErrorForFileErrno(int error);

}  // namespace veltro_engine
