#pragma once
// The game's log file: every line of the diagnostic log, with the time, so a player's report can
// carry what the terminal did not show. One earlier generation is kept beside it.

#include <filesystem>
#include <fstream>
#include <string_view>

namespace ludo::app {

class LogFile {
public:
    static constexpr std::uintmax_t kRotateBytes = 4 * 1024 * 1024;

    explicit LogFile(std::filesystem::path path);
    void write(std::string_view line);
    bool isOpen() const { return out_.is_open(); }

private:
    void rotateIfLarge();

    std::filesystem::path path_;
    std::ofstream out_;
    std::uintmax_t written_ = 0;
};

}  // namespace ludo::app
