// The programs' command lines as users type them: `--opt value` and `--opt=value`, `--` ending the
// options, a near miss with its suggestion and a far one without, a value missing at the end, a
// repeated option (the last wins, or the studio refuses it), a flag given a value, and --help
// wherever it stands. One table, each row driven through its program's own parsing; then the real
// programs, for the exit status and the whole line on standard error.
#include "BenchOptions.h"
#include "FlightOptions.h"
#include "RenderOptions.h"
#include "StudioOptions.h"
#include "commandline/CommandLine.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A program's parsing: true with a summary of what it took (or `help` set), false with its error.
typedef std::function<bool(int, char**, std::string& summary, bool& help, std::string& error)> Parse;

// %g gives at most six significant digits and drops trailing zeros, so a step of 1.0 shows as 1,
// 0.5 as 0.5 and -.5 as -0.5, matching the rows' text.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A summary is built only on success; on failure the parser's error is passed on as it stands.
bool parseFlight(int argc, char** argv, std::string& summary, bool& help, std::string& error)
{
    FlightOptions options;
    if (!parseFlightOptions(argc, argv, options, error))
        return false;
    help = options.help;
    // Fields are joined in a fixed order with single spaces, and rows match a run of them as
    // written, so reordering fields here breaks rows such as "keys=k.txt out=f.txt rate=15".
    summary = "keys=" + options.keyFile + " out=" + options.outputFile + " rate=" + std::to_string(options.rate) +
              " constant-speed=" + std::to_string(options.constantSpeed) + " thin=" + number(options.thinningGap);
    return true;
}

bool parseBench(int argc, char** argv, std::string& summary, bool& help, std::string& error)
{
    BenchOptions options;
    if (!parseBenchOptions(argc, argv, options, error))
        return false;
    help = options.help;
    std::string shots;
    // Times are joined with commas; with no shots the field is empty, which the row ending "shots=
    // floors=0" relies on, and repeated --shots come out as one list such as 1,2,3.
    for (double time : options.shotTimes)
        shots += (shots.empty() ? "" : ",") + number(time);
    summary = "frames=" + std::to_string(options.frames) + " step=" + number(options.step) + " out=" +
              options.outputDirectory + " shots=" + shots + " floors=" + std::to_string(options.floors);
    return true;
}

bool parseStudio(int argc, char** argv, std::string& summary, bool& help, std::string& error)
{
    StudioOptions options;
    if (!parseStudioOptions(argc, argv, options, error))
        return false;
    help = options.help;
    // Flags go through to_string and show as 0 or 1, as in "paused=1".
    summary = "flight=" + options.flightFile + " preview=" + std::to_string(options.preview) + " size=" +
              std::to_string(options.width) + "x" + std::to_string(options.height) + " at=" + number(options.start) +
              " paused=" + std::to_string(options.paused);
    return true;
}

bool parseRender(int argc, char** argv, std::string& summary, bool& help, std::string& error)
{
    RenderOptions options;
    if (!parseRenderOptions(argc, argv, options, error))
        return false;
    help = options.help;
    // fps comes through its own text(), so a decimal rate such as 29.97 shows as the fraction
    // 30000/1001.
    summary = "flight=" + options.flightFile + " out=" + options.outputFile + " frames-dir=" + options.framesDirectory +
              " fps=" + options.fps.text() + " from=" + number(options.from) + " to=" + number(options.to) +
              " dry-run=" + std::to_string(options.dryRun);
    return true;
}

// One command line and what its program must do with it.
struct Row {
    const char* name;                // the row's name in test listings
    // Which program's parsing the row drives.
    Parse parse;
    std::vector<std::string> words;  // after the program's name
    // "help": help asked; "error: LINE": refused with exactly LINE; else a piece of the summary.
    std::string expected;
};

// Googletest prints a parameter through PrintTo when a case fails; Row holds a std::function and
// has no operator<<, so without this the row would be shown as raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Among the rows: help is reported even after an earlier mistake, while without help only the
// first mistake is told ("--bogus" before the bad "--rate 0"); after "--" every word is
// positional, so only tovrin-flight can take one; a repeated option's last value wins except in
// tovrin-studio, where a repeated flag is still taken; and the studio reads 1e1 and 2.0 as 10 and
// 2.
const Row rows[] = {
    // tovrin-flight: one key file, the only program with a positional argument.
    {"FlightValueAfterEquals", parseFlight, {"k.txt", "--rate=15", "--out=f.txt"}, "keys=k.txt out=f.txt rate=15"},
    {"FlightValueAsNextWord", parseFlight, {"--rate", "15", "k.txt"}, "keys=k.txt out=flight.txt rate=15"},
    {"FlightKeyFileAfterTheEnd", parseFlight, {"--rate", "5", "--", "--keys.txt"}, "keys=--keys.txt"},
    {"FlightHelpAfterTheEndIsAFile", parseFlight, {"--", "--help"}, "keys=--help"},
    {"FlightNearMiss", parseFlight, {"k.txt", "--rat", "5"}, "error: unknown option --rat (did you mean --rate?)"},
    {"FlightNearMissWithOneDash", parseFlight, {"k.txt", "-constant-speed"},
     "error: unknown option -constant-speed (did you mean --constant-speed?)"},
    {"FlightSwappedLetters", parseFlight, {"k.txt", "--tihn", "1"}, "error: unknown option --tihn (did you mean --thin?)"},
    {"FlightFarMiss", parseFlight, {"k.txt", "--speed=2"}, "error: unknown option --speed"},
    {"FlightMissingValue", parseFlight, {"k.txt", "--rate"}, "error: --rate needs a value"},
    {"FlightEmptyValue", parseFlight, {"k.txt", "--out="}, "error: --out needs a value"},
    {"FlightRepeatedLastWins", parseFlight, {"k.txt", "--rate", "5", "--rate=7"}, "rate=7"},
    {"FlightBadValueAfterEquals", parseFlight, {"k.txt", "--rate=29.97"},
     "error: --rate needs a whole number of samples per second from 1 to 1000, not 29.97"},
    {"FlightFlagGivenAValue", parseFlight, {"k.txt", "--constant-speed=yes"}, "error: --constant-speed takes no value"},
    {"FlightTwoKeyFiles", parseFlight, {"a.txt", "b.txt"}, "error: one key file only (a.txt and b.txt)"},
    {"FlightHelpAfterABadOption", parseFlight, {"--bogus", "--rate", "0", "-h"}, "help"},
    {"FlightFirstMistakeTold", parseFlight, {"k.txt", "--bogus", "--rate", "0"}, "error: unknown option --bogus"},

    // tovrin-bench: options only.
    {"BenchValueAfterEquals", parseBench, {"--frames=3", "--step=0.5", "--out=o"}, "frames=3 step=0.5 out=o"},
    {"BenchValueAsNextWord", parseBench, {"--frames", "3", "--no-floors"}, "frames=3 step=1 out=bench-results shots= floors=0"},
    {"BenchWordAfterTheEnd", parseBench, {"--frames", "3", "--", "--out"},
     "error: unexpected argument --out: tovrin-bench takes options only"},
    {"BenchWordWithoutAnOption", parseBench, {"camera.txt"},
     "error: unexpected argument camera.txt: tovrin-bench takes options only"},
    {"BenchNearMiss", parseBench, {"--shot", "1"}, "error: unknown option --shot (did you mean --shots?)"},
    {"BenchFarMiss", parseBench, {"--speed", "2"}, "error: unknown option --speed"},
    {"BenchMissingValue", parseBench, {"--frames", "3", "--step"}, "error: --step needs a value"},
    {"BenchRepeatedListsAdd", parseBench, {"--shots", "1", "--shots=2,3"}, "shots=1,2,3"},
    {"BenchRepeatedLastWins", parseBench, {"--frames", "3", "--frames", "4"}, "frames=4"},
    {"BenchNegativeValue", parseBench, {"--step", "-1"}, "error: --step needs a positive number of seconds, not -1"},
    {"BenchFlagGivenAValue", parseBench, {"--costs=1"}, "error: --costs takes no value"},
    {"BenchHelpAfterABadOption", parseBench, {"--frames", "0", "--help"}, "help"},
    {"BenchHelpAmongShortOptions", parseBench, {"--frames", "3", "-hh"}, "help"},

    // tovrin-studio: options only, each value once.
    {"StudioValueAfterEquals", parseStudio, {"--flight=f.txt", "--size=512x384", "--at=2.5"},
     "flight=f.txt preview=2 size=512x384 at=2.5"},
    {"StudioValueAsNextWord", parseStudio, {"--preview", "1", "--paused"}, "preview=1 size=1024x768 at=0 paused=1"},
    {"StudioWordAfterTheEnd", parseStudio, {"--", "f.txt"},
     "error: unexpected argument f.txt: tovrin-studio takes options only"},
    {"StudioNearMiss", parseStudio, {"--pause"}, "error: unknown option --pause (did you mean --paused?)"},
    {"StudioFarMiss", parseStudio, {"--bogus"}, "error: unknown option --bogus"},
    {"StudioMissingValue", parseStudio, {"--keys"}, "error: --keys needs a value"},
    {"StudioRepeatedRefused", parseStudio, {"--flight", "a.txt", "--flight=b.txt"}, "error: --flight is given twice"},
    {"StudioRepeatedFlag", parseStudio, {"--paused", "--paused"}, "paused=1"},
    {"StudioNumberByTheOneRule", parseStudio, {"--at", "1e1", "--preview", "2.0"}, "preview=2 size=1024x768 at=10"},
    {"StudioBadPreview", parseStudio, {"--preview=3"}, "error: --preview needs 1, 2 or 4, not 3"},
    {"StudioBadSize", parseStudio, {"--size", "10x10"}, "error: --size needs WIDTHxHEIGHT, each from 16 to 8192, not 10x10"},
    {"StudioNegativeTime", parseStudio, {"--at", "-1"}, "error: --at needs a flight time of at least 0 seconds, not -1"},
    {"StudioHelpAfterABadOption", parseStudio, {"--bogus", "--help"}, "help"},

    // tovrin-render: options only.
    {"RenderValueAfterEquals", parseRender, {"--fps=15", "--frames-dir=f", "--dry-run"},
     "out= frames-dir=f fps=15 from=0 to=0 dry-run=1"},
    {"RenderValueAsNextWord", parseRender, {"--from", "1", "--to", "2.5", "--flight", "f.txt"},
     "flight=f.txt out=flight.mp4 frames-dir= fps=30 from=1 to=2.5"},
    {"RenderNegativeValue", parseRender, {"--from", "-1", "--to=-.5"}, "from=-1 to=-0.5"},
    {"RenderWordAfterTheEnd", parseRender, {"--fps", "25", "--", "--dry-run"},
     "error: unexpected argument --dry-run: tovrin-render takes options only"},
    {"RenderNearMiss", parseRender, {"--frame-dir", "f"}, "error: unknown option --frame-dir (did you mean --frames-dir?)"},
    {"RenderFarMiss", parseRender, {"--colour=red"}, "error: unknown option --colour"},
    {"RenderMissingValue", parseRender, {"--to", "1", "--out"}, "error: --out needs a value"},
    {"RenderRepeatedLastWins", parseRender, {"--fps", "24", "--fps=25"}, "fps=25"},
    {"RenderRateAsADecimal", parseRender, {"--fps=29.97"}, "fps=30000/1001 from="},
    {"RenderQualityAliasBadValue", parseRender, {"--quality=high"},
     "error: --quality needs a whole number, 0 the best quality, not high"},
    {"RenderBadValueAfterEquals", parseRender, {"--size=321x240"},
     "error: --size 321x240 has an odd side: H.264 in yuv420p needs an even width and height"},
    {"RenderFlagGivenAValue", parseRender, {"--dry-run=yes"}, "error: --dry-run takes no value"},
    {"RenderHelpAfterABadOption", parseRender, {"--fps", "0", "--help"}, "help"},
};

class CommandLineTest : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineTest, TakesOrRefusesTheLine)
{
    const Row& row = GetParam();
    // A copy, so each word's data() is a writable char* as argv needs; "program" goes first as
    // argv[0], and the pointers stay valid because words is not changed afterwards.
    std::vector<std::string> words = row.words;
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    std::string summary, error;
    bool help = false;
    const bool taken = row.parse(int(argv.size()), argv.data(), summary, help, error);
    // A prefix test; the parser's error carries no "error: ", so it is added back and the whole
    // line must match exactly.
    if (row.expected.rfind("error: ", 0) == 0) {
        EXPECT_FALSE(taken) << summary;
        EXPECT_EQ("error: " + error, row.expected);
    } else if (row.expected == "help") {
        EXPECT_TRUE(taken) << error;
        EXPECT_TRUE(help);
    } else {
        // ASSERT, so a refused line stops here instead of searching an empty summary.
        ASSERT_TRUE(taken) << error;
        EXPECT_FALSE(help);
        // A substring match, so a row names only the fields it is about.
        EXPECT_NE(summary.find(row.expected), std::string::npos) << summary;
    }
}

// Each row's name becomes its test name, as in
// Rows/CommandLineTest.TakesOrRefusesTheLine/FlightNearMiss, so names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// Near misses: the suggestion goes to the nearest name within one slip in a short name and two in
// a longer one.
TEST(CommandLineSuggestionTest, NearestOptionWithinTheAllowance)
{
    // A parser with the render program's value names and one flag; the handlers do nothing, since
    // only names are compared. --help is not registered here yet is suggested, as "--hepl" shows.
    CommandLine line("program");
    for (const char* name : {"--to", "--from", "--frames-dir", "--fps"})
        line.value(name, "X", "", [](const std::string&) {});
    line.flag("--dry-run", "", [] {});
    // A swap counts as one slip: "--fames-dri" is one letter left out plus one swap, two slips,
    // allowed in a name as long as --frames-dir; "--fpsxy" is two letters added to the short
    // --fps, too many. Text after "=" is set aside, and "--" alone suggests nothing.
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {
        {"--frame-dir", "--frames-dir"},  // a letter left out
        {"--frmaes-dir", "--frames-dir"}, // two letters swapped
        {"--framesdir", "--frames-dir"},
        {"--fames-dri", "--frames-dir"},  // two slips in a long name
        {"--fram-dr", ""},                // three
        {"--tp", "--to"},
        {"--t", "--to"},
        {"--fpss", "--fps"},
        {"--frm", "--from"},
        {"--fpsxy", ""},                  // two slips in a short name
        {"--dryrun=1", "--dry-run"},      // the value aside
        {"--hepl", "--help"},
        {"--", ""},
    };
    // An empty expected name means no suggestion at all.
    for (const auto& c : cases)
        EXPECT_EQ(line.nearestOption(c.typed), c.nearest) << c.typed;
}

// The real programs: help wherever it stands exits 0 with the usage on standard output; a mistake
// exits 2 with one line on standard error first (the bench prints its usage after it).
TEST(CommandLineProgramTest, HelpAndMistakesOfTheRealPrograms)
{
    const struct {
        const char* program;
        const char* arguments;
        int status;
        const char* output;  // how standard output starts
        const char* line;    // standard error's first line
    } cases[] = {
        {"tovrin-flight", "--bogus --help", 0, "usage: tovrin-flight", ""},
        {"tovrin-flight", "keys.txt --maps m.png", 2, "",
         "tovrin-flight: unknown option --maps (did you mean --map?) (tovrin-flight --help tells the options)"},
        {"tovrin-bench", "--step=0 --help", 0, "usage: tovrin-bench", ""},
        {"tovrin-bench", "--frame 3", 2, "", "tovrin-bench: unknown option --frame (did you mean --frames?)"},
        {"tovrin-studio", "--preview 3 -h", 0, "tovrin-studio: plays a flight", ""},
        {"tovrin-studio", "--size", 2, "", "tovrin-studio: --size needs a value (tovrin-studio --help tells the options)"},
        {"tovrin-render", "--fps 0 --help", 0, "usage: tovrin-render", ""},
        {"tovrin-render", "--dry-run --stop-at-badline", 2, "",
         "tovrin-render: unknown option --stop-at-badline (did you mean --stop-at-bad-line?)"},
    };
    for (const auto& c : cases) {
        // Run from the run directory with standard input from /dev/null, so nothing waits on a
        // terminal; both outputs go to files read back below.
        const std::string command = tovrin_test::runDir() + "/" + c.program + " " + c.arguments +
                                    " > out.txt 2> err.txt < /dev/null";
        const int result = std::system(command.c_str());
        // WIFEXITED is false if the program died on a signal; the ASSERT stops before WEXITSTATUS
        // reads a status that means nothing then.
        ASSERT_TRUE(WIFEXITED(result)) << command;
        EXPECT_EQ(WEXITSTATUS(result), c.status) << command;
        const std::string output = tovrin_test::readFile("out.txt");
        // A prefix test; an empty expected start matches any output.
        EXPECT_EQ(output.rfind(c.output, 0), 0u) << command << ": " << output.substr(0, 80);
        const std::string error = tovrin_test::readFile("err.txt");
        // Only the first line is compared, since the bench prints its usage after the error; with
        // no newline the whole text is taken, so an empty error file matches the help cases' "".
        EXPECT_EQ(error.substr(0, error.find('\n')), c.line) << command;
    }
}

} // namespace
