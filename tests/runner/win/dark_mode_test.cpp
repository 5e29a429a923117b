// The title bar's dark mode follows the user's app theme setting.
#include "win32_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr const wchar_t* kPersonalize =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

TEST(ImmersiveDarkMode, DarkExactlyWhenAppsUseNoLightTheme) {
  EXPECT_EQ(ImmersiveDarkModeFor(0u), std::optional<BOOL>(TRUE));
  EXPECT_EQ(ImmersiveDarkModeFor(1u), std::optional<BOOL>(FALSE));
  EXPECT_EQ(ImmersiveDarkModeFor(2u), std::optional<BOOL>(FALSE));
  // Unreadable: the bar stays as the system draws it.
  EXPECT_EQ(ImmersiveDarkModeFor(std::nullopt), std::nullopt);
}

// Writes the current user's setting for one test and puts back what was there.
class AppsUseLightTheme : public testing::Test {
 protected:
  void SetUp() override { saved_ = ReadAppsUseLightTheme(); }
  void TearDown() override {
    if (saved_)
      write(REG_DWORD, &*saved_, sizeof(DWORD));
    else
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
  }
  static void write(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", type, data, size),
        ERROR_SUCCESS);
  }

 private:
  std::optional<DWORD> saved_;
};

TEST_F(AppsUseLightTheme, ReadAsADwordOrNotAtAll) {
  const DWORD dark = 0;
  write(REG_DWORD, &dark, sizeof(dark));
  EXPECT_EQ(ReadAppsUseLightTheme(), std::optional<DWORD>(0));
  const DWORD light = 1;
  write(REG_DWORD, &light, sizeof(light));
  EXPECT_EQ(ReadAppsUseLightTheme(), std::optional<DWORD>(1));
  // Another kind of value counts as no value.
  const wchar_t text[] = L"0";
  write(REG_SZ, text, sizeof(text));
  EXPECT_EQ(ReadAppsUseLightTheme(), std::nullopt);
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
  EXPECT_EQ(ReadAppsUseLightTheme(), std::nullopt);
}

}  // namespace
