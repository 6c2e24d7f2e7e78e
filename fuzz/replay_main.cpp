// Replays a fuzz target's corpus as an ordinary test: every file of the
// corpus directory goes through the target once.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path dir(argv[i]);
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream f(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  // An empty input always runs, so a target without a corpus is still exercised.
  // (libFuzzer hands over a valid pointer even for no bytes, so do the same.)
  static const std::uint8_t none[1] = {0};
  LLVMFuzzerTestOneInput(none, 0);
  std::printf("replayed %d inputs\n", count + 1);
  return 0;
}
