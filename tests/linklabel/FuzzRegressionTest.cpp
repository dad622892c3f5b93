#include "fuzz/LinkLabelMarkupRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vq {
namespace {

// Every input kept in the markup fuzzer's corpus, among them each one it ever failed on, must go
// through parsing, layout, painting and the mouse without an exception.
TEST(FuzzRegressionTest, CorpusInputsRunCleanly) {
    const std::filesystem::path Corpus = VQ_LINKLABEL_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(Corpus)) << Corpus;
    int Replayed = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Corpus)) {
        std::ifstream In(Entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> Data{std::istreambuf_iterator<char>(In),
                                             std::istreambuf_iterator<char>()};
        EXPECT_NO_THROW(fuzz::RunLinkLabelMarkup(Data.data(), Data.size()))
            << Entry.path().filename();
        ++Replayed;
    }
    EXPECT_GT(Replayed, 0);
}

} // namespace
} // namespace vq
