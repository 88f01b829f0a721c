/*
 * Checks that task ids count up from one and are never reused after removal, and that an id's
 * handle can be set, overwritten, read and taken once, with zero returned for an id that has none.
 */
#include "task_manager.h"

#include <gtest/gtest.h>

TEST(TaskManager, IdsStartAtOneAndOnlyGrow) {
  TaskManager manager;
  EXPECT_EQ(manager.AllocateTaskId(), 1);
  EXPECT_EQ(manager.AllocateTaskId(), 2);
  manager.SetRealTask(2, 77);
  manager.RemoveTask(2);
  EXPECT_EQ(manager.AllocateTaskId(), 3) << "a forgotten id is never handed out again";
}

TEST(TaskManager, HandlesAreRecordedOverwrittenAndForgotten) {
  TaskManager manager;
  EXPECT_EQ(manager.GetRealTask(5), 0u);
  manager.SetRealTask(5, 0x1001);
  manager.SetRealTask(5, 0x2002);
  EXPECT_EQ(manager.GetRealTask(5), 0x2002u);
  EXPECT_EQ(manager.TakeRealTask(5), 0x2002u);
  EXPECT_EQ(manager.TakeRealTask(5), 0u) << "taking forgets the id";
  EXPECT_EQ(manager.GetTaskCount(), 0u);
  manager.RemoveTask(42);  // unknown ids are fine
}
