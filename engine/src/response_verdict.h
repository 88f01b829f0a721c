// What a connection does with the response it got: keep its bytes, take the
// whole body, start the download over, follow a redirect, or fail.  A pure
// function of what was asked and what the server answered, so every rule
// can be tested on its own.  Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "http_response_fields.h"

namespace veltro_engine {

// The headers of one HTTP response (the final one after 1xx answers).
struct ResponseHead {
  int status = 0;
  bool hasContentRange = false;
  ContentRange range;
  std::string etag;
  std::string lastModified;
  std::string contentDisposition;
  bool hasLocation = false;
};

// What the request asked for.
struct RangeRequest {
  uint64_t begin = 0;         // first byte asked for
  int64_t total = -1;         // the file's size as known before, -1 if not
  std::string etag;           // validators known before ("" if none)
  std::string lastModified;
};

enum class Verdict {
  kRanged,     // a 206 for exactly the range asked: write from `begin`
  kWholeBody,  // the whole resource from byte 0 (a 200 to a request from 0)
  kChanged,    // not the same resource, or no ranges: start over from zero
  kEmpty,      // the resource is empty (416 "bytes */0" to a request from 0)
  kRedirect,   // a 3xx with Location: follow it
  kFailed,     // an error status; see VerdictError
};

Verdict JudgeResponse(const RangeRequest& request, const ResponseHead& head);
// The QV_ERR_* code of a failed response.
int VerdictError(const ResponseHead& head);

// True when the ETag is a strong one (usable in If-Range).
bool IsStrongEtag(const std::string& etag);

}  // namespace veltro_engine
