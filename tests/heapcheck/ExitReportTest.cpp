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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

std::vector<char*> EnvironmentWithoutDisplay()
{
    std::vector<char*> Kept;
    for (char** Entry = environ; *Entry != nullptr; ++Entry)
        if (std::strncmp(*Entry, "DISPLAY=", 8) != 0 && std::strncmp(*Entry, "WAYLAND_DISPLAY=", 16) != 0)
            Kept.push_back(*Entry);
    Kept.push_back(nullptr);
    return Kept;
}

// Collects everything the child writes until it has closed the terminal, then its status.
TRun Collect(pid_t Child, int Output)
{
    TRun Run;
    char Buffer[4096];
    for (;;) {
        pollfd Wait = {Output, POLLIN, 0};
        if (poll(&Wait, 1, 20000) <= 0) {
            kill(Child, SIGKILL);
            ADD_FAILURE() << "no end after 20 s; so far:\n" << Run.Output;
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
TRun RunOnTerminal(const std::string& Program, const char* Mode, const std::string& Typed)
{
    std::vector<char*> Environment = EnvironmentWithoutDisplay();
    int Terminal = -1;
    const pid_t Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
    if (Child == 0) {
        termios Settings;
        tcgetattr(STDIN_FILENO, &Settings);
        Settings.c_oflag &= ~OPOST; // the program's bytes exactly as written
        tcsetattr(STDIN_FILENO, TCSANOW, &Settings);
        char* Arguments[] = {const_cast<char*>(Program.c_str()), const_cast<char*>(Mode), nullptr};
        execve(Program.c_str(), Arguments, Environment.data());
        _exit(127);
    }
    EXPECT_GT(Child, 0);
    EXPECT_EQ(write(Terminal, Typed.data(), Typed.size()), static_cast<ssize_t>(Typed.size()));
    return Collect(Child, Terminal);
}

TRun RunWithoutTerminal(const std::string& Program, const char* Mode)
{
    std::vector<char*> Environment = EnvironmentWithoutDisplay();
    int Pipe[2];
    EXPECT_EQ(pipe(Pipe), 0);
    const pid_t Child = fork();
    if (Child == 0) {
        const int Nothing = open("/dev/null", O_RDONLY);
        dup2(Nothing, STDIN_FILENO);
        dup2(Pipe[1], STDOUT_FILENO);
        dup2(Pipe[1], STDERR_FILENO);
        char* Arguments[] = {const_cast<char*>(Program.c_str()), const_cast<char*>(Mode), nullptr};
        execve(Program.c_str(), Arguments, Environment.data());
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
    EXPECT_NE(Run.Output.find(Leaker + "\r\nレポートオブジェクトの初期化に失敗しました\r\n"), std::string::npos)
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

} // namespace
