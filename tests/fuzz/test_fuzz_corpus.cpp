// Every fuzz target's seed corpus (fuzz/corpus/<target>/), the inputs that once found a
// fault among them, replayed through the target: what ./dev fuzz starts from keeps passing
// in every test run, built by the test build's compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(DIALBEE_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<std::string> target_names() {
    std::vector<std::string> out;
    for (auto& t : dbf::targets()) out.push_back(t.name);
    return out;
}

TEST(FuzzCorpus, EverySeedFolderHasItsTarget) {
    const auto names = target_names();
    const std::set<std::string> known(names.begin(), names.end());
    for (auto& d : fs::directory_iterator(kCorpus))
        EXPECT_TRUE(known.count(d.path().filename().string())) << d.path();
}

class Seeds : public testing::TestWithParam<std::string> {};

TEST_P(Seeds, EachPassesTheTarget) {
    dbf::Target run = nullptr;
    for (auto& t : dbf::targets())
        if (t.name == GetParam()) run = t.run;
    std::error_code ec;
    ASSERT_FALSE(fs::is_empty(kCorpus / GetParam(), ec) || ec) << "no seeds";
    for (auto& f : fs::directory_iterator(kCorpus / GetParam())) {
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string b = ss.str();
        // A fault aborts the run, naming the target's message and this input.
        dbf::note_input(f.path().string());
        run(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    dbf::note_input("");
}

INSTANTIATE_TEST_SUITE_P(FuzzCorpus, Seeds, testing::ValuesIn(target_names()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
