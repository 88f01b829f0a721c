// Gathers the small blocks a download's connections hand over into large,
// page-aligned writes.
//
// libcurl delivers a body at most 16 KiB per call, and the first block
// after a response's head is usually shorter, which puts every later write
// of that connection off the page grid.  Written as they come, each block
// costs a system call, and each write that starts or ends inside a page the
// file never had makes the kernel zero-fill the rest of that page first;
// at loopback speed the two together cost more processor time than the
// copy itself.  Here the blocks of each connection (a run of consecutive
// offsets, a "stream") wait in a buffer until it holds `stageSize` bytes,
// and then everything up to the last page boundary goes to the sink in one
// call; less than a page stays behind and goes with the next write.
//
// Bytes wait here until the sink has taken them, so whoever keeps the
// record of written ranges grows it in the sink, never on Add.  Flush()
// hands everything over, Discard() forgets it.
//
// Owned by a part file; engine thread only.  Not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace veltro_engine {

class WriteStager {
 public:
  // Writes all of `length` bytes at `offset`; QV_OK or a QV_ERR_* code.
  using Sink = std::function<int(uint64_t offset, const char* data, size_t length)>;

  static constexpr size_t kPage = 4096;
  // What a connection gathers at most.  64 KiB measured best for a 2 GiB
  // download over loopback: 16 KiB writes off the page grid cost a quarter
  // more time, and 512 KiB writes (which the kernel places in large
  // page-cache folios) took three times as long as 64 KiB ones.
  static constexpr size_t kStageSize = 64 * 1024;
  // Streams kept at once; a block that starts a new one beyond this hands
  // over the one that waited longest for a block and takes its buffer.
  // More than the most connections a task opens.
  static constexpr size_t kMaxStreams = 20;

  explicit WriteStager(Sink sink) : m_sink(std::move(sink)) {}
  WriteStager(const WriteStager&) = delete;
  WriteStager& operator=(const WriteStager&) = delete;

  // How many bytes a stream gathers before it is written; below two pages
  // every block is written at once.
  void set_stage_size(size_t bytes) { m_stageSize = bytes; }

  // Takes `length` bytes for `offset`; QV_OK or the sink's error (the
  // bytes of a failed write are dropped, the error is the caller's).
  int Add(uint64_t offset, const char* data, size_t length);
  // Hands every waiting byte to the sink; QV_OK or the first error.
  int Flush();
  // Forgets every waiting byte (the file starts over).
  void Discard() { m_streams.clear(); }
  size_t WaitingBytes() const;

 private:
  struct Stream {
    uint64_t begin = 0;
    std::vector<char> bytes;  // its buffer is kept for the stream's next blocks
    uint64_t lastUse = 0;
    uint64_t end() const { return begin + bytes.size(); }
  };
  // Writes the stream's bytes up to its last page boundary.
  int WriteWholePages(Stream& stream);

  Sink m_sink;
  size_t m_stageSize = 0;
  std::vector<Stream> m_streams;
  uint64_t m_uses = 0;
};

}  // namespace veltro_engine
