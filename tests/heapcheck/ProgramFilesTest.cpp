// Where the checker finds its helper program and puts its log, from the executable's path.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "heapcheck/ProgramFiles.h"

using namespace DidoVuvider;

namespace {

TEST(ProgramFiles, TheLogGoesBesideTheExecutableOrIntoTheStateFolder)
{
    struct TCase {
        const char* executable;
        bool writable;
        const char* stateFolder;
        const char* expected;
    };
    // A writable program folder wins even when a state folder is given. Otherwise only the
    // program's file name moves: /usr/bin/ruzev4 becomes ruzev4.didovuvider.log inside the state
    // folder.
    const TCase cases[] = {
        {"/work/app", true, "/home/u/.local/state/ruzev4", "/work/app.didovuvider.log"},
        {"/usr/bin/ruzev4", false, "/home/u/.local/state/ruzev4", "/home/u/.local/state/ruzev4/ruzev4.didovuvider.log"},
        {"/usr/bin/ruzev4", false, "", ""}, // no home: nowhere to go
        {"", true, "/s", ""}, // the executable's path unknown
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.executable + std::string(testCase.writable ? " writable" : " read-only"));
        EXPECT_EQ(LogFilePath(testCase.executable, testCase.writable, testCase.stateFolder), testCase.expected);
    }
}

// Sets or takes out an environment variable for as long as it lives.
class TVariable {
public:
    TVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied before the change, since setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* was = getenv(name))
            saved_ = was;
        // An empty string sets the variable to nothing, while nullopt removes it; the state folder
        // cases use both.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~TVariable()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    // Stays nullopt when the variable was not set, so that the destructor removes it instead of
    // leaving it empty.
    std::optional<std::string> saved_;
};

TEST(ProgramFiles, TheStateFolderFollowsXdgStateHomeOrTheHome)
{
    struct TCase {
        std::optional<std::string> stateHome, home;
        std::string expected;
    };
    // An unset, empty or relative XDG_STATE_HOME falls back to .local/state under the home; ruzev4
    // is appended either way.
    const TCase cases[] = {
        {"/var/state", "/home/u", "/var/state/ruzev4"}, {std::nullopt, "/home/u", "/home/u/.local/state/ruzev4"},
        {"", "/home/u", "/home/u/.local/state/ruzev4"},
        {"relative/state", "/home/u", "/home/u/.local/state/ruzev4"}, // only an absolute path counts
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.stateHome.value_or("(unset)"));
        // Both variables are put back at the end of each pass, so no case sees the values of the
        // one before.
        TVariable stateHome("XDG_STATE_HOME", testCase.stateHome);
        TVariable home("HOME", testCase.home);
        EXPECT_EQ(StateFolder(), testCase.expected);
    }
}

class ProgramFilesOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char nameTemplate[] = "/tmp/heapcheck_files_XXXXXX";
        scratch_ = mkdtemp(nameTemplate);
    }
    void TearDown() override { std::filesystem::remove_all(scratch_); }

    void MakeProgram(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its permissions change.
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::string scratch_;
};

TEST_F(ProgramFilesOnDisk, TheHelperIsFoundBesideTheExecutableFirstThenInLibexec)
{
    const std::string bin = scratch_ + "/bin/";
    // The folder must exist even while empty, because the path bin/../libexec can be resolved only
    // through a real bin.
    std::filesystem::create_directories(bin);
    EXPECT_EQ(HelperPath(bin), "");
    MakeProgram(scratch_ + "/libexec/ruzev4/didovuvider-ask");
    EXPECT_EQ(HelperPath(bin), bin + "../libexec/ruzev4/didovuvider-ask");
    // Both helpers exist from here on, so this shows the order of the search and not just what is
    // present.
    MakeProgram(bin + "didovuvider-ask");
    EXPECT_EQ(HelperPath(bin), bin + "didovuvider-ask");
}

TEST_F(ProgramFilesOnDisk, MissingFoldersAreMadeAndAFileInTheWayIsSaid)
{
    const std::string deep = scratch_ + "/home/.local/state/ruzev4";
    EXPECT_TRUE(MakeFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(MakeFolders(deep)); // already there
    std::ofstream(scratch_ + "/file") << "x";
    // First a file stands where a parent folder is needed, then at the very end of the path; an
    // existing path is not enough, it must be a folder.
    EXPECT_FALSE(MakeFolders(scratch_ + "/file/ruzev4"));
    EXPECT_FALSE(MakeFolders(scratch_ + "/file"));
}

} // namespace
