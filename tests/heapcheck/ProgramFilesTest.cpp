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
        const char* Executable;
        bool Writable;
        const char* StateFolder;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"/work/app", true, "/home/u/.local/state/ruzev4", "/work/app.didovuvider.log"},
        {"/usr/bin/ruzev4", false, "/home/u/.local/state/ruzev4", "/home/u/.local/state/ruzev4/ruzev4.didovuvider.log"},
        {"/usr/bin/ruzev4", false, "", ""}, // no home: nowhere to go
        {"", true, "/s", ""}, // the executable's path unknown
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Executable + std::string(Case.Writable ? " writable" : " read-only"));
        EXPECT_EQ(LogFilePath(Case.Executable, Case.Writable, Case.StateFolder), Case.Expected);
    }
}

// Sets or takes out an environment variable for as long as it lives.
class TVariable {
public:
    TVariable(const char* Name, std::optional<std::string> Value) : Name(Name)
    {
        if (const char* Was = getenv(Name))
            Saved = Was;
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~TVariable()
    {
        if (Saved)
            setenv(Name, Saved->c_str(), 1);
        else
            unsetenv(Name);
    }

private:
    const char* Name;
    std::optional<std::string> Saved;
};

TEST(ProgramFiles, TheStateFolderFollowsXdgStateHomeOrTheHome)
{
    struct TCase {
        std::optional<std::string> StateHome, Home;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"/var/state", "/home/u", "/var/state/ruzev4"}, {std::nullopt, "/home/u", "/home/u/.local/state/ruzev4"},
        {"", "/home/u", "/home/u/.local/state/ruzev4"},
        {"relative/state", "/home/u", "/home/u/.local/state/ruzev4"}, // only an absolute path counts
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.StateHome.value_or("(unset)"));
        TVariable StateHome("XDG_STATE_HOME", Case.StateHome);
        TVariable Home("HOME", Case.Home);
        EXPECT_EQ(StateFolder(), Case.Expected);
    }
}

class ProgramFilesOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/heapcheck_files_XXXXXX";
        Scratch = mkdtemp(Template);
    }
    void TearDown() override { std::filesystem::remove_all(Scratch); }

    void MakeProgram(const std::string& Path)
    {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path) << "#!/bin/sh\n";
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
    }

    std::string Scratch;
};

TEST_F(ProgramFilesOnDisk, TheHelperIsFoundBesideTheExecutableFirstThenInLibexec)
{
    const std::string Bin = Scratch + "/bin/";
    std::filesystem::create_directories(Bin);
    EXPECT_EQ(HelperPath(Bin), "");
    MakeProgram(Scratch + "/libexec/ruzev4/didovuvider-ask");
    EXPECT_EQ(HelperPath(Bin), Bin + "../libexec/ruzev4/didovuvider-ask");
    MakeProgram(Bin + "didovuvider-ask");
    EXPECT_EQ(HelperPath(Bin), Bin + "didovuvider-ask");
}

TEST_F(ProgramFilesOnDisk, MissingFoldersAreMadeAndAFileInTheWayIsSaid)
{
    const std::string Deep = Scratch + "/home/.local/state/ruzev4";
    EXPECT_TRUE(MakeFolders(Deep));
    EXPECT_TRUE(std::filesystem::is_directory(Deep));
    EXPECT_TRUE(MakeFolders(Deep)); // already there
    std::ofstream(Scratch + "/file") << "x";
    EXPECT_FALSE(MakeFolders(Scratch + "/file/ruzev4"));
    EXPECT_FALSE(MakeFolders(Scratch + "/file"));
}

} // namespace
