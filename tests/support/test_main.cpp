// The engine keeps its state in globals and has no way back to "never started", so each test gets a new process.
// CTest asks for one test at a time; when a test program is run by hand, this forks once per test.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool MatchesAny(const std::string& patterns, const std::string& name) {
    std::istringstream list(patterns);
    for (std::string pattern; std::getline(list, pattern, ':');) {
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    }
    return false;
}

std::vector<std::string> SelectedTests() {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::vector<std::string> names;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (MatchesAny(GTEST_FLAG_GET(filter), name)) names.push_back(name);
        }
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> names = SelectedTests();
    if (GTEST_FLAG_GET(list_tests) || names.size() <= 1) return RUN_ALL_TESTS();

    size_t failures = 0;
    for (const std::string& name : names) {
        std::fflush(stdout);
        if (fork() == 0) {
            GTEST_FLAG_SET(filter, name);
            return RUN_ALL_TESTS();
        }
        int status = 0;
        wait(&status);
        if (status != 0) std::printf("FAILED: %s\n", name.c_str());
        failures += status != 0;
    }
    std::printf("%zu passed, %zu failed\n", names.size() - failures, failures);
    return failures != 0;
}
