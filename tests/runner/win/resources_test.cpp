// The resources built into plovix.exe: icon group, manifest and version.
#include "resource.h"
#include "runner_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
// One entry of an icon group resource, 14 bytes long. The two-byte packing matters: default
// alignment would pad the struct to 16 bytes, and both the size check and the step from entry to
// entry would go wrong.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colors;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
// Stands once before the entries and takes 6 bytes, so a group of six icons is 6 + 6 * 14 = 90
// bytes long.
struct IconGroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

std::wstring programPath() { return TestProgramFolder() + L"\\plovix.exe"; }

class ProgramResources : public testing::Test {
 protected:
  void SetUp() override {
    // Mapped as data, the program does not run and its imports are not resolved; the handle serves
    // for resource lookups.
    module_ = ::LoadLibraryExW(programPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << ::GetLastError();
  }
  void TearDown() override {
    // gtest calls TearDown even after a failed ASSERT in SetUp, so the handle can still be null
    // here.
    if (module_) ::FreeLibrary(module_);
  }
  // Copies the resource's bytes out, so the result does not depend on the module staying loaded. A
  // resource that is not found gives an empty string, which the tests use as the sign of absence.
  std::string resource(const wchar_t* type, const wchar_t* name) const {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return std::string(data, ::SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, IconGroupHoldsSixSizesAt32Bits) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP_ICON));
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
  ASSERT_EQ(header->type, 1);
  // The exact size keeps the loop below inside the copied bytes, since it trusts the header's
  // count.
  ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
  const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
  std::vector<int> sizes;
  for (int i = 0; i < header->count; ++i) {
    // A byte cannot hold 256, so the icon format stores that size as 0.
    sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
    EXPECT_EQ(entries[i].width, entries[i].height);
    EXPECT_EQ(entries[i].bitCount, 32);
    // The group holds descriptions; the image itself is a separate resource found by the entry's
    // id.
    EXPECT_FALSE(resource(RT_ICON, MAKEINTRESOURCEW(entries[i].id)).empty());
  }
  EXPECT_EQ(sizes, (std::vector<int>{256, 128, 64, 48, 32, 16}));
}

TEST_F(ProgramResources, ManifestAsksForNoElevationAndPerMonitorDpi) {
  // Windows looks for an executable's own manifest under id 1.
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
  for (const char* os :
       {"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
        "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"})
    EXPECT_NE(manifest.find(os), std::string::npos) << os;
}

TEST(ProgramVersion, NamesAndVersionOfTheProgram) {
  const std::wstring path = programPath();
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  auto value = [&](const std::wstring& key) {
    wchar_t* text = nullptr;
    UINT length = 0;
    // Strings are grouped by language and code page, so a version block under another pair reads
    // as "(missing)".
    const std::wstring query = L"\\StringFileInfo\\040904e4\\" + key;
    if (!::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
      return std::wstring(L"(missing)");
    // The length counts the closing null: "plovix" gives 7 and keeps 6. The test for 0 stops the
    // unsigned subtraction from wrapping.
    return std::wstring(text, length > 0 ? length - 1 : 0);
  };
  EXPECT_EQ(value(L"FileVersion"), L"1.3.6+2024041801");
  EXPECT_EQ(value(L"ProductVersion"), L"1.3.6+2024041801");
  EXPECT_EQ(value(L"ProductName"), L"plovix");
  EXPECT_EQ(value(L"InternalName"), L"plovix");
  EXPECT_EQ(value(L"FileDescription"), L"plovix");
  EXPECT_EQ(value(L"OriginalFilename"), L"plovix.exe");

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Major goes in the high word and minor in the low word, so 1.3 is MAKELONG(3, 1), or
  // 0x00010003.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(3, 1));
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 6);
}

}  // namespace
