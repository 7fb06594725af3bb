// Memory on Windows: VirtualAlloc, with large pages when the account may lock memory.
#include "platform/memory.h"

#include <cstring>

#include <windows.h>

namespace tarvin::platform {

namespace {

// The large-page size, 0 when this Windows has none (the service is looked up by name, as older
// versions lack it).
size_t largePageMinimum() {
  using LargePageMinimumFunction = SIZE_T(WINAPI*)();
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (!kernel) return 0;
  const auto function = reinterpret_cast<LargePageMinimumFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetLargePageMinimum")));
  return function ? function() : 0;
}

// Enables "SeLockMemoryPrivilege" on the process token; true only when the token holds the
// privilege (an administrator grants it with the "Lock pages in memory" policy).
bool enableLockMemoryPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges{};
  bool enabled = LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege",
                                       &privileges.Privileges[0].Luid) != 0;
  if (enabled) {
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The call succeeds also when the token lacks the privilege; the last error tells.
    enabled = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != 0 &&
              GetLastError() == ERROR_SUCCESS;
  }
  CloseHandle(token);
  return enabled;
}

PageBlock largePages(size_t bytes) {
  PageBlock block;
  const size_t pageBytes = largePageMinimum();
  if (pageBytes == 0 || bytes < pageBytes || !enableLockMemoryPrivilege()) return block;
  const size_t rounded = (bytes + pageBytes - 1) / pageBytes * pageBytes;
  if (rounded < bytes) return block;
  void* p = VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                         PAGE_READWRITE);
  if (p) block = {p, bytes, p, rounded};
  return block;
}

}  // namespace

PageBlock allocatePages(size_t bytes) {
  PageBlock block;
  if (bytes == 0) return block;
  // Large pages cut address-translation misses on a big table; without the privilege, or when
  // the system has no free large pages left, ordinary pages do.
  if (bytes >= (size_t{2} << 20)) block = largePages(bytes);
  if (block.base) return block;
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p) block = {p, bytes, p, bytes};
  return block;
}

void releasePages(PageBlock& block) {
  if (block.mapping) VirtualFree(block.mapping, 0, MEM_RELEASE);
  block = {};
}

uint64_t physicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

void adviseLargePages(void*, size_t) {
  // Large pages need the right to lock memory and are taken only at allocation; the program's
  // own data keeps its ordinary pages.
}

bool bringInPages(void*, size_t) {
  // Large pages are resident from the start; ordinary ones come in as the search writes them.
  return false;
}

}  // namespace tarvin::platform
