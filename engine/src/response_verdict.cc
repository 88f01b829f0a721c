#include "response_verdict.h"

#include "qv_veltro_sdk.h"
#include "transfer_errors.h"

namespace veltro_engine {

bool IsStrongEtag(const std::string& etag) {
  return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"';
}

namespace {

bool ValidatorsDiffer(const RangeRequest& request, const ResponseHead& head) {
  if (!request.etag.empty() && !head.etag.empty() && request.etag != head.etag) return true;
  if (!request.lastModified.empty() && !head.lastModified.empty() &&
      request.lastModified != head.lastModified) {
    return true;
  }
  return false;
}

}  // namespace

Verdict JudgeResponse(const RangeRequest& request, const ResponseHead& head) {
  const int status = head.status;
  if (status >= 300 && status < 400) return head.hasLocation ? Verdict::kRedirect : Verdict::kFailed;
  if (status == 416) {
    // Only "bytes */0" to a request from zero says the file is empty; any
    // other refusal of a range means the file is not what the state says.
    if (request.begin == 0 && head.hasContentRange && head.range.total == 0 && request.total <= 0) {
      return Verdict::kEmpty;
    }
    return request.begin > 0 || request.total >= 0 ? Verdict::kChanged : Verdict::kFailed;
  }
  if (status < 200 || status >= 300 || status == 204) return Verdict::kFailed;
  if (status == 206) {
    if (!head.hasContentRange || head.range.first < 0) return Verdict::kChanged;
    if (static_cast<uint64_t>(head.range.first) != request.begin) return Verdict::kChanged;
    if (request.total >= 0 && head.range.total != request.total) return Verdict::kChanged;
    if (ValidatorsDiffer(request, head)) return Verdict::kChanged;
    return Verdict::kRanged;
  }
  // Any other 2xx is the whole resource.
  if (request.begin == 0 && request.total < 0) return Verdict::kWholeBody;
  return Verdict::kChanged;
}

int VerdictError(const ResponseHead& head) {
  if (head.status >= 400) return ErrorForHttpStatus(head.status);
  // 204, a 3xx without Location, 1xx or nonsense: the server gave no file.
  return QV_ERR_RESOURCE_NOT_FOUND;
}

}  // namespace veltro_engine
