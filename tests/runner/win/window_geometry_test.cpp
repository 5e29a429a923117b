// The window's frame on monitors of different DPI.
#include "win32_window.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase {
  UINT dpi;
  Frame frame;
};

TEST(ScaleToDpi, OriginAndSizeFollowTheMonitor) {
  const DpiCase cases[] = {
      {96, {10, 10, 1280, 720}},
      {120, {12, 12, 1600, 900}},
      {144, {15, 15, 1920, 1080}},
      {192, {20, 20, 2560, 1440}},
      // Fractions are cut off, never rounded up: 10.104 and 727.5.
      {97, {10, 10, 1293, 727}},
  };
  for (const DpiCase& c : cases)
    EXPECT_EQ(ScaleToDpi({10, 10}, {1280, 720}, c.dpi), c.frame) << c.dpi << " dpi";
}

}  // namespace
