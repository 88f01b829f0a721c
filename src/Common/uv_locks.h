// The libuv locks of the command pipeline, wrapped so that clang's thread
// safety analysis sees them as capabilities: members they guard are marked
// GUARDED_BY, functions that need them REQUIRES (thread_annotations.h).
//
//   UvRwLock / UvWriteLock   a uv_rwlock_t, only ever taken for writing
//                            (the pipeline's queue and result lists)
//   UvMutex / UvMutexLock    a uv_mutex_t
//
// Each wrapper owns its lock from construction to destruction; any thread.
#pragma once

#include <uv.h>

#include "thread_annotations.h"

namespace veltro {

class CAPABILITY("mutex") UvRwLock {
 public:
  UvRwLock() { uv_rwlock_init(&m_lock); }
  ~UvRwLock() { uv_rwlock_destroy(&m_lock); }
  UvRwLock(const UvRwLock&) = delete;
  UvRwLock& operator=(const UvRwLock&) = delete;

  void WriteLock() ACQUIRE() { uv_rwlock_wrlock(&m_lock); }
  void WriteUnlock() RELEASE() { uv_rwlock_wrunlock(&m_lock); }

 private:
  uv_rwlock_t m_lock;
};

// Holds a UvRwLock for writing for the lifetime of the scope.
class SCOPED_CAPABILITY UvWriteLock {
 public:
  explicit UvWriteLock(UvRwLock& lock) ACQUIRE(lock) : m_lock(lock) { m_lock.WriteLock(); }
  ~UvWriteLock() RELEASE() { m_lock.WriteUnlock(); }
  UvWriteLock(const UvWriteLock&) = delete;
  UvWriteLock& operator=(const UvWriteLock&) = delete;

 private:
  UvRwLock& m_lock;
};

class CAPABILITY("mutex") UvMutex {
 public:
  UvMutex() { uv_mutex_init(&m_mutex); }
  ~UvMutex() { uv_mutex_destroy(&m_mutex); }
  UvMutex(const UvMutex&) = delete;
  UvMutex& operator=(const UvMutex&) = delete;

  void Lock() ACQUIRE() { uv_mutex_lock(&m_mutex); }
  void Unlock() RELEASE() { uv_mutex_unlock(&m_mutex); }

 private:
  uv_mutex_t m_mutex;
};

// Holds a UvMutex for the lifetime of the scope.
class SCOPED_CAPABILITY UvMutexLock {
 public:
  explicit UvMutexLock(UvMutex& mutex) ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.Lock(); }
  ~UvMutexLock() RELEASE() { m_mutex.Unlock(); }
  UvMutexLock(const UvMutexLock&) = delete;
  UvMutexLock& operator=(const UvMutexLock&) = delete;

 private:
  UvMutex& m_mutex;
};

}  // namespace veltro
