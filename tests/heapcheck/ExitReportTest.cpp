// The checker's start and its report at exit, watched from outside: each case runs a
// program under the checker with a pseudo-terminal as its standard input and no display,
// so the exit question goes to that terminal and the test types the answer.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Leaker = HEAPCHECK_LEAKER;
const std::string Misuse = HEAPCHECK_MISUSE;

struct TRun {
    int ExitCode = -1;
    std::string Output;
};

// The test's own environment without a display, with Changes made: a name set to a value,
// or taken out.
class TEnvironment {
public:
    explicit TEnvironment(const std::map<std::string, std::optional<std::string>>& Changes = {})
    {
        for (char** Entry = environ; *Entry != nullptr; ++Entry) {
            const std::string Name = std::string(*Entry).substr(0, std::string(*Entry).find('='));
            if (Name != "DISPLAY" && Name != "WAYLAND_DISPLAY" && Changes.count(Name) == 0)
                Texts.push_back(*Entry);
        }
        for (const auto& [Name, Value] : Changes)
            if (Value)
                Texts.push_back(Name + "=" + *Value);
    }
    char** Data()
    {
        Pointers.clear();
        for (std::string& Text : Texts)
            Pointers.push_back(Text.data());
        Pointers.push_back(nullptr);
        return Pointers.data();
    }

private:
    std::vector<std::string> Texts;
    std::vector<char*> Pointers;
};

// Collects everything the child writes until it has closed the terminal, then its status.
TRun Collect(pid_t Child, int Output, int Seconds = 20)
{
    TRun Run;
    char Buffer[4096];
    for (;;) {
        pollfd Wait = {Output, POLLIN, 0};
        if (poll(&Wait, 1, Seconds * 1000) <= 0) {
            kill(Child, SIGKILL);
            ADD_FAILURE() << "no end after " << Seconds << " s; so far:\n" << Run.Output;
            break;
        }
        const ssize_t Got = read(Output, Buffer, sizeof Buffer);
        if (Got <= 0)
            break;
        Run.Output.append(Buffer, static_cast<std::size_t>(Got));
    }
    close(Output);
    int Status = 0;
    waitpid(Child, &Status, 0);
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    return Run;
}

// Typed is waiting in the terminal before the program starts, as if typed ahead.
TRun RunOnTerminal(
    const std::string& Program, const char* Mode, const std::string& Typed, TEnvironment Environment = TEnvironment())
{
    int Terminal = -1;
    const pid_t Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
    if (Child == 0) {
        termios Settings;
        tcgetattr(STDIN_FILENO, &Settings);
        Settings.c_oflag &= ~OPOST; // the program's bytes exactly as written
        tcsetattr(STDIN_FILENO, TCSANOW, &Settings);
        char* Arguments[] = {const_cast<char*>(Program.c_str()), const_cast<char*>(Mode), nullptr};
        execve(Program.c_str(), Arguments, Environment.Data());
        _exit(127);
    }
    EXPECT_GT(Child, 0);
    EXPECT_EQ(write(Terminal, Typed.data(), Typed.size()), static_cast<ssize_t>(Typed.size()));
    return Collect(Child, Terminal);
}

TRun RunWithoutTerminal(const std::string& Program, const char* Mode, TEnvironment Environment = TEnvironment())
{
    int Pipe[2];
    EXPECT_EQ(pipe(Pipe), 0);
    const pid_t Child = fork();
    if (Child == 0) {
        const int Nothing = open("/dev/null", O_RDONLY);
        dup2(Nothing, STDIN_FILENO);
        dup2(Pipe[1], STDOUT_FILENO);
        dup2(Pipe[1], STDERR_FILENO);
        char* Arguments[] = {const_cast<char*>(Program.c_str()), const_cast<char*>(Mode), nullptr};
        execve(Program.c_str(), Arguments, Environment.Data());
        _exit(127);
    }
    close(Pipe[1]);
    return Collect(Child, Pipe[0]);
}

std::string LogOf(const std::string& Program) { return Program + ".didovuvider.log"; }

bool Exists(const std::string& Path) { return std::filesystem::exists(Path); }

std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

void WriteFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
        Lines.push_back(Text.substr(Start, End - Start));
    EXPECT_EQ(Start, Text.size()) << "the last line must end in CR LF too";
    return Lines;
}

// "blockN=0x..." lines of the program's output.
std::map<int, std::uintptr_t> BlockAddresses(const std::string& Output)
{
    std::map<int, std::uintptr_t> Blocks;
    std::istringstream Lines(Output);
    for (std::string Line; std::getline(Lines, Line);) {
        int Number = 0;
        unsigned long long Address = 0;
        if (std::sscanf(Line.c_str(), "block%d=0x%llx", &Number, &Address) == 2)
            Blocks[Number] = Address;
    }
    return Blocks;
}

std::string Hex8(std::uintptr_t Address)
{
    char Text[9];
    std::snprintf(Text, sizeof Text, "%08llX", static_cast<unsigned long long>(Address & 0xFFFFFFFFu));
    return Text;
}

std::string Hex16(std::uintptr_t Address)
{
    char Text[17];
    std::snprintf(Text, sizeof Text, "%016llX", static_cast<unsigned long long>(Address));
    return Text;
}

const std::string Rule(77, '-');
const std::string Question1 = "個のヒープ領域が未開放です。\r\n";
const std::string Question2 = "詳細を出力しますか？";

class ExitReport : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(LogOf(Leaker)); }
    void TearDown() override { std::filesystem::remove_all(LogOf(Leaker)); }
};

TEST_F(ExitReport, ACleanRunAsksNothingAndWritesNoLog)
{
    const TRun Run = RunOnTerminal(Leaker, "clean", "y\n");
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output.find(Question2), std::string::npos) << Run.Output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

TEST_F(ExitReport, YesDumpsTheBlocksLeftOldestFirst)
{
    const TRun Run = RunOnTerminal(Leaker, "dump", "y\n");
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_NE(Run.Output.find("DidoVuvider\r\n5" + Question1 + Question2), std::string::npos) << Run.Output;
    const std::map<int, std::uintptr_t> Block = BlockAddresses(Run.Output);
    ASSERT_EQ(Block.size(), 5u) << Run.Output;

    const std::vector<std::string> Expected = {Rule, " ADDRESS | 未解放領域1(size:20)", Rule,
        Hex8(Block.at(1)) + " | 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50 | ABCDEFGHIJKLMNOP",
        Hex8(Block.at(1) + 16) + " | 51 52 53 54            -                        | QRST            ", Rule, Rule,
        " ADDRESS | 未解放領域2(size:16)", Rule,
        Hex8(Block.at(2)) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef", Rule, Rule,
        " ADDRESS | 未解放領域3(size:17)", Rule,
        Hex8(Block.at(3)) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef",
        Hex8(Block.at(3) + 16) + " | 67                     -                        | g               ", Rule, Rule,
        " ADDRESS | 未解放領域4(size:8)", Rule,
        Hex8(Block.at(4)) + " | 00 0D 0A 19 1A 7F 80 FF-                        | ????\x1A\x7F\x80\xFF        ", Rule,
        Rule, " ADDRESS | 未解放領域5(推定クラス名:LeakedShape)(size:16)", Rule, "(the object's bytes)", Rule};
    std::vector<std::string> Lines = SplitLines(ReadFile(LogOf(Leaker)));
    ASSERT_EQ(Lines.size(), Expected.size());
    EXPECT_EQ(Lines[Expected.size() - 2].substr(0, 11), Hex8(Block.at(5)) + " | ");
    Lines[Expected.size() - 2] = "(the object's bytes)";
    EXPECT_EQ(Lines, Expected);
    for (const std::string& Line : Expected)
        if (Line.find(" | ") == 8 && Line[0] != ' ') { // a data line
            EXPECT_EQ(Line.size(), 77u) << Line;
            EXPECT_EQ(Line.substr(34, 1) + Line.substr(59, 1), "-|") << Line;
        }
}

TEST_F(ExitReport, WithGuessClassNamesOffNoTitleCarriesAGuess)
{
    const TRun Run = RunOnTerminal(Leaker, "noguess", "y\n");
    const std::string Log = ReadFile(LogOf(Leaker));
    EXPECT_NE(Log.find("\r\n ADDRESS | 未解放領域5(size:16)\r\n"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("推定クラス名"), std::string::npos);
}

TEST_F(ExitReport, WithDumpBlocksOffYesLeavesAnEmptyLog)
{
    WriteFile(LogOf(Leaker), "an older report");
    const TRun Run = RunOnTerminal(Leaker, "nodump", "y\n");
    EXPECT_NE(Run.Output.find("5" + Question1), std::string::npos) << Run.Output;
    ASSERT_TRUE(Exists(LogOf(Leaker)));
    EXPECT_EQ(ReadFile(LogOf(Leaker)), "");
}

TEST_F(ExitReport, NoLeavesAnOlderLogAsItWas)
{
    WriteFile(LogOf(Leaker), "an older report");
    const TRun Run = RunOnTerminal(Leaker, "dump", "n\n");
    EXPECT_NE(Run.Output.find(Question2), std::string::npos) << Run.Output;
    EXPECT_EQ(ReadFile(LogOf(Leaker)), "an older report");
}

TEST_F(ExitReport, WithoutADisplayOrATerminalTheAnswerIsNo)
{
    const TRun Run = RunWithoutTerminal(Leaker, "dump");
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output.find(Question2), std::string::npos) << Run.Output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

TEST_F(ExitReport, ALogThatCannotBeCreatedIsSaidSo)
{
    std::filesystem::create_directory(LogOf(Leaker));
    const TRun Run = RunOnTerminal(Leaker, "dump", "y\n");
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_NE(Run.Output.find(Leaker + "\r\nレポートオブジェクトの初期化に失敗しました\r\n" + LogOf(Leaker) + "\r\n"),
        std::string::npos)
        << Run.Output;
    EXPECT_TRUE(std::filesystem::is_directory(LogOf(Leaker)));
}

TEST(Misuse, AllocatingBeforeTheCheckerStartsEndsTheProgramWithExitCode1)
{
    std::filesystem::remove(LogOf(Misuse));
    const TRun Run = RunOnTerminal(Misuse, "", "y\n");
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_NE(Run.Output.find(Misuse +
                  "\r\nDidoVuviderの使い方が間違っています。\r\n"
                  "プロジェクトソース(.dpr)の先頭でusesして下さい。\r\n"),
        std::string::npos)
        << Run.Output;
    EXPECT_EQ(Run.Output.find("main ran"), std::string::npos);
    EXPECT_EQ(Run.Output.find(Question2), std::string::npos) << "the exit check must do nothing";
    EXPECT_FALSE(Exists(LogOf(Misuse)));
}

// The dump of a 16-byte block holding "0123456789abcdef".
std::vector<std::string> DigitsBlock(int Number, std::uintptr_t Address)
{
    return {Rule, " ADDRESS | 未解放領域" + std::to_string(Number) + "(size:16)", Rule,
        Hex8(Address) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef", Rule};
}

std::vector<std::string> DamagedBlock(int Number, std::uintptr_t Address)
{
    return {Rule,
        " ADDRESS | 未解放領域" + std::to_string(Number) +
            "(ヒープ領域のガードが壊れています ADDRESS=" + Hex16(Address) + ")",
        Rule};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> Parts)
{
    std::vector<std::string> Lines;
    for (const std::vector<std::string>& Part : Parts)
        Lines.insert(Lines.end(), Part.begin(), Part.end());
    return Lines;
}

TEST_F(ExitReport, ADamagedBlockIsNamedAndTheBlocksBeyondItFollow)
{
    {
        SCOPED_TRACE("guards overwritten, links intact: every block is reached");
        const TRun Run = RunOnTerminal(Leaker, "damaged", "y\n");
        EXPECT_EQ(Run.ExitCode, 0);
        EXPECT_NE(Run.Output.find("4" + Question1), std::string::npos) << Run.Output;
        const std::map<int, std::uintptr_t> Block = BlockAddresses(Run.Output);
        ASSERT_EQ(Block.size(), 4u) << Run.Output;
        EXPECT_EQ(SplitLines(ReadFile(LogOf(Leaker))),
            Joined({DigitsBlock(1, Block.at(1)), DamagedBlock(2, Block.at(2)), DigitsBlock(3, Block.at(3)),
                DigitsBlock(4, Block.at(4))}));
    }
    {
        SCOPED_TRACE("the links around the third block overwritten too: it is counted, not reached");
        const TRun Run = RunOnTerminal(Leaker, "damaged_links", "y\n");
        EXPECT_EQ(Run.ExitCode, 0);
        EXPECT_NE(Run.Output.find("5" + Question1), std::string::npos) << Run.Output;
        const std::map<int, std::uintptr_t> Block = BlockAddresses(Run.Output);
        ASSERT_EQ(Block.size(), 5u) << Run.Output;
        EXPECT_EQ(SplitLines(ReadFile(LogOf(Leaker))),
            Joined({DigitsBlock(1, Block.at(1)), DamagedBlock(2, Block.at(2)),
                {"未解放領域3: リストのリンクが壊れているため出力できません"}, DamagedBlock(4, Block.at(4)),
                DigitsBlock(5, Block.at(5))}));
    }
}

TEST_F(ExitReport, InABackgroundProcessGroupTheTerminalIsNotAskedAndTheAnswerIsNo)
{
    TEnvironment Environment;
    int Terminal = -1;
    const pid_t Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
    if (Child == 0) {
        // The session leader keeps the terminal's foreground; the program runs in a
        // process group of its own beside it, as a shell's background job does.
        const pid_t Program = fork();
        if (Program == 0) {
            setpgid(0, 0);
            char* Arguments[] = {const_cast<char*>(Leaker.c_str()), const_cast<char*>("dump"), nullptr};
            execve(Leaker.c_str(), Arguments, Environment.Data());
            _exit(127);
        }
        setpgid(Program, Program);
        int Status = 0;
        waitpid(Program, &Status, WUNTRACED);
        _exit(WIFEXITED(Status) ? WEXITSTATUS(Status) : 100);
    }
    ASSERT_GT(Child, 0);
    EXPECT_EQ(write(Terminal, "y\n", 2), 2);
    const TRun Run = Collect(Child, Terminal, 10);
    EXPECT_EQ(Run.ExitCode, 0) << "100: stopped or killed";
    EXPECT_EQ(Run.Output.find(Question2), std::string::npos) << Run.Output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

// A folder of the test's own, removed with everything in it.
class TScratchFolder {
public:
    TScratchFolder()
    {
        char Template[] = "/tmp/heapcheck_XXXXXX";
        Path = mkdtemp(Template);
    }
    ~TScratchFolder() { std::filesystem::remove_all(Path); }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string Path;
};

std::string CopyOfLeaker(const std::string& Folder)
{
    std::filesystem::create_directories(Folder);
    const std::string Copy = Folder + "/heapcheck_leaker";
    std::filesystem::copy_file(Leaker, Copy);
    return Copy;
}

// A stand-in for didovuvider-ask: notes its arguments in Path + ".arguments", waits Wait
// seconds and answers with Answer (0 Yes, 1 No).
void WriteStandInHelper(const std::string& Path, int Answer, const std::string& Wait = "0")
{
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    WriteFile(Path,
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments\"\nsleep " + Wait + "\nexit " + std::to_string(Answer) +
            "\n");
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
}

TEnvironment WithADisplay() { return TEnvironment({{"DISPLAY", std::string(":stand-in")}}); }

TEST(HelperProgram, IsFoundBesideTheExecutableOrInTheInstalledLibexecFolder)
{
    struct TCase {
        const char* Name;
        std::optional<int> BesideAnswer, InstalledAnswer;
    };
    const TCase Cases[] = {
        {"installed only, answering Yes", std::nullopt, 0},
        {"installed only, answering No", std::nullopt, 1},
        {"beside, answering No, comes first", 1, 0},
        {"beside only, answering Yes", 0, std::nullopt},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScratchFolder Prefix;
        const std::string Program = CopyOfLeaker(Prefix.Path + "/bin");
        const std::string Beside = Prefix.Path + "/bin/didovuvider-ask";
        const std::string Installed = Prefix.Path + "/libexec/ruzev4/didovuvider-ask";
        if (Case.BesideAnswer)
            WriteStandInHelper(Beside, *Case.BesideAnswer);
        if (Case.InstalledAnswer)
            WriteStandInHelper(Installed, *Case.InstalledAnswer);
        const bool Yes = (Case.BesideAnswer ? *Case.BesideAnswer : *Case.InstalledAnswer) == 0;
        const std::string Asked = Case.BesideAnswer ? Beside : Installed;

        const TRun Run = RunWithoutTerminal(Program, "dump", WithADisplay());
        EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
        EXPECT_EQ(ReadFile(Asked + ".arguments"), "--yes-no\nDidoVuvider\n5" + Question1 + Question2 + "\n");
        EXPECT_FALSE(Exists((Asked == Beside ? Installed : Beside) + ".arguments"));
        EXPECT_EQ(Exists(LogOf(Program)), Yes);
        if (Yes) {
            EXPECT_NE(ReadFile(LogOf(Program)).find("未解放領域5"), std::string::npos);
        }
    }
}

// The report is left with the checker's blocks still in use by a thread that keeps
// releasing them while the user is asked and after the report; each run must end as
// the program asked, never in the C library's heap check.
TEST(ExitWithThreads, AThreadStillReleasingBlocksDuringAndAfterTheReportDoesNoHarm)
{
    TScratchFolder Folder;
    const std::string Program = CopyOfLeaker(Folder.Path);
    WriteStandInHelper(Folder.Path + "/didovuvider-ask", 1, "0.01");
    int Failed = 0;
    std::string FirstFailure;
    for (int Run = 0; Run < 60; ++Run) {
        const TRun Result = RunWithoutTerminal(Program, "thread", WithADisplay());
        if (Result.ExitCode != 0 && Failed++ == 0)
            FirstFailure = "exit code " + std::to_string(Result.ExitCode) + ": " + Result.Output;
    }
    EXPECT_EQ(Failed, 0) << FirstFailure;
}

// Keeps a folder from taking new files for as long as it lives: by its mode, or for root,
// whom modes do not stop, by the immutable attribute.
class TUnwritableFolder {
public:
    explicit TUnwritableFolder(std::string Folder) : Folder(std::move(Folder))
    {
        if (geteuid() != 0)
            chmod(this->Folder.c_str(), 0555);
        else
            Run("chattr +i");
    }
    ~TUnwritableFolder()
    {
        if (geteuid() != 0)
            chmod(Folder.c_str(), 0755);
        else
            Run("chattr -i");
    }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;
    bool Works() const { return access(Folder.c_str(), W_OK) != 0; }

private:
    void Run(const std::string& Command) const
    {
        [[maybe_unused]] const int Status = std::system((Command + " '" + Folder + "' 2>/dev/null").c_str());
    }
    std::string Folder;
};

TEST(LogFile, AnExecutableInAFolderThatTakesNoFilesLogsIntoTheStateFolder)
{
    TScratchFolder Scratch;
    const std::string Program = CopyOfLeaker(Scratch.Path + "/bin");
    WriteFile(Scratch.Path + "/a-file", "");
    struct TCase {
        const char* Name;
        std::optional<std::string> StateHome;
        std::string Log; // where the log goes, under the scratch folder
        bool Created;
    };
    const TCase Cases[] = {
        {"XDG_STATE_HOME", Scratch.Path + "/state", "/state/ruzev4/heapcheck_leaker.didovuvider.log", true},
        {"HOME", std::nullopt, "/home/.local/state/ruzev4/heapcheck_leaker.didovuvider.log", true},
        {"a file in the way", Scratch.Path + "/a-file", "/a-file/ruzev4/heapcheck_leaker.didovuvider.log", false},
    };
    TUnwritableFolder ReadOnly(Scratch.Path + "/bin");
    if (!ReadOnly.Works())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Log = Scratch.Path + Case.Log;
        const TRun Run = RunOnTerminal(Program, "dump", "y\n",
            TEnvironment({{"XDG_STATE_HOME", Case.StateHome}, {"HOME", Scratch.Path + "/home"}}));
        EXPECT_EQ(Run.ExitCode, 0);
        EXPECT_FALSE(Exists(LogOf(Program)));
        if (Case.Created) {
            EXPECT_NE(ReadFile(Log).find(" ADDRESS | 未解放領域5"), std::string::npos) << Run.Output;
        } else {
            EXPECT_NE(Run.Output.find(Program + "\r\nレポートオブジェクトの初期化に失敗しました\r\n" + Log + "\r\n"),
                std::string::npos)
                << Run.Output;
        }
    }
}

} // namespace
