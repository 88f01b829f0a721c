// The engine's readers of server headers on any text, one line at a time:
// the status line, Content-Range and the name from Content-Disposition.
// Whatever they accept is consistent, the name that reaches the disk is a
// single harmless path component, and the verdict on any head is defined.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check_file_name.h"
#include "http_response_fields.h"
#include "link_names.h"
#include "response_verdict.h"

using namespace veltro_engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t begin = 0;
  ResponseHead head;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    begin = end + 1;

    const int status = ParseStatusLine(line);
    if (status != 0 && (status < 100 || status > 999)) std::abort();
    if (status != 0) head.status = status;

    ContentRange range;
    if (ParseContentRange(line, &range)) {
      if (range.first < -1 || range.last < -1 || range.total < -1) std::abort();
      if ((range.first < 0) != (range.last < 0)) std::abort();
      if (range.first >= 0 && range.first > range.last) std::abort();
      if (range.total >= 0 && range.last >= range.total) std::abort();
      if (range.first < 0 && range.total < 0) std::abort();
      head.hasContentRange = true;
      head.range = range;
    }

    CheckFileName(SafeFileName(FileNameFromContentDisposition(line)));
    head.contentDisposition = line;
  }
  RangeRequest request;
  request.begin = size;
  request.total = static_cast<int64_t>(size % 3) - 1;
  const Verdict verdict = JudgeResponse(request, head);
  if (verdict == Verdict::kFailed && VerdictError(head) == 0) std::abort();
  return 0;
}
