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

// Both paths come from the build as macros. The log's path and the messages expected below are
// made from them.
const std::string Leaker = HEAPCHECK_LEAKER;
const std::string Misuse = HEAPCHECK_MISUSE;

// The exit code stays -1 until the child has been waited for. A child ended by a signal gets 128
// plus the signal's number, as a shell reports it.
struct TRun {
    int exitCode = -1;
    std::string output;
};

// The test's own environment without a display, in the C locale (whose texts are the
// checker's Japanese ones) unless the changes name the language, with changes made: a name set
// to a value, or taken out.
using TChanges = std::map<std::string, std::optional<std::string>>;

// Owns the strings of one environment and hands them out in the form execve takes. The inherited
// entries are filtered first and the changes appended after them, so no name appears twice through
// a change.
class TEnvironment {
public:
    explicit TEnvironment(TChanges changes = {})
    {
        changes.insert({{"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt},
            {"LANGUAGE", std::nullopt}}); // names already in changes keep their values
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
            // The display is dropped from the inherited entries only. A DISPLAY among the changes
            // is still added below, which is how a test gives the program one.
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && changes.count(name) == 0)
                texts_.push_back(*entry);
        }
        // A name without a value was already skipped above and is not added here, so it is missing
        // from the environment altogether.
        for (const auto& [name, value] : changes)
            if (value)
                texts_.push_back(name + "=" + *value);
    }
    // The pointers lead into this object's own strings and are built anew at each call. A copied
    // environment would otherwise still point into the one it was copied from. They hold as long
    // as the object lives.
    char** Data()
    {
        pointers_.clear();
        for (std::string& text : texts_)
            pointers_.push_back(text.data());
        // execve finds the end of the list by this null.
        pointers_.push_back(nullptr);
        return pointers_.data();
    }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Collects everything the child writes until it has closed the terminal, then its status.
TRun Collect(pid_t child, int output, int seconds = 20)
{
    TRun run;
    char buffer[4096];
    for (;;) {
        pollfd wait = {output, POLLIN, 0};
        // The time starts again with each piece of output, so it limits the silence and not the
        // whole run. A silent child is killed, as the wait below would otherwise never return.
        if (poll(&wait, 1, seconds * 1000) <= 0) {
            kill(child, SIGKILL);
            ADD_FAILURE() << "no end after " << seconds << " s; so far:\n" << run.output;
            break;
        }
        const ssize_t got = read(output, buffer, sizeof buffer);
        // A closed pipe gives 0 here, while a terminal whose other side is closed gives an error
        // on Linux; both mean that the child's output has ended.
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(output);
    int status = 0;
    waitpid(child, &status, 0);
    // For example, a child killed with signal 9 gives 137, which no test takes for a normal end.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// typed is waiting in the terminal before the program starts, as if typed ahead.
TRun RunOnTerminal(
    const std::string& program, const char* mode, const std::string& typed, TEnvironment environment = TEnvironment())
{
    int terminal = -1;
    // In the child the new terminal is standard input, output and error, and the controlling
    // terminal as well.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        termios settings;
        tcgetattr(STDIN_FILENO, &settings);
        // With output processing on, the terminal would put a CR before each LF, and the checker's
        // CR LF would arrive as CR CR LF.
        settings.c_oflag &= ~OPOST; // the program's bytes exactly as written
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
        execve(program.c_str(), arguments, environment.Data());
        // Reached only if the program could not be started. _exit leaves out the exit handlers and
        // buffered output that the child inherited from the test process.
        _exit(127);
    }
    EXPECT_GT(child, 0);
    // The terminal keeps the line until the program reads it. It may also echo the text into the
    // output, so tests search the output instead of comparing all of it.
    EXPECT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    return Collect(child, terminal);
}

TRun RunWithoutTerminal(const std::string& program, const char* mode, TEnvironment environment = TEnvironment())
{
    // Standard output and error share one pipe, so messages on either are collected in the order
    // they were written.
    int outputPipe[2];
    EXPECT_EQ(pipe(outputPipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(outputPipe[1], STDOUT_FILENO);
        dup2(outputPipe[1], STDERR_FILENO);
        char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
        execve(program.c_str(), arguments, environment.Data());
        _exit(127);
    }
    // The test's own copy of the writing end must go, or reading would never come to an end after
    // the child has finished.
    close(outputPipe[1]);
    return Collect(child, outputPipe[0]);
}

std::string LogOf(const std::string& program) { return program + ".didovuvider.log"; }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A file that cannot be opened reads as an empty text, so a test expecting an empty file has to
// check separately that it exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Only CR LF ends a line; a lone LF stays inside it and makes the comparison fail. "a\r\nb\r\n"
// gives "a" and "b" with start at 6, the text's size. An empty text gives no lines and passes.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line must end in CR LF too";
    return lines;
}

// "blockN=0x..." lines of the program's output.
std::map<int, std::uintptr_t> BlockAddresses(const std::string& output)
{
    std::map<int, std::uintptr_t> blocks;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        unsigned long long address = 0;
        // Both numbers must be read for a line to count, which skips the question and whatever
        // else the program or the terminal wrote.
        if (std::sscanf(line.c_str(), "block%d=0x%llx", &number, &address) == 2)
            blocks[number] = address;
    }
    return blocks;
}

// The low 32 bits, as the dump's first column shows them: 0x7F12ABCD1230 becomes ABCD1230. The
// mask also keeps the text to the eight digits that the buffer has room for.
std::string Hex8(std::uintptr_t address)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(address & 0xFFFFFFFFu));
    return text;
}

// All 64 bits with leading zeros, as the message about a damaged guard gives them: 0x7F12ABCD1230
// becomes 00007F12ABCD1230.
std::string Hex16(std::uintptr_t address)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(address));
    return text;
}

// As wide as a data line: 8 digits of address, 3 for the separator, 47 for sixteen bytes in hex, 3
// for the next separator and 16 characters.
const std::string Rule(77, '-');
// Follows the number of blocks directly, so tests put the count in front of it.
const std::string Question1 = "個のヒープ領域が未開放です。\r\n";
const std::string Question2 = "詳細を出力しますか？";

class ExitReport : public testing::Test {
protected:
    // remove_all also takes away a folder, which one of the tests puts in the log's place, and
    // does not mind if nothing is there.
    void SetUp() override { std::filesystem::remove_all(LogOf(Leaker)); }
    void TearDown() override { std::filesystem::remove_all(LogOf(Leaker)); }
};

TEST_F(ExitReport, ACleanRunAsksNothingAndWritesNoLog)
{
    // A Yes is waiting although no question is due: if one were asked after all, the log would
    // give it away.
    const TRun run = RunOnTerminal(Leaker, "clean", "y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find(Question2), std::string::npos) << run.output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

TEST_F(ExitReport, YesDumpsTheBlocksLeftOldestFirst)
{
    const TRun run = RunOnTerminal(Leaker, "dump", "y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("DidoVuvider\r\n5" + Question1 + Question2), std::string::npos) << run.output;
    // Addresses differ from run to run, so the program prints them and the expected report is
    // built from what it printed.
    const std::map<int, std::uintptr_t> block = BlockAddresses(run.output);
    ASSERT_EQ(block.size(), 5u) << run.output;

    // Sizes 20 and 17 need a second row, whose address is 16 higher and whose missing bytes are
    // filled with blanks to keep the columns. In the fourth block the bytes 00, 0D, 0A and 19
    // appear as question marks, while 1A, 7F, 80 and FF go through as they are.
    const std::vector<std::string> expected = {Rule, " ADDRESS | 未解放領域1(size:20)", Rule,
        Hex8(block.at(1)) + " | 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50 | ABCDEFGHIJKLMNOP",
        Hex8(block.at(1) + 16) + " | 51 52 53 54            -                        | QRST            ", Rule, Rule,
        " ADDRESS | 未解放領域2(size:16)", Rule,
        Hex8(block.at(2)) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef", Rule, Rule,
        " ADDRESS | 未解放領域3(size:17)", Rule,
        Hex8(block.at(3)) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef",
        Hex8(block.at(3) + 16) + " | 67                     -                        | g               ", Rule, Rule,
        " ADDRESS | 未解放領域4(size:8)", Rule,
        Hex8(block.at(4)) + " | 00 0D 0A 19 1A 7F 80 FF-                        | ????\x1A\x7F\x80\xFF        ", Rule,
        Rule, " ADDRESS | 未解放領域5(推定クラス名:LeakedShape)(size:16)", Rule, "(the object's bytes)", Rule};
    std::vector<std::string> lines = SplitLines(ReadFile(LogOf(Leaker)));
    // Must hold before the lines are indexed from the end; a missing or short log would put the
    // index out of range.
    ASSERT_EQ(lines.size(), expected.size());
    // The object starts with a pointer to its virtual table, whose value changes with where the
    // program is loaded. Only the row's address is compared, then the row is replaced by the text
    // in the expected list.
    EXPECT_EQ(lines[expected.size() - 2].substr(0, 11), Hex8(block.at(5)) + " | ");
    lines[expected.size() - 2] = "(the object's bytes)";
    EXPECT_EQ(lines, expected);
    // The title lines also have the separator at position 8, but start with a blank, which keeps
    // them out of this check.
    for (const std::string& line : expected)
        if (line.find(" | ") == 8 && line[0] != ' ') { // a data line
            EXPECT_EQ(line.size(), 77u) << line;
            // The bytes start at column 11. Eight of them take 23 columns, which puts the dash at
            // 34; sixteen take 47, which puts the second bar at 59 after a blank.
            EXPECT_EQ(line.substr(34, 1) + line.substr(59, 1), "-|") << line;
        }
}

TEST_F(ExitReport, WithGuessClassNamesOffNoTitleCarriesAGuess)
{
    const TRun run = RunOnTerminal(Leaker, "noguess", "y\n");
    const std::string log = ReadFile(LogOf(Leaker));
    // The line ends on both sides make this the whole title, with nothing between the number and
    // the size.
    EXPECT_NE(log.find("\r\n ADDRESS | 未解放領域5(size:16)\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("推定クラス名"), std::string::npos);
}

TEST_F(ExitReport, WithDumpBlocksOffYesLeavesAnEmptyLog)
{
    // The older text shows that Yes empties the log even when no block is written to it.
    WriteFile(LogOf(Leaker), "an older report");
    const TRun run = RunOnTerminal(Leaker, "nodump", "y\n");
    EXPECT_NE(run.output.find("5" + Question1), std::string::npos) << run.output;
    // Checked first, because a missing log would also read as an empty text.
    ASSERT_TRUE(Exists(LogOf(Leaker)));
    EXPECT_EQ(ReadFile(LogOf(Leaker)), "");
}

TEST_F(ExitReport, NoLeavesAnOlderLogAsItWas)
{
    WriteFile(LogOf(Leaker), "an older report");
    const TRun run = RunOnTerminal(Leaker, "dump", "n\n");
    // Shows that the question was really asked, so that the log was spared by the answer and not
    // by a run that ended early.
    EXPECT_NE(run.output.find(Question2), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(LogOf(Leaker)), "an older report");
}

TEST_F(ExitReport, WithoutADisplayOrATerminalTheAnswerIsNo)
{
    const TRun run = RunWithoutTerminal(Leaker, "dump");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find(Question2), std::string::npos) << run.output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

TEST_F(ExitReport, ALogThatCannotBeCreatedIsSaidSo)
{
    // A folder under the log's name makes opening the file fail for every user, root included.
    std::filesystem::create_directory(LogOf(Leaker));
    const TRun run = RunOnTerminal(Leaker, "dump", "y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find(Leaker + "\r\nレポートオブジェクトの初期化に失敗しました\r\n" + LogOf(Leaker) + "\r\n"),
        std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(LogOf(Leaker)));
}

TEST(Misuse, AllocatingBeforeTheCheckerStartsEndsTheProgramWithExitCode1)
{
    std::filesystem::remove(LogOf(Misuse));
    const TRun run = RunOnTerminal(Misuse, "", "y\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(Misuse +
                  "\r\nDidoVuviderの使い方が間違っています。\r\n"
                  "プロジェクトソース(.dpr)の先頭でusesして下さい。\r\n"),
        std::string::npos)
        << run.output;
    // The program has to end before its main function starts.
    EXPECT_EQ(run.output.find("main ran"), std::string::npos);
    EXPECT_EQ(run.output.find(Question2), std::string::npos) << "the exit check must do nothing";
    EXPECT_FALSE(Exists(LogOf(Misuse)));
}

// The checker speaks the user's language, Japanese under the C locale; its report, question and
// errors are English for a user of another language.
TEST_F(ExitReport, InEnglishTheQuestionTheReportAndTheErrorsAreEnglish)
{
    // LANG is named here, so the default for it is not put in. Each run gets its own copy of this
    // environment.
    const TEnvironment english(TChanges{{"LANG", "en_US.UTF-8"}});
    const TRun run = RunOnTerminal(Leaker, "dump", "y\n", english);
    EXPECT_NE(run.output.find("DidoVuvider\r\n5 heap blocks are still allocated.\r\nWrite their details to the log?"),
        std::string::npos)
        << run.output;
    const std::string log = ReadFile(LogOf(Leaker));
    EXPECT_NE(log.find("\r\n ADDRESS | Unreleased block 1(size:20)\r\n"), std::string::npos) << log;
    EXPECT_NE(
        log.find("\r\n ADDRESS | Unreleased block 5 (class guessed: LeakedShape)(size:16)\r\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("未解放領域"), std::string::npos) << log;

    // The log of the first run has to go before a folder can take its name.
    std::filesystem::remove(LogOf(Leaker));
    std::filesystem::create_directory(LogOf(Leaker));
    const TRun noLog = RunOnTerminal(Leaker, "dump", "y\n", english);
    EXPECT_NE(noLog.output.find(Leaker + "\r\nThe report object could not be set up\r\n" + LogOf(Leaker) + "\r\n"),
        std::string::npos)
        << noLog.output;

    const TRun misuse = RunOnTerminal(Misuse, "", "y\n", english);
    EXPECT_EQ(misuse.exitCode, 1);
    EXPECT_NE(misuse.output.find(Misuse +
                  "\r\nDidoVuvider is used the wrong way.\r\n"
                  "Name it first in the uses clause of the project source (.dpr).\r\n"),
        std::string::npos)
        << misuse.output;
}

TEST_F(ExitReport, TheQuestionIsJapaneseUnderTheCLocaleAndForJapaneseUsers)
{
    // LC_ALL wins over LANG, so the third case is the C locale in spite of its English LANG.
    // LANGUAGE counts for nothing under the C locale, and otherwise its first entry decides, which
    // is ja in the last case.
    for (const TChanges& changes :
        {TChanges{{"LANG", "C"}}, TChanges{{"LANG", "ja_JP.UTF-8"}}, TChanges{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}},
            TChanges{{"LANG", "C"}, {"LANGUAGE", "en"}}, TChanges{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}}) {
        // The dump is off and the answer No, as only the question's language matters here.
        const TRun run = RunOnTerminal(Leaker, "nodump", "n\n", TEnvironment(changes));
        EXPECT_NE(run.output.find("DidoVuvider\r\n5" + Question1 + Question2), std::string::npos)
            << changes.begin()->second.value_or("") << ": " << run.output;
    }
}

// The dump of a 16-byte block holding "0123456789abcdef".
std::vector<std::string> DigitsBlock(int number, std::uintptr_t address)
{
    // Sixteen bytes fill exactly one row, so every such block gives five lines.
    return {Rule, " ADDRESS | 未解放領域" + std::to_string(number) + "(size:16)", Rule,
        Hex8(address) + " | 30 31 32 33 34 35 36 37-38 39 61 62 63 64 65 66 | 0123456789abcdef", Rule};
}

std::vector<std::string> DamagedBlock(int number, std::uintptr_t address)
{
    // With both guards gone no size is given and no bytes are dumped. The title carries the full
    // address instead of the low half that data rows show.
    return {Rule,
        " ADDRESS | 未解放領域" + std::to_string(number) +
            "(ヒープ領域のガードが壊れています ADDRESS=" + Hex16(address) + ")",
        Rule};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

TEST_F(ExitReport, ADamagedBlockIsNamedAndTheBlocksBeyondItFollow)
{
    {
        SCOPED_TRACE("guards overwritten, links intact: every block is reached");
        const TRun run = RunOnTerminal(Leaker, "damaged", "y\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("4" + Question1), std::string::npos) << run.output;
        const std::map<int, std::uintptr_t> block = BlockAddresses(run.output);
        ASSERT_EQ(block.size(), 4u) << run.output;
        // The whole log is compared, so a block written twice, left out or out of order fails as
        // well.
        EXPECT_EQ(SplitLines(ReadFile(LogOf(Leaker))),
            Joined({DigitsBlock(1, block.at(1)), DamagedBlock(2, block.at(2)), DigitsBlock(3, block.at(3)),
                DigitsBlock(4, block.at(4))}));
    }
    {
        SCOPED_TRACE("the links around the third block overwritten too: it is counted, not reached");
        const TRun run = RunOnTerminal(Leaker, "damaged_links", "y\n");
        EXPECT_EQ(run.exitCode, 0);
        // The number in the question includes the block that cannot be reached, so it can be
        // higher than the number of blocks dumped.
        EXPECT_NE(run.output.find("5" + Question1), std::string::npos) << run.output;
        const std::map<int, std::uintptr_t> block = BlockAddresses(run.output);
        ASSERT_EQ(block.size(), 5u) << run.output;
        // The third block leaves one line without rules around it. The fourth and fifth lie beyond
        // the break, where a walk from the oldest block alone would not get, and still keep their
        // numbers.
        EXPECT_EQ(SplitLines(ReadFile(LogOf(Leaker))),
            Joined({DigitsBlock(1, block.at(1)), DamagedBlock(2, block.at(2)),
                {"未解放領域3: リストのリンクが壊れているため出力できません"}, DamagedBlock(4, block.at(4)),
                DigitsBlock(5, block.at(5))}));
    }
}

TEST_F(ExitReport, InABackgroundProcessGroupTheTerminalIsNotAskedAndTheAnswerIsNo)
{
    TEnvironment environment;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        // The session leader keeps the terminal's foreground; the program runs in a
        // process group of its own beside it, as a shell's background job does.
        const pid_t program = fork();
        // A grandchild of the test: it shares the session and the terminal, but not the
        // foreground.
        if (program == 0) {
            // Set here and by the parent as well, so the group is in place whichever of the two
            // runs first, and in any case before the program starts.
            setpgid(0, 0);
            char* arguments[] = {const_cast<char*>(Leaker.c_str()), const_cast<char*>("dump"), nullptr};
            execve(Leaker.c_str(), arguments, environment.Data());
            _exit(127);
        }
        setpgid(program, program);
        int status = 0;
        // A background process that reads from its terminal is normally stopped, not ended.
        // WUNTRACED makes the wait return for that too, and the exit code becomes 100 instead of a
        // hang.
        waitpid(program, &status, WUNTRACED);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
    }
    ASSERT_GT(child, 0);
    // The Yes is there to be read: a program that took it from the terminal would leave a log.
    EXPECT_EQ(write(terminal, "y\n", 2), 2);
    const TRun run = Collect(child, terminal, 10);
    EXPECT_EQ(run.exitCode, 0) << "100: stopped or killed";
    EXPECT_EQ(run.output.find(Question2), std::string::npos) << run.output;
    EXPECT_FALSE(Exists(LogOf(Leaker)));
}

// A folder of the test's own, removed with everything in it.
class TScratchFolder {
public:
    TScratchFolder()
    {
        // mkdtemp writes the name it chose over the X's, so this has to be an array of its own and
        // not a literal.
        char nameTemplate[] = "/tmp/heapcheck_XXXXXX";
        path = mkdtemp(nameTemplate);
    }
    ~TScratchFolder() { std::filesystem::remove_all(path); }
    // Two owners of one path would remove the folder while the other still uses it.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string path;
};

// The log and the helper are looked for relative to the executable, so a copy in a scratch folder
// keeps them apart from those of the real program. The copy keeps the permissions and can be run.
std::string CopyOfLeaker(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string copy = folder + "/heapcheck_leaker";
    std::filesystem::copy_file(Leaker, copy);
    return copy;
}

// A stand-in for didovuvider-ask: notes its arguments in path + ".arguments", waits wait
// seconds and answers with answer (0 Yes, 1 No).
void WriteStandInHelper(const std::string& path, int answer, const std::string& wait = "0")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // One argument to a line, in a file named after the script itself, so each of two helpers
    // leaves its own trace. wait is put in as text, which allows parts of a second.
    WriteFile(path,
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments\"\nsleep " + wait + "\nexit " + std::to_string(answer) +
            "\n");
    // Without the right to execute it the script could not be started as a helper.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// No display of this name has to exist: the script that stands in for the helper never opens one.
TEnvironment WithADisplay() { return TEnvironment({{"DISPLAY", std::string(":stand-in")}}); }

TEST(HelperProgram, IsFoundBesideTheExecutableOrInTheInstalledLibexecFolder)
{
    struct TCase {
        const char* name;
        std::optional<int> besideAnswer, installedAnswer;
    };
    // Where both helpers exist they answer differently, so asking the wrong one also shows in
    // whether a log is written. Each case has at least one answer.
    const TCase cases[] = {
        {"installed only, answering Yes", std::nullopt, 0},
        {"installed only, answering No", std::nullopt, 1},
        {"beside, answering No, comes first", 1, 0},
        {"beside only, answering Yes", 0, std::nullopt},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TScratchFolder prefix;
        const std::string program = CopyOfLeaker(prefix.path + "/bin");
        const std::string beside = prefix.path + "/bin/didovuvider-ask";
        const std::string installed = prefix.path + "/libexec/ruzev4/didovuvider-ask";
        if (testCase.besideAnswer)
            WriteStandInHelper(beside, *testCase.besideAnswer);
        if (testCase.installedAnswer)
            WriteStandInHelper(installed, *testCase.installedAnswer);
        // As an exit code 0 is Yes, so only a 0 from the helper that is asked should lead to a
        // log.
        const bool yes = (testCase.besideAnswer ? *testCase.besideAnswer : *testCase.installedAnswer) == 0;
        const std::string asked = testCase.besideAnswer ? beside : installed;

        // There is no terminal to fall back on, so a Yes can come from the helper alone.
        const TRun run = RunWithoutTerminal(program, "dump", WithADisplay());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The title and the question are one argument each. The question has a CR LF inside, which
        // the script passes on unchanged, and the last LF is the script's own.
        EXPECT_EQ(ReadFile(asked + ".arguments"), "--yes-no\nDidoVuvider\n5" + Question1 + Question2 + "\n");
        // The other helper must not have been run, not even after the first one answered.
        EXPECT_FALSE(Exists((asked == beside ? installed : beside) + ".arguments"));
        EXPECT_EQ(Exists(LogOf(program)), yes);
        if (yes) {
            EXPECT_NE(ReadFile(LogOf(program)).find("未解放領域5"), std::string::npos);
        }
    }
}

// The report is left with the checker's blocks still in use by a thread that keeps
// releasing them while the user is asked and after the report; each run must end as
// the program asked, never in the C library's heap check.
TEST(ExitWithThreads, AThreadStillReleasingBlocksDuringAndAfterTheReportDoesNoHarm)
{
    TScratchFolder folder;
    const std::string program = CopyOfLeaker(folder.path);
    // The short wait before the No gives the thread time to go on releasing while the question is
    // open.
    WriteStandInHelper(folder.path + "/didovuvider-ask", 1, "0.01");
    int failed = 0;
    std::string firstFailure;
    // A clash between the thread and the exit depends on timing, so one good run would prove
    // little.
    for (int run = 0; run < 60; ++run) {
        const TRun result = RunWithoutTerminal(program, "thread", WithADisplay());
        // Counts each failure but keeps only the first one's output for the message.
        if (result.exitCode != 0 && failed++ == 0)
            firstFailure = "exit code " + std::to_string(result.exitCode) + ": " + result.output;
    }
    EXPECT_EQ(failed, 0) << firstFailure;
}

// Keeps a folder from taking new files for as long as it lives: by its mode, or for root,
// whom modes do not stop, by the immutable attribute.
class TUnwritableFolder {
public:
    explicit TUnwritableFolder(std::string folder) : folder_(std::move(folder))
    {
        if (geteuid() != 0)
            chmod(this->folder_.c_str(), 0555);
        else
            Run("chattr +i");
    }
    // The folder must take changes again before it can be removed, so this object has to be
    // destroyed before the one that owns the folder.
    ~TUnwritableFolder()
    {
        if (geteuid() != 0)
            chmod(folder_.c_str(), 0755);
        else
            Run("chattr -i");
    }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;
    // Asks the system whether writing is refused instead of relying on the commands: chattr may be
    // missing or the file system may not know the attribute.
    bool Works() const { return access(folder_.c_str(), W_OK) != 0; }

private:
    void Run(const std::string& command) const
    {
        // The status is ignored on purpose, since Works() looks at the effect. The quotes keep a
        // path with blanks in one piece.
        [[maybe_unused]] const int status = std::system((command + " '" + folder_ + "' 2>/dev/null").c_str());
    }
    std::string folder_;
};

TEST(LogFile, AnExecutableInAFolderThatTakesNoFilesLogsIntoTheStateFolder)
{
    TScratchFolder scratch;
    const std::string program = CopyOfLeaker(scratch.path + "/bin");
    // A plain file where a folder is expected: nothing can be created below it, so the fallback
    // fails too.
    WriteFile(scratch.path + "/a-file", "");
    struct TCase {
        const char* name;
        // Without a value the variable is taken out of the environment, which leaves HOME to
        // decide.
        std::optional<std::string> stateHome;
        std::string log; // where the log goes, under the scratch folder
        bool created;
    };
    const TCase cases[] = {
        {"XDG_STATE_HOME", scratch.path + "/state", "/state/ruzev4/heapcheck_leaker.didovuvider.log", true},
        {"HOME", std::nullopt, "/home/.local/state/ruzev4/heapcheck_leaker.didovuvider.log", true},
        {"a file in the way", scratch.path + "/a-file", "/a-file/ruzev4/heapcheck_leaker.didovuvider.log", false},
    };
    // Comes after the copy, which needs a writable folder, and after scratch, so that it is
    // destroyed first and the folder can be removed.
    TUnwritableFolder readOnly(scratch.path + "/bin");
    if (!readOnly.Works())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string log = scratch.path + testCase.log;
        // HOME is set in every case, so that no run can write into the real home folder of whoever
        // runs the test.
        const TRun run = RunOnTerminal(program, "dump", "y\n",
            TEnvironment({{"XDG_STATE_HOME", testCase.stateHome}, {"HOME", scratch.path + "/home"}}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(Exists(LogOf(program)));
        if (testCase.created) {
            EXPECT_NE(ReadFile(log).find(" ADDRESS | 未解放領域5"), std::string::npos) << run.output;
        } else {
            // The message names the path in the state folder, the last one tried, and not the one
            // beside the executable.
            EXPECT_NE(run.output.find(program + "\r\nレポートオブジェクトの初期化に失敗しました\r\n" + log + "\r\n"),
                std::string::npos)
                << run.output;
        }
    }
}

} // namespace
