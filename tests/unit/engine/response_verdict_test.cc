// What a connection does with each kind of answer to each kind of request.
#include "response_verdict.h"

#include <gtest/gtest.h>

#include "qv_veltro_sdk.h"

using namespace veltro_engine;

namespace {

// Content-Range is set only when first or total is non-negative, so -1 means absent. Head(200)
// carries no range, while Head(416, -1, -1, 0) carries a range whose total is 0 and whose first
// and last stay -1.
ResponseHead Head(int status, int64_t first = -1, int64_t last = -1, int64_t total = -1,
                  const std::string& etag = "") {
  ResponseHead head;
  head.status = status;
  if (first >= 0 || total >= 0) {
    head.hasContentRange = true;
    head.range.first = first;
    head.range.last = last;
    head.range.total = total;
  }
  head.etag = etag;
  return head;
}

// Per the case names, begin 0 with no total is a probe. A non-zero begin with the known total, and
// optionally the stored etag, is a resume.
RangeRequest Ask(uint64_t begin, int64_t total = -1, const std::string& etag = "") {
  RangeRequest request;
  request.begin = begin;
  request.total = total;
  request.etag = etag;
  return request;
}

TEST(ResponseVerdictTest, Table) {
  // Location has no parameter in Head, so this head is built apart. It keeps status 302 so that it
  // differs from the "3xx without Location" row only in hasLocation.
  ResponseHead located = Head(302);
  located.hasLocation = true;
  // One row per request and response pair. `what` names the row so that a failing expectation says
  // which one failed.
  const struct {
    const char* what;
    RangeRequest request;
    ResponseHead head;
    Verdict verdict;
  } cases[] = {
      {"probe, ranges", Ask(0), Head(206, 0, 99, 100), Verdict::kRanged},
      {"probe, no ranges", Ask(0), Head(200), Verdict::kWholeBody},
      {"probe, empty file", Ask(0), Head(416, -1, -1, 0), Verdict::kEmpty},
      {"probe, 416 with a size", Ask(0), Head(416, -1, -1, 10), Verdict::kFailed},
      {"resume, confirmed", Ask(50, 100, "\"v1\""), Head(206, 50, 99, 100, "\"v1\""), Verdict::kRanged},
      {"resume, 200 to If-Range", Ask(50, 100, "\"v1\""), Head(200), Verdict::kChanged},
      {"resume, other offset", Ask(50, 100), Head(206, 0, 99, 100), Verdict::kChanged},
      {"resume, other total", Ask(50, 100), Head(206, 50, 149, 150), Verdict::kChanged},
      {"resume, other etag", Ask(50, 100, "\"v1\""), Head(206, 50, 99, 100, "\"v2\""), Verdict::kChanged},
      {"resume, 416", Ask(100, 100), Head(416, -1, -1, 100), Verdict::kChanged},
      {"206 without Content-Range", Ask(0), Head(206), Verdict::kChanged},
      {"204", Ask(0), Head(204), Verdict::kFailed},
      {"3xx without Location", Ask(0), Head(302), Verdict::kFailed},
      {"3xx with Location", Ask(0), located, Verdict::kRedirect},
      {"404", Ask(0), Head(404), Verdict::kFailed},
      {"503", Ask(0), Head(503), Verdict::kFailed},
  };
  // Every row goes through JudgeResponse alone, with no state carried from one row to the next.
  for (const auto& c : cases) EXPECT_EQ(JudgeResponse(c.request, c.head), c.verdict) << c.what;
}

// VerdictError maps 204 to the same error as 404, and 503 to a connect failure. An etag counts as
// strong only when quoted and unprefixed: the W/ form and the empty string are both rejected.
TEST(ResponseVerdictTest, Errors) {
  EXPECT_EQ(VerdictError(Head(404)), QV_ERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(VerdictError(Head(503)), QV_ERR_CONNECT_FAILED);
  EXPECT_EQ(VerdictError(Head(204)), QV_ERR_RESOURCE_NOT_FOUND);
  EXPECT_TRUE(IsStrongEtag("\"abc\""));
  EXPECT_FALSE(IsStrongEtag("W/\"abc\""));
  EXPECT_FALSE(IsStrongEtag(""));
}

}  // namespace
