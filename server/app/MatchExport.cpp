/*
 * Looks up one match by id in the configured store and writes it as JSON to the given stream or to
 * a file. The checks run from cheap to costly: the id's form, then the store's presence, then the
 * lookup. Problems are reported on the error stream, so the output stream carries only JSON.
 */
#include "MatchExport.h"

#include <filesystem>
#include <fstream>

#include "MatchLogInstaller.h"
#include "server/core/StoreLocation.h"
#include "server/matchlog/MatchFile.h"
#include "server/store/StoreFactory.h"

namespace ludo::server {

namespace {

// Written beside the target and renamed over it: a reader never sees half a file.
bool writeWhole(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
    // "m.json" becomes "m.json.partial" in the same directory, which keeps the rename within one
    // file system.
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushing first brings out write errors that would otherwise stay hidden in the buffer
        // when the stream is tested. The enclosing block then closes the file before the rename.
        file.flush();
        if (!file) {
            err << "cannot write " << partial.string() << "\n";
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        err << "cannot write " << path.string() << ": " << error.message() << "\n";
        // The message is already printed, so the error code can be reused and a failed removal is
        // ignored.
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

int exportMatchCommand(const ConfigLoad& load, std::ostream& out, std::ostream& err) {
    if (!isMatchId(load.exportMatch)) {
        err << "--export-match: a match id is 32 lower-case hexadecimal digits\n";
        return 2;
    }
    const ServerConfig& config = load.config;
    const StoreChoice choice{config.store, config.dataDir};
    // A missing SQLite file is reported here, before openStore is called, so a mistyped directory
    // ends with a clear message and code 1.
    if (isSqliteLocation(config.store) &&
        !std::filesystem::exists(std::filesystem::path(config.dataDir) / "ludo.sqlite")) {
        err << "no store at " << describeStore(choice) << "\n";
        return 1;
    }
    try {
        const auto store = openStore(choice);
        const auto match = store->findMatch(load.exportMatch);
        if (!match) {
            err << "no kept match " << load.exportMatch << " in " << describeStore(choice)
                << " (matches are kept for match-log-days)\n";
            return 1;
        }
        const std::string text = matchlog::toJson(*match);
        if (load.exportOut.empty()) {
            out << text;
            out.flush();
            // The stream is tested after the flush, so a full disk or closed pipe gives 1 instead
            // of 0.
            return out ? 0 : 1;
        }
        return writeWhole(load.exportOut, text, err) ? 0 : 1;
    } catch (const std::exception& error) {
        err << "cannot read the store " << describeStore(choice) << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace ludo::server
