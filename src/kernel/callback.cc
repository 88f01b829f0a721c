/*
 * Keeps a script function and an async resource alive, so the function can be called later inside
 * that resource's scope.
 */
#include "callback.h"

CallBack::CallBack(v8::Isolate* isolate, v8::Local<v8::Function> function)
    : m_isolate(isolate), m_resource(new Nan::AsyncResource("VeltroKernel:callback")) {
  if (!function.IsEmpty()) m_function.Reset(function);
}

CallBack::~CallBack() {
  m_function.Reset();
  delete m_resource;
}

void CallBack::CallFuntion(int argc, v8::Local<v8::Value> argv[]) {
  // A record built without a function, or without an isolate, makes this call do nothing.
  if (m_isolate == nullptr || m_function.IsEmpty()) return;
  Nan::HandleScope scope;
  v8::Local<v8::Function> function = Nan::New(m_function);
  Nan::TryCatch tryCatch;  // a throwing callback must not take the loop down
  m_resource->runInAsyncScope(Nan::GetCurrentContext()->Global(), function, argc, argv);
}
