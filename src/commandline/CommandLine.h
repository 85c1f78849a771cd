// CommandLine: how the companion programs read their options, one way for all, with CLI11 doing the
// parsing. An option takes its value as `--opt value` or `--opt=value`, `--` ends the options,
// --help (-h) wins wherever it stands before `--`, and every mistake is one line in the program's
// own words: "unknown option --frame-dir (did you mean --frames-dir?)", "--fps needs a value".
// Values reach the program as text, in the order typed, and its own checks read them (numbers by
// foundation/NumberText); the help lists the options from the same table.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

// Thrown by a value's check with the one line to show; the parsing stops there.
struct OptionProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether an option may be given more than once: the last one given counts (each is checked as
// it comes), or a second one is refused ("--flight is given twice").
enum class Repeats { LastWins, Refused };

// One program's option table.
class CommandLine {
public:
    explicit CommandLine(const std::string& program);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option with a value: `names` as CLI11 takes them ("--out" or "-o,--out"), `valueName` as
    // the help shows it (FILE, N). `take` runs each time the option is read, in command-line
    // order, and throws OptionProblem for a bad value.
    void value(const std::string& names, const std::string& valueName, const std::string& help,
               std::function<void(const std::string&)> take, Repeats repeats = Repeats::LastWins);
    // An option without a value; `--flag=x` is refused.
    void flag(const std::string& names, const std::string& help, std::function<void()> take);
    // The words that are no option (and all after `--`), each handed to `take` once the options
    // are read; the usage line shows them, not the option list. Without this a program takes
    // options only and refuses such a word in one line.
    void positional(const std::string& name, std::function<void(const std::string&)> take);

    // Reads argv. True when it holds no mistake or asks for help (`help` set, nothing else read);
    // false with one line in `error`.
    bool parse(int argc, char** argv, bool& help, std::string& error);
    // The option lines of the help in the order the options were added: the names and the value
    // at two spaces' indent, the text from `column` on (lines of a text that holds '\n' there too).
    std::string optionLines(size_t column) const;
    // The option a mistyped one most likely meant: the nearest long name within a small edit
    // distance, "" when none is near enough.
    std::string nearestOption(const std::string& word) const;

private:
    std::string unknownWord(const std::string& word) const;
    std::string mistakeOfLeftovers() const;

    std::string program;
    std::unique_ptr<CLI::App> app;
    bool helpGiven = false;  // -h among short options run together
};
