// tagmaker: the opening text, the first name, batches of ten names each also
// shown without its first character, the question that asks for more, and the
// end of the library's supply of names.
//
// The names are the library's own: each expectation is built from the names
// the program shows, then the names are checked for being all different and
// for naming no file.
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

namespace {

const std::string opening =
    "Da se syzdade programa, chrez koqto se generirat 10 broq\n"
    "unikalni imena na fajl. Pri wsqko nowo startirane na\n"
    "programa se izwevdat razlichni kombinacii ot znaci.\n";
const std::string question = "Velaete li nowi 10 imena <y/n>: ";
const std::string no_more = "Nqma poweche unikalni imena.\n";

// Every generated name the program shows, in order: the one before the
// first batch, then those of the batch lines.
std::vector<std::string> shown_names(const std::string& text)
{
    std::vector<std::string> names;
    if (text.compare(0, opening.size(), opening) != 0) return names;
    std::size_t end = text.find("\n\n", opening.size());
    if (end == std::string::npos) return names;
    names.push_back(text.substr(opening.size(), end - opening.size()));
    static const std::regex line("Generirano ime [0-9]+: ([^;\n]*); Izbrano ime [^\n]*\n");
    for (std::sregex_iterator it(text.begin(), text.end(), line), last; it != last; ++it)
        names.push_back((*it)[1]);
    return names;
}

// The whole run for the answers typed, given the names the library gave;
// `supply` names in all where the library runs out, -1 where it does not.
std::string expected_run(const std::vector<std::string>& names, const std::string& answers,
                         long supply = -1)
{
    std::size_t next = 0, answer = 0;
    auto name = [&] { return next < names.size() ? names[next++] : std::string("?"); };
    auto spent = [&] { return supply >= 0 && static_cast<long>(next) == supply; };

    std::string run = opening;
    if (spent()) return run + no_more + suite::marker("pause");
    run += name() + "\n\n";
    for (;;) {
        for (int j = 0; j < 10; ++j) {
            if (spent()) return run + no_more + suite::marker("pause");
            std::string generated = name();
            run += "Generirano ime " + std::to_string(j) + ": " + generated + "; Izbrano ime " +
                   generated.substr(1) + "\n";
        }
        run += question;
        while (answer < answers.size() && std::isspace(static_cast<unsigned char>(answers[answer])))
            ++answer;
        if (answer == answers.size()) return run;  // input ended at the question
        if (answers[answer++] != 'y') return run + suite::marker("pause");
    }
}

void expect_fresh_names(const std::vector<std::string>& names)
{
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a name came twice";
    for (const auto& name : names) {
        EXPECT_EQ(name.substr(0, 1), "/") << name;
        EXPECT_FALSE(std::filesystem::exists(name)) << name << " was created";
    }
}

TEST(Tagmaker, TenNamesABatchForAsLongAsTheAnswerIsLowerCaseY)
{
    struct Case {
        std::string answers;
        std::size_t batches;
    };
    const std::vector<Case> cases = {
        {"n\n", 1}, {"Y\n", 1}, {"y\nn\n", 2}, {"y\ny\nx\n", 3}, {"yes\n", 2}, {" \n\ny n\n", 2},
    };
    for (const Case& c : cases) {
        suite::Transcript t = suite::run("tagmaker", c.answers);
        ASSERT_TRUE(suite::finished(t)) << c.answers;
        EXPECT_EQ(t.status, 0) << c.answers;
        EXPECT_EQ(t.errors, "") << c.answers;
        std::vector<std::string> names = shown_names(t.text);
        EXPECT_EQ(names.size(), 1 + 10 * c.batches) << c.answers;
        EXPECT_TRUE(suite::same_run(t.raw, expected_run(names, c.answers))) << c.answers;
        expect_fresh_names(names);
    }
}

TEST(Tagmaker, EveryRunShowsOtherNames)
{
    suite::Transcript first = suite::run("tagmaker", "n\n");
    suite::Transcript second = suite::run("tagmaker", "n\n");
    ASSERT_TRUE(suite::finished(first));
    ASSERT_TRUE(suite::finished(second));
    std::vector<std::string> names = shown_names(first.text);
    std::vector<std::string> more = shown_names(second.text);
    ASSERT_EQ(names.size(), 11u);
    ASSERT_EQ(more.size(), 11u);
    names.insert(names.end(), more.begin(), more.end());
    expect_fresh_names(names);
}

TEST(Tagmaker, InputEndingAtTheQuestionEndsTheProgram)
{
    suite::Transcript t = suite::run("tagmaker", "");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    std::vector<std::string> names = shown_names(t.text);
    EXPECT_EQ(names.size(), 11u);
    EXPECT_TRUE(suite::same_run(t.raw, expected_run(names, "")));
    EXPECT_EQ(t.count("pause"), 0u);
}

TEST(Tagmaker, NoMoreNamesIsSaidOnceAndEndsTheQuestions)
{
    struct Case {
        long supply;
        std::string answers;
    };
    // None at all; none left for a new batch; one running out within a batch.
    const std::vector<Case> cases = {{0, "y\n"}, {11, "y\ny\n"}, {15, "y\ny\n"}};
    for (const Case& c : cases) {
        suite::Options limited;
        limited.environment = {{"LD_PRELOAD", SUITE_TMPNAM_LIMIT_LIBRARY},
                               {"SUITE_TMPNAM_NAMES", std::to_string(c.supply)},
                               {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        suite::Transcript t = suite::run("tagmaker", c.answers, limited);
        ASSERT_TRUE(suite::finished(t)) << c.supply;
        EXPECT_EQ(t.status, 0) << c.supply;
        EXPECT_EQ(t.errors, "") << c.supply;
        std::vector<std::string> names = shown_names(t.text);
        EXPECT_EQ(names.size(), static_cast<std::size_t>(c.supply));
        EXPECT_TRUE(suite::same_run(t.raw, expected_run(names, c.answers, c.supply))) << c.supply;
    }
}

}  // namespace
