// CallBack: a script function kept alive across the asynchronous gap.
//
// Created on the loop thread by the script function that starts an
// operation; its address travels as the operation's opaque user data (workers
// never dereference it); the loop-thread result function calls it once and
// deletes it.  Calls run inside an async resource scope, so async hooks see
// them and the microtask queue is drained afterwards.
#pragma once

#include <nan.h>

class CallBack {
 public:
  // `function` may be empty: calling the record then does nothing.
  CallBack(v8::Isolate* isolate, v8::Local<v8::Function> function);
  CallBack(const CallBack&) = delete;
  CallBack& operator=(const CallBack&) = delete;
  ~CallBack();

  // Calls the function with the global object as receiver.  The return
  // value and any exception are ignored.  Loop thread only; opens its own
  // handle scope.
  void CallFuntion(int argc, v8::Local<v8::Value> argv[]);

  v8::Isolate* GetIsolate() const { return m_isolate; }

 private:
  v8::Isolate* m_isolate;
  Nan::Global<v8::Function> m_function;
  Nan::AsyncResource* m_resource;
};
