#include "qvdl_translate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(QVDLTranslate, TaskStatusTable) {
  const std::vector<std::pair<uint32_t, int>> cases = {
      {1, 3}, {2, 7}, {3, 8}, {4, 5}, {0, 0}, {5, 0}, {9, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) EXPECT_EQ(QVDLTranslate::GetQVTaskStatus(c.first), c.second) << c.first;
}

TEST(QVDLTranslate, ErrorCodeTable) {
  const std::vector<std::pair<int, int>> cases = {
      {9103, 601}, {9104, 2},   {9110, 205}, {9112, 2},  {9124, 211}, {9125, 201}, {9127, 201},
      {9129, 201}, {9302, 3},   {9305, 3},   {9130, 0},  {9124 - 1, 0}, {9303, 0}, {0, 0},
      {-1, 0},     {26001, 0}};
  for (const auto& c : cases) EXPECT_EQ(QVDLTranslate::GetQVTaskErrorCode(c.first), c.second) << c.first;
}

TEST(QVDLTranslate, DcdnEnableValue) {
  const std::vector<std::pair<int, int>> cases = {{-5, 2}, {-4, 2}, {-3, 2}, {-2, 0}, {-1, 0},
                                                  {0, 1},  {1, 2},  {4, 2},  {-6, 2}};
  for (const auto& c : cases) EXPECT_EQ(QVDLTranslate::GetDcdnEnableValue(c.first), c.second) << c.first;
}

TEST(QVDLTranslate, EngineSuccessIsZeroOtherStatusesPass) {
  EXPECT_EQ(TranslateEngineStatus(9000), 0);
  EXPECT_EQ(TranslateEngineStatus(9301), 9301);
  EXPECT_EQ(TranslateEngineStatus(26001), 26001);
  EXPECT_EQ(TranslateEngineStatus(0), 0);
}
