// Link and file-name helpers of the engine: private veltro:// links and the
// file name a URL suggests.  Pure functions over the URL toolkit, callable
// from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace veltro_engine {

// True when `url` starts with "veltro://" (exact bytes).
bool IsPrivateLink(const std::string& url);
// The URL a private link wraps, "" when it is not a well-formed one.
std::string DecodePrivateLink(const std::string& link);
// The local file name `url` suggests ("index.html" when it names none).
std::string FileNameForUrl(const std::string& url);
// The longest file name a task keeps: the file system's 255 bytes less what
// the engine appends for the partial file, its state record and the state
// record's temporary name (".vdpart.state.XXXXXX").
constexpr size_t kMaxFileNameBytes = 255 - 20;

// `name` made safe as a single path component inside the save directory:
// slashes, control characters (C0, C1, DEL), bidirectional marks and
// overrides, and bytes that are not UTF-8 become "_"; "." or ".." give "";
// a name longer than kMaxFileNameBytes is shortened, keeping its extension
// (up to 32 bytes) and never splitting a character.
std::string SafeFileName(const std::string& name);

}  // namespace veltro_engine
