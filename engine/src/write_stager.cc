/*
 * Each block joins the stream that ends exactly at its offset, or else starts a new stream or
 * takes over the least recently used one. A stream that reaches the stage size goes to m_sink up
 * to its last page boundary. Flush hands over whatever is left, and WaitingBytes counts it.
 */
#include "write_stager.h"

#include <algorithm>
#include <cstring>

#include "qv_veltro_sdk.h"

namespace veltro_engine {

int WriteStager::Add(uint64_t offset, const char* data, size_t length) {
  if (length == 0) return QV_OK;
  // A block continues a stream only when it starts where that stream ends: a stream at 8192
  // holding 5000 bytes ends at 13192, so only a block at 13192 joins it.
  auto stream = std::find_if(m_streams.begin(), m_streams.end(),
                             [offset](const Stream& s) { return s.end() == offset; });
  if (stream == m_streams.end()) {
    // With a stage size under two pages (0 until set) no stream is ever created, so every block
    // goes straight to the sink.
    if (m_stageSize < 2 * kPage) return m_sink(offset, data, length);
    if (m_streams.size() >= kMaxStreams) {
      // The stream that waited longest for a block is the likeliest to be
      // done; its buffer is reused.
      stream = std::min_element(m_streams.begin(), m_streams.end(),
                                [](const Stream& a, const Stream& b) { return a.lastUse < b.lastUse; });
      // The evicted stream's bytes are written before its buffer is reused; if that write fails
      // they are already cleared, and the new block is not taken.
      const int written = stream->bytes.empty() ? QV_OK : m_sink(stream->begin, stream->bytes.data(),
                                                                 stream->bytes.size());
      stream->bytes.clear();
      if (written != QV_OK) return written;
    } else {
      m_streams.emplace_back();
      stream = m_streams.end() - 1;
      // The buffer is reserved for a full stage plus one page.
      stream->bytes.reserve(m_stageSize + kPage);
    }
    stream->begin = offset;
  }
  stream->lastUse = ++m_uses;
  stream->bytes.insert(stream->bytes.end(), data, data + length);
  if (stream->bytes.size() < m_stageSize) return QV_OK;
  const int written = WriteWholePages(*stream);
  // A failed write drops the whole stream, including the tail that was not part of it.
  if (written != QV_OK) stream->bytes.clear();
  return written;
}

int WriteStager::WriteWholePages(Stream& stream) {
  // Example: begin 6000 with 70000 bytes ends at 76000, so cut is 73728; 67728 bytes are written
  // and 2272 stay, now starting at 73728.
  const uint64_t cut = stream.end() / kPage * kPage;
  // A stream that crosses no page boundary writes nothing and keeps growing.
  if (cut <= stream.begin) return QV_OK;
  const size_t whole = static_cast<size_t>(cut - stream.begin);
  const int written = m_sink(stream.begin, stream.bytes.data(), whole);
  if (written != QV_OK) return written;
  const size_t rest = stream.bytes.size() - whole;
  std::memmove(stream.bytes.data(), stream.bytes.data() + whole, rest);
  stream.bytes.resize(rest);
  stream.begin = cut;
  return QV_OK;
}

int WriteStager::Flush() {
  int status = QV_OK;
  for (const Stream& stream : m_streams) {
    if (stream.bytes.empty()) continue;
    const int written = m_sink(stream.begin, stream.bytes.data(), stream.bytes.size());
    // Every stream is still written after a failure and only the first error is returned; all
    // streams are cleared either way.
    if (status == QV_OK) status = written;
  }
  m_streams.clear();
  return status;
}

size_t WriteStager::WaitingBytes() const {
  size_t total = 0;
  for (const Stream& stream : m_streams) total += stream.bytes.size();
  return total;
}

}  // namespace veltro_engine
