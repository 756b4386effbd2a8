// Replays the Jet fuzz corpus (files cut at and inside page boundaries)
// through the fuzz entry point in the normal test run: every file ends in a
// title, a conversion or a report of damage, never a crash or a hang.
#include "../../fuzz/jet_reader_fuzz.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(JetFuzzCorpus, EveryFileEndsInAReport) {
    const std::filesystem::path corpus =
        std::filesystem::path(GV_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "jet-corpus";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s\n", f.filename().c_str()); // names it should it abort
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << f.filename();
    }
}
