// File calls on Windows: replacing moves, hard links, flushes and wide-character names.
#include "platform/files.h"

#include <io.h>
#include <windows.h>

#include "platform/wide_text_windows.h"

namespace tarvin::platform {

namespace {

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
  // The narrow fopen reads paths in the ANSI code page; the wide one takes any name.
  return _wfopen(wideText(path).c_str(), wideText(mode).c_str());
}

bool syncFile(std::FILE* file) {
  if (!file || std::fflush(file) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(file));
  return handle != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

bool replaceFile(const std::string& from, const std::string& to) {
  // rename() refuses an existing target on Windows; MoveFileEx replaces it in one step and, with
  // write-through, returns only once the move is on the disk.
  return MoveFileExW(wideText(from).c_str(), wideText(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool linkFile(const std::string& from, const std::string& to) {
  return CreateHardLinkW(wideText(to).c_str(), wideText(from).c_str(), nullptr) != 0;
}

bool removeFile(const std::string& path) {
  return DeleteFileW(wideText(path).c_str()) != 0 || isMissing(GetLastError());
}

std::optional<bool> pathExists(const std::string& path) {
  if (GetFileAttributesW(wideText(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  if (isMissing(GetLastError())) return false;
  return std::nullopt;
}

void syncFolderOf(const std::string&) {}

bool makeFolder(const std::string& path) {
  const std::wstring wide = wideText(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  return CreateDirectoryW(wide.c_str(), nullptr) != 0;
}

bool appendToFile(const std::string& path, std::string_view bytes) {
  // Append-only access makes every write land at the end, also beside other writers.
  const HANDLE file = CreateFileW(wideText(path).c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) != 0 && ok;
}

}  // namespace tarvin::platform
