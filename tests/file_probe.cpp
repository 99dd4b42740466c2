// Drives console::data_file from its arguments, so that the tests can watch
// a save as a process, as any other user, beside other savers:
//   file_probe NAME op...   with the ops
//   open  damaged  save:TEXT  saves:N:TEXT  await:PATH  touch:PATH  remove:PATH
// TEXT is the file's content, with '|' for a line break. open prints
// "opened" or "not opened"; damaged the name the file will be kept under;
// a save its outcome: "saved", "changed", "not_written" or "cut_short",
// then " cause CAUSE", " kept NAME", " damaged NAME" where there are such.
// saves:N makes N saves one after another, each printed. await waits (20
// seconds at most) until PATH exists; touch creates it, remove removes it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <console/files.h>

namespace {

const char* result_name(console::save_result result)
{
    switch (result) {
    case console::save_result::saved: return "saved";
    case console::save_result::changed: return "changed";
    case console::save_result::not_written: return "not_written";
    case console::save_result::cut_short: return "cut_short";
    }
    return "?";
}

const char* cause_name(console::save_cause cause)
{
    switch (cause) {
    case console::save_cause::unknown: return "";
    case console::save_cause::no_space: return "no_space";
    case console::save_cause::size_limit: return "size_limit";
    case console::save_cause::held: return "held";
    case console::save_cause::unreadable: return "unreadable";
    case console::save_cause::interfered: return "interfered";
    }
    return "?";
}

void save(console::data_file& file, std::string text)
{
    for (char& c : text)
        if (c == '|') c = '\n';
    console::save_outcome outcome = file.save(text);
    std::cout << result_name(outcome.result);
    if (*cause_name(outcome.cause)) std::cout << " cause " << cause_name(outcome.cause);
    if (!outcome.kept_as.empty()) std::cout << " kept " << outcome.kept_as;
    if (!outcome.damaged_kept_as.empty()) std::cout << " damaged " << outcome.damaged_kept_as;
    std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    console::data_file file(argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::string op = argv[i];
        auto colon = op.find(':');
        std::string name = op.substr(0, colon);
        std::string arg = colon == std::string::npos ? "" : op.substr(colon + 1);
        if (name == "open") {
            std::ifstream in;
            std::cout << (file.open(in) ? "opened" : "not opened") << std::endl;
        } else if (name == "damaged") {
            std::cout << "damaged " << file.keep_damaged() << std::endl;
        } else if (name == "save") {
            save(file, arg);
        } else if (name == "saves") {
            auto second = arg.find(':');
            int n = std::stoi(arg.substr(0, second));
            for (int k = 0; k < n; ++k) save(file, arg.substr(second + 1));
        } else if (name == "await") {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::error_code error;
            while (!std::filesystem::exists(arg, error) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (name == "touch") {
            std::ofstream{arg};
        } else if (name == "remove") {
            std::error_code error;
            std::filesystem::remove(arg, error);
        } else {
            return 2;
        }
    }
    return 0;
}
