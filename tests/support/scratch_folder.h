// A fresh folder of its own under the system's temporary folder for a test's files, removed with
// everything in it at the end. Names inside it are UTF-8 text on every system.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tarvin::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // A folder that already exists may be another test's: draw again until a new one is made.
    std::random_device seed;
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("tarvin-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of a name inside the folder, as UTF-8 text.
  std::string file(const std::string& name) const {
    const std::u8string text = (path_ / std::filesystem::path(asUtf8(name))).u8string();
    return std::string(text.begin(), text.end());
  }
  const std::filesystem::path& path() const { return path_; }

  // Writes or reads a whole file by a UTF-8 name.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / std::filesystem::path(asUtf8(name)), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / std::filesystem::path(asUtf8(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static std::u8string asUtf8(const std::string& text) { return {text.begin(), text.end()}; }
  std::filesystem::path path_;
};

}  // namespace tarvin::testing
