// CommandLine: CLI11 reads the words; the mistakes it finds are told here in the programs' words,
// and the values go to the programs' own checks as soon as each is read.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

namespace {

// The option's names as the help shows them: "-h, --help".
std::string shownNames(const CLI::Option& option)
{
    std::string names;
    for (const std::string& name : option.get_snames())
        names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option.get_lnames())
        names += (names.empty() ? "--" : ", --") + name;
    return names;
}

// "--speed=2" names the option --speed.
std::string optionWord(const std::string& word)
{
    return word.substr(0, word.find('='));
}

// Letters to insert, delete, replace or swap (two neighbours) to turn one word into the other.
size_t editDistance(const std::string& a, const std::string& b)
{
    // Optimal string alignment: the classic table, with a swap of two neighbours as one step.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

CommandLine::CommandLine(const std::string& program) : program(program), app(std::make_unique<CLI::App>("", program))
{
    // Unknown words are collected, not thrown at once, so that the first mistake on the line is
    // the one told; help is looked for before CLI11 reads anything.
    app->allow_extras(true);
    app->set_help_flag();
    flag("-h,--help", "print this help and exit", [this] { helpGiven = true; });  // as in -hh
}

CommandLine::~CommandLine() = default;

void CommandLine::value(const std::string& names, const std::string& valueName, const std::string& help,
                        std::function<void(const std::string&)> take, Repeats repeats)
{
    auto given = std::make_shared<bool>(false);
    CLI::Option* option = app->add_option(names)->description(help);
    const std::string name = option->get_name();
    option->each([take = std::move(take), given, name, repeats](const std::string& text) {
        if (*given && repeats == Repeats::Refused)
            throw OptionProblem(name + " is given twice");
        *given = true;
        take(text);
    });
    option->trigger_on_parse()->type_name(valueName);
}

void CommandLine::flag(const std::string& names, const std::string& help, std::function<void()> take)
{
    app->add_flag_callback(names, std::move(take), help)->disable_flag_override()->trigger_on_parse();
}

void CommandLine::positional(const std::string& name, std::function<void(const std::string&)> take)
{
    app->add_option(name)
        ->expected(0, CLI::detail::expected_max_vector_size)
        ->allow_extra_args()
        ->each(std::move(take));
}

std::string CommandLine::nearestOption(const std::string& word) const
{
    // Dashes aside, so that -frames-dir finds --frames-dir; at most one slip in a short name and
    // two in a longer one, else a far miss gets a misleading guess.
    std::string typed = optionWord(word);
    typed.erase(0, typed.find_first_not_of('-'));
    std::string nearest;
    size_t best = 3;
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_lnames()) {
            const size_t allowed = name.size() <= 4 ? 1 : 2;
            if (typed.size() > name.size() + allowed || name.size() > typed.size() + allowed)
                continue;  // too far in length alone (and a huge word costs nothing)
            const size_t distance = editDistance(typed, name);
            if (distance <= allowed && distance < best) {
                best = distance;
                nearest = "--" + name;
            }
        }
    }
    return nearest;
}

std::string CommandLine::unknownWord(const std::string& word) const
{
    const std::string nearest = nearestOption(word);
    return "unknown option " + optionWord(word) + (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
}

std::string CommandLine::mistakeOfLeftovers() const
{
    // Words CLI11 gave to no option, in their order; after `--` every word is an argument.
    bool argumentsOnly = false;
    for (const std::string& word : app->remaining()) {
        if (word == "--" && !argumentsOnly) {
            argumentsOnly = true;
            continue;
        }
        if (!argumentsOnly && word.size() > 1 && word[0] == '-')
            return unknownWord(word);
        return "unexpected argument " + word + ": " + program + " takes options only";
    }
    return "";
}

bool CommandLine::parse(int argc, char** argv, bool& help, std::string& error)
{
    help = false;
    for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            help = true;
            return true;
        }
    }
    try {
        app->parse(argc, argv);
    } catch (const OptionProblem& problem) {
        error = mistakeOfLeftovers();
        if (error.empty())
            error = problem.what();
        return false;
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // CLI11 names the option first: "--out: 1 required TEXT missing" (the value was the last
        // word) or "dry-run was given a disallowed flag override" (--dry-run=yes).
        error = mistakeOfLeftovers();
        if (error.empty()) {
            const std::string what = mismatch.what();
            std::string name = what.substr(0, what.find_first_of(": "));
            if (name.compare(0, 1, "-") != 0)
                name = "--" + name;  // a flag's override names it without its dashes
            error = name + (what.find("flag override") != std::string::npos ? " takes no value" : " needs a value");
        }
        return false;
    } catch (const CLI::ParseError& other) {
        error = mistakeOfLeftovers();
        if (error.empty())
            error = other.what();
        return false;
    }
    error = mistakeOfLeftovers();
    help = error.empty() && helpGiven;
    return error.empty();
}

std::string CommandLine::optionLines(size_t column) const
{
    std::string lines;
    for (const CLI::Option* option : app->get_options()) {
        if (option->get_lnames().empty() && option->get_snames().empty())
            continue;  // the positional argument, which the usage line shows
        std::string left = "  " + shownNames(*option);
        if (option->get_items_expected_max() > 0)
            left += " " + option->get_type_name();
        left += left.size() + 2 > column ? "  " : std::string(column - left.size(), ' ');
        std::string text = option->get_description();
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1 + column))
            text.insert(end + 1, column, ' ');
        lines += left + text + "\n";
    }
    return lines;
}
