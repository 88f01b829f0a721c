// The exit road of the pipelines.
//
// Every command processor registers at creation.  ShutdownAllPipelines()
// stops each registered pipeline, newest first (stop waking the loop,
// discard what still waits, join the worker after the command it runs),
// then runs the exit steps registered by the layers above, newest first,
// each exactly once: they find every worker stopped, so what they touch
// (the engine, the database) is theirs alone.  It runs from the kernel's
// environment cleanup hook, and from the atexit hook registered with the
// first processor for exits that skip environment teardown; a second call
// does nothing more.
//
// Any thread; in practice the loop thread, or whichever thread calls exit().
// What is registered must stay valid until the process ends.
#pragma once

class CommandProcessor;

// Registers a processor; called once per processor at creation.  The first
// call also registers the atexit hook.
void RegisterPipelineForExit(CommandProcessor* processor);

// Registers a step (once, however often it is called) to run after every
// pipeline has stopped.  Each call also registers the atexit hook anew, so
// that the exit road runs before the exit handlers of libraries the caller
// started before calling (exit handlers run newest first).
void RegisterExitStep(void (*step)());

// Stops every registered pipeline, then runs the exit steps.
void ShutdownAllPipelines();
