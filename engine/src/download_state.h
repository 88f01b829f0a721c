// The state record kept beside a partial file ("<name>.vdpart.state"): the
// URL the bytes came from, the validators the server gave for them (ETag,
// Last-Modified, total size) and the byte ranges written.  A later start
// trusts the partial file only through this record, and only for the same
// URL.  Text, one "key=value" per line after a version line:
//
//   veltro-download-state 1
//   url=http://host/file.iso
//   etag="5f1-3a"
//   last-modified=Tue, 01 Aug 2023 10:00:00 GMT
//   total=1048576
//   done=0-524288,786432-1048576
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "range_map.h"

namespace veltro_engine {

struct DownloadState {
  std::string url;
  std::string etag;
  std::string lastModified;
  int64_t total = -1;  // -1 while unknown
  RangeMap done;
};

// The record's text.  Values holding a line break are left out (a server's
// header values never hold one; this keeps the format line-based).
std::string FormatDownloadState(const DownloadState& state);
// False (and `state` untouched) unless `text` is a well-formed record with
// a URL, and every range lies inside a known total.
bool ParseDownloadState(const std::string& text, DownloadState* state);

}  // namespace veltro_engine
