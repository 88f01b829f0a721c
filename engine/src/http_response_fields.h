// Pure parsers for the parts of an HTTP response the engine acts on: the
// status line, Content-Range, and the file name of Content-Disposition.
// Every input comes from a server and is hostile: the parsers accept only
// the exact grammar, never overflow, and give "nothing" on anything else.
// No state; callable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace veltro_engine {

// "HTTP/1.1 206 Partial Content", "HTTP/2 200": the three-digit status, or
// 0 when the line is not a status line.
int ParseStatusLine(const std::string& line);

// Splits "Name: value" into a trimmed name and value (value without the
// line break).  False when the line has no colon or an empty name.
bool SplitHeaderLine(const std::string& line, std::string* name, std::string* value);

// A Content-Range value: "bytes FIRST-LAST/TOTAL", "bytes FIRST-LAST/*" or
// "bytes */TOTAL".  Fields not present are -1.
struct ContentRange {
  int64_t first = -1;
  int64_t last = -1;   // inclusive
  int64_t total = -1;
};
// False unless `value` is one of the three forms with decimal numbers that
// fit in 63 bits, FIRST <= LAST, and LAST < TOTAL when both are known.
bool ParseContentRange(const std::string& value, ContentRange* range);

// The file name a Content-Disposition value proposes (RFC 6266): the
// filename* parameter (RFC 8187: UTF-8 or ISO-8859-1, percent-encoded) when
// it is present and well formed, else the filename parameter (token or
// quoted string).  Any directory part is dropped (the text after the last
// '/' or '\').  "" when the value names no file.  The result is not yet
// safe as a file name: pass it through SafeFileName.
std::string FileNameFromContentDisposition(const std::string& value);

}  // namespace veltro_engine
