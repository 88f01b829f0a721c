/*
 * Writes and reads the state record as line-based text. Formatting writes the version line and
 * then only the fields whose values are non-empty and free of line breaks, so a total of -1 is
 * never written. Parsing takes the keys in any order, and a repeated key keeps its last value. The
 * done map is built last, because its ranges are checked against the total.
 */
#include "download_state.h"

#include <limits>

namespace veltro_engine {

namespace {

constexpr char kVersionLine[] = "veltro-download-state 1";

void AddField(std::string* text, const char* key, const std::string& value) {
  // Skipping values with line breaks keeps one field per line, since the parser has no escaping.
  if (value.empty() || value.find_first_of("\r\n") != std::string::npos) return;
  *text += key;
  *text += '=';
  *text += value;
  *text += '\n';
}

bool ParseTotal(const std::string& text, int64_t* out) {
  // Accepts digits only, so an empty value, a sign or spaces are refused, and a total of -1 can
  // never be read back.
  if (text.empty() || text.size() > 19) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

}  // namespace

std::string FormatDownloadState(const DownloadState& state) {
  std::string text = kVersionLine;
  text += '\n';
  AddField(&text, "url", state.url);
  AddField(&text, "etag", state.etag);
  AddField(&text, "last-modified", state.lastModified);
  if (state.total >= 0) AddField(&text, "total", std::to_string(state.total));
  AddField(&text, "done", state.done.ToText());
  return text;
}

bool ParseDownloadState(const std::string& text, DownloadState* state) {
  // FormatDownloadState never writes a carriage return.
  if (text.find('\r') != std::string::npos) return false;
  DownloadState parsed;
  std::string doneText;
  bool first = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line need not end with a newline.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (line != kVersionLine) return false;
      first = false;
      continue;
    }
    // Blank lines after the version line are skipped.
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    // Any key other than these five fails the whole parse.
    if (key == "url") parsed.url = value;
    else if (key == "etag") parsed.etag = value;
    else if (key == "last-modified") parsed.lastModified = value;
    else if (key == "total") { if (!ParseTotal(value, &parsed.total)) return false; }
    else if (key == "done") doneText = value;
    else return false;
  }
  // Empty text, or a record without a url line, is refused.
  if (first || parsed.url.empty()) return false;
  if (!doneText.empty()) {
    // A done list is usable only against a known total, so one without a total fails the parse.
    if (parsed.total < 0) return false;
    if (!RangeMap::FromText(doneText, static_cast<uint64_t>(parsed.total), &parsed.done)) return false;
  }
  *state = std::move(parsed);
  return true;
}

}  // namespace veltro_engine
