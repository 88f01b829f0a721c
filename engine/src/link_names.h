// Link and file-name helpers of the engine: private veltro:// links and the
// file name a URL suggests.  Pure functions over the URL toolkit, callable
// from any thread.
#pragma once

#include <string>

namespace veltro_engine {

// True when `url` starts with "veltro://" (exact bytes).
bool IsPrivateLink(const std::string& url);
// The URL a private link wraps, "" when it is not a well-formed one.
std::string DecodePrivateLink(const std::string& link);
// The local file name `url` suggests ("index.html" when it names none).
std::string FileNameForUrl(const std::string& url);
// `name` made safe as a single path component inside the save directory:
// slashes become "_", and "." or ".." give "".
std::string SafeFileName(const std::string& name);

}  // namespace veltro_engine
