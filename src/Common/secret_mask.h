// Masking of secrets in text bound for a diagnostic line: each function
// returns its input with the secret parts replaced by "***" and everything
// else kept, so the line still says what happened.
//
//   MaskUrlPassword     the password of a URL's user information
//                       ("http://user:***@host/path")
//   MaskCookieValues    every value of a Cookie header ("a=***; b=***")
//   MaskHeaderValue     the value of an Authorization, Cookie or
//                       Proxy-Authorization header (any case); other
//                       headers' values are kept
//   MaskSecret          a text that is a secret as a whole ("***" unless
//                       empty)
//
// Pure functions; any thread.  Callers mask at the call site, where they
// know what a text is; the facility itself only escapes CR and LF.
#pragma once

#include <string>

namespace veltro {

constexpr const char* kMaskedSecret = "***";

std::string MaskUrlPassword(const std::string& url);
std::string MaskCookieValues(const std::string& cookies);
std::string MaskHeaderValue(const std::string& name, const std::string& value);
std::string MaskSecret(const std::string& secret);

}  // namespace veltro
