// The save opener against damaged files. Whatever bytes stand in prefs.sqlite3, opening gives a
// game that saves: the file is read, or moved aside (repaired with what can still be read), and
// never played unsaved; a value set then is there at the next start, which opens the file as is.
//
// The tests run the entry below over the damaged saves in save_corpus/. The same entry is a
// libFuzzer target (see README.md, "Fuzzing the save opener"), whose finds go into that folder.
#if !defined(PITLANE_LIBFUZZER)
#include <gtest/gtest.h>
#endif
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

namespace fs = std::filesystem;

namespace pitlane::fuzz {

// Empty when the bytes were handled soundly; otherwise what went wrong.
std::string open_damaged_save(const uint8_t* data, size_t size) {
    std::string pattern = (fs::temp_directory_path() / "pitlane-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "no temporary folder";
    const fs::path folder = pattern;
    std::string problem;
    {
        std::ofstream(folder / "prefs.sqlite3", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        ScopedLogCapture capture;
        {
            auto store = PrefsStore::open(folder);
            if (store->path().empty()) problem = "the game plays unsaved";
            store->set_int("totalMoneyKey", 4321);
            if (problem.empty() && !store->saved()) problem = "a set did not reach the file";
            // A key the file may already hold in its damaged index.
            store->set_string("PlayerNickname", "Deniz");
        }
        Log::get().clear_capture();
        auto again = PrefsStore::open(folder);
        if (problem.empty() && again->get_int("totalMoneyKey") != 4321)
            problem = "the money did not read back";
        if (problem.empty() && again->get_string("PlayerNickname") != "Deniz")
            problem = "the nickname did not read back";
        // Rows the game could never have written may stay (and be skipped again); the file
        // itself must open as it is.
        for (const auto& line : Log::get().captured()) {
            const bool about_the_file = line.text.find("unreadable value") == std::string::npos;
            if (problem.empty() && line.level == LogLevel::Error && about_the_file)
                problem = "the next start is not quiet: " + line.text;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return problem;
}

}  // namespace pitlane::fuzz

#if defined(PITLANE_LIBFUZZER)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pitlane::Log::get().set_console(false);
    const std::string problem = pitlane::fuzz::open_damaged_save(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
#else
namespace {

TEST(SaveOpenerFuzz, EveryDamagedSaveInTheCorpusIsReadMovedAsideOrRepaired) {
    const fs::path corpus = PITLANE_SAVE_CORPUS;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(pitlane::fuzz::open_damaged_save(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   bytes.size()),
                  "")
            << entry.path().filename();
    }
    EXPECT_GT(files, 0);  // the corpus was found
}

}  // namespace
#endif
