// Argument conversions of the download-side script functions (the checks are
// in kernel_args.h).  Each expects the handler's `info`.  Loop thread only.
#pragma once

#include <cstddef>
#include <string>

#include "Storage/storage_insert_records.h"
#include "kernel_args.h"
#include "v8_convert.h"

// Script numbers as the download API takes them.
#define ARG_INT32(index) Nan::To<int32_t>(info[index]).FromMaybe(0)
#define ARG_UINT32(index) Nan::To<uint32_t>(info[index]).FromMaybe(0u)

// Byte limits of the texts that name a resource.  The task database keeps
// each of them in a field of its own that holds its capacity minus one byte;
// a text is carried whole up to that size and refused beyond it, never cut
// (a cut URL fetches another resource, a cut path names another file).
constexpr size_t kUrlByteLimit = decltype(InsertTaskBaseData::Url)::kCapacity - 1;  // URLs, ed2k links
constexpr size_t kReferrerByteLimit = decltype(InsertTaskBaseData::ReferenceUrl)::kCapacity - 1;
constexpr size_t kCookieByteLimit = decltype(InsertP2spTaskData::Cookie)::kCapacity - 1;
constexpr size_t kSavePathByteLimit = decltype(InsertTaskBaseData::SavePath)::kCapacity - 1;
constexpr size_t kFileNameByteLimit = decltype(InsertTaskBaseData::Name)::kCapacity - 1;
constexpr size_t kTorrentPathByteLimit = decltype(InsertBtTaskData::SeedFile)::kCapacity - 1;
// A task's file: its save path, "/" and its file name.
constexpr size_t kTaskFilePathByteLimit = kSavePathByteLimit + 1 + kFileNameByteLimit;

// Declares `out` with the whole UTF-8 text of string argument `index` (up to
// a NUL).  More than `limit` bytes: writes "<what> longer than <limit> bytes
// is refused" (the text itself is never logged: it may hold a secret), sets
// the neutral return value and returns from the handler, so nothing is
// queued and no callback will come.
#define DOWNLOAD_READ_TEXT(out, index, limit, what, neutral)                                 \
  const std::string out = V8StringToUtf8String(info[index]);                                 \
  do {                                                                                       \
    if (out.size() > (limit)) {                                                              \
      KERNEL_LOG("%s longer than %zu bytes is refused", (what), static_cast<size_t>(limit)); \
      info.GetReturnValue().Set(neutral);                                                    \
      return;                                                                                \
    }                                                                                        \
  } while (0)
