#include "PhoneCommand.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "FilePreferences.h"
#include "PhoneScenes.h"
#include "net/SandboxStorePurchases.h"
#include "net/ServerServices.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessEngine.h"
#include "script/Script.h"
#include "script/ScriptRunner.h"
#include "tools/figures/Percentile.h"

namespace ludo::sim {

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kMaxPhones = 5000;
constexpr double kFrameSeconds = 1.0 / 60.0;
// A frame that ran late (a loaded machine) is not replayed as one huge step.
constexpr double kLongestStep = 0.25;
// Frames run for every phone after the last script ended.
constexpr double kDrainSeconds = 1.0;

struct PhoneOptions {
    platform::net::ServerEndpoint server;
    bool embedded = false;
    std::string scriptFile;
    int phones = 1;
    std::filesystem::path dataDir;
    std::map<std::string, std::string> variables;
    double timeScale = 1;
    // A crash drill: the phone dies the moment the store's receipt is kept, before any credit.
    bool dieAfterStoreReceipt = false;
};

// The exit code of a phone that died in a crash drill.
constexpr int kDiedOnPurpose = 9;

const char* const kUsage =
    "usage: ludo-sim phone (--server ADDRESS [--server-ca FILE] | --embedded) --script FILE\n"
    "                      [--phones N] [--data-dir D] [--var K=V]... [--time-scale X]\n"
    "                      [--die-after-store-receipt]\n"
    "ADDRESS: HOST:PORT (plain) or https://HOST[:PORT] (encrypted; --server-ca FILE trusts a\n"
    "private CA beside the system's)\n";

std::optional<PhoneOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    PhoneOptions options;
    bool haveServer = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--embedded") {
            options.embedded = true;
            continue;
        }
        if (name == "--die-after-store-receipt") {
            options.dieAfterStoreReceipt = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + ": a value is missing";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (name == "--server") {
            std::string problem;
            const auto endpoint = platform::net::parseServerAddress(value, problem);
            if (!endpoint) {
                error = "--server: expected HOST:PORT or https://HOST[:PORT] (" + problem +
                        "), got \"" + value + "\"";
                return std::nullopt;
            }
            const std::string caFile = options.server.caFile;
            options.server = *endpoint;
            options.server.caFile = caFile;
            haveServer = true;
        } else if (name == "--server-ca") {
            options.server.caFile = value;
        } else if (name == "--script") {
            options.scriptFile = value;
        } else if (name == "--phones") {
            const bool digits = !value.empty() && value.size() <= 5 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            options.phones = digits ? std::stoi(value) : 0;
            if (options.phones < 1 || options.phones > kMaxPhones) {
                error = "--phones: expected 1 to " + std::to_string(kMaxPhones);
                return std::nullopt;
            }
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--var") {
            auto variable = script::parseVariable(value);
            if (!variable) {
                error = "--var: expected NAME=VALUE, got \"" + value + "\"";
                return std::nullopt;
            }
            options.variables[variable->first] = variable->second;
        } else if (name == "--time-scale") {
            char* end = nullptr;
            options.timeScale = std::strtod(value.c_str(), &end);
            if (end != value.c_str() + value.size() || !(options.timeScale > 0) ||
                options.timeScale > 100) {
                error = "--time-scale: expected a number above 0, at most 100";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (haveServer == options.embedded) {
        error = "give either --server HOST:PORT or --embedded";
        return std::nullopt;
    }
    if (!options.server.caFile.empty() && !options.server.tls) {
        error = "--server-ca needs an encrypted --server https://HOST:PORT";
        return std::nullopt;
    }
    if (options.scriptFile.empty()) {
        error = "--script FILE is required";
        return std::nullopt;
    }
    return options;
}

std::int64_t localTicksNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    return platform::ticksFromLocalUnixMicros(micros +
                                              static_cast<std::int64_t>(local.tm_gmtoff) * 1000000);
}

// One headless phone: its own clock, its preferences and log in its folder, real clients.
class Phone {
public:
    Phone(int number, const PhoneOptions& options, const platform::net::ServerEndpoint& server,
          const platform::net::ServiceIds& ids, std::vector<script::Command> commands,
          std::function<double()> wallNow)
        : name_("phone-" + std::to_string(number)), dir_(options.dataDir / name_) {
        std::filesystem::create_directories(dir_);
        log_.open(dir_ / "log.txt", std::ios::app);
        logRunClockOrigin(wallNow());
        platform::HeadlessEngine::Options engineOptions;
        engineOptions.seed = std::random_device{}();
        engineOptions.startTicks = localTicksNow();
        auto engine = std::make_unique<platform::HeadlessEngine>(engineOptions);
        engine_ = engine.get();
        engine->log().setCapture(false);
        // Each line carries the run's wall seconds, so phones' logs can be laid side by side.
        engine->log().addSink([this, wallNow = std::move(wallNow)](std::string_view line) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "[%9.3f] ", wallNow());
            log_ << stamp << line << '\n' << std::flush;
        });
        engine->usePreferences(
            std::make_unique<FilePreferences>(dir_ / "preferences.json", engine->log()));
        auto services = platform::net::makeServerServices(*engine, server, ids, dir_);
        if (options.dieAfterStoreReceipt) {
            if (auto* store =
                    dynamic_cast<platform::net::SandboxStorePurchases*>(services.purchases.get())) {
                store->setAfterReceiptKept([] { std::_Exit(kDiedOnPurpose); });
            }
        }
        app_ = std::make_unique<platform::App>(std::move(engine), std::move(services));
        app_->scheduler().setTimeScale(options.timeScale);
        registerPhoneScenes(*app_);
        runner_ = std::make_unique<script::ScriptRunner>(*app_, std::move(commands), name_);
    }

    void start() {
        app_->run([this] { app_->loadSceneNow("LoginSplash"); });
    }

private:
    // Where the run's seconds start on the machine's monotonic clock, which every process shares:
    // the logs of phones of several runs can then be laid on one time line.
    void logRunClockOrigin(double runSeconds) {
        const double monotonic =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        char line[96];
        std::snprintf(line, sizeof line, "[%9.3f] Run clock origin: %.6f\n", runSeconds,
                      monotonic - runSeconds);
        log_ << line << std::flush;
    }

public:
    // One frame of `step` wall seconds, then as much of the script as can run.
    script::ScriptRunner::Status frame(double step, double wall) {
        app_->run([&] { engine_->scheduler().advance(step); });
        runner_->poll(wall);
        if (engine_->quitRequested()) {
            runner_->abort("the game quit before the script ended", wall);
        }
        return runner_->status();
    }

    // A phone whose script has ended keeps running, as the game does after a test stops
    // looking: what it raised in its last frame still goes out, and its room still hears it.
    void idle(double step) {
        app_->run([&] { engine_->scheduler().advance(step); });
    }

    const script::ScriptRunner& runner() const { return *runner_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::string name_;
    std::filesystem::path dir_;
    std::ofstream log_;  // outlives the App, whose log writes into it
    platform::HeadlessEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;
    std::unique_ptr<script::ScriptRunner> runner_;
};

using ludo::figures::percentile;

std::filesystem::path freshDataDir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ludo-phones-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

int runPhoneCommand(const std::vector<std::string>& args) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    auto wallNow = [&began] { return std::chrono::duration<double>(Clock::now() - began).count(); };

    std::string error;
    auto parsed = parseOptions(args, error);
    if (!parsed) {
        std::cerr << "ludo-sim phone: " << error << "\n" << kUsage;
        return kBadUsage;
    }
    PhoneOptions& options = *parsed;
    std::ifstream scriptIn(options.scriptFile, std::ios::binary);
    if (!scriptIn) {
        std::cerr << "ludo-sim phone: cannot read " << options.scriptFile << "\n";
        return kBadUsage;
    }
    const std::string scriptText((std::istreambuf_iterator<char>(scriptIn)),
                                 std::istreambuf_iterator<char>());
    std::vector<std::vector<script::Command>> scripts;
    for (int number = 1; number <= options.phones; ++number) {
        auto variables = options.variables;
        variables["phone"] = std::to_string(number);
        auto script = script::parseScript(scriptText, variables);
        if (!script.ok()) {
            std::cerr << "ludo-sim phone: " << options.scriptFile << ": " << script.error << "\n";
            return kBadUsage;
        }
        scripts.push_back(std::move(script.commands));
    }
    if (options.dataDir.empty()) {
        options.dataDir = freshDataDir();
        std::cerr << "ludo-sim phone: phones keep their data in " << options.dataDir.string()
                  << "\n";
    }
    // A server that goes away mid-write must not end the phones.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<platform::net::EmbeddedServer> embedded;  // outlives the phones
    platform::net::ServiceIds ids = platform::net::defaultServiceIds();
    std::vector<std::unique_ptr<Phone>> phones;
    try {
        if (options.embedded) {
            embedded = std::make_unique<platform::net::EmbeddedServer>(options.dataDir / "server");
            options.server = {"127.0.0.1", embedded->port(), false, {}};
            ids = embedded->ids();
        }
        for (int number = 1; number <= options.phones; ++number) {
            phones.push_back(std::make_unique<Phone>(number, options, options.server, ids,
                                                     std::move(scripts[number - 1]), wallNow));
        }
    } catch (const std::exception& e) {
        std::cerr << "ludo-sim phone: cannot start the phones: " << e.what() << "\n";
        return kBadUsage;
    }
    for (auto& phone : phones) {
        phone->start();
    }
    const double started = wallNow();

    double last = wallNow();
    std::size_t running = phones.size();
    std::vector<bool> finished(phones.size(), false);
    while (running > 0) {
        const double now = wallNow();
        const double step = std::min(now - last, kLongestStep);
        last = now;
        for (std::size_t i = 0; i < phones.size(); ++i) {
            if (finished[i]) {
                phones[i]->idle(step);
                continue;
            }
            const auto status = phones[i]->frame(step, now);
            if (status == script::ScriptRunner::Status::Failed) {
                std::cerr << phones[i]->runner().failure() << "\n"
                          << "  (its log: " << (phones[i]->dir() / "log.txt").string() << ")\n";
                std::cerr << "ludo-sim phone: " << (phones.size() - running) << " of "
                          << phones.size() << " phones had passed\n";
                return kFailed;
            }
            if (status == script::ScriptRunner::Status::Passed) {
                finished[i] = true;
                --running;
            }
        }
        std::this_thread::sleep_until(began +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(now + kFrameSeconds)));
    }
    // The last phones' final messages leave before the process ends.
    for (const double end = wallNow() + kDrainSeconds; wallNow() < end;) {
        const double now = wallNow();
        const double step = std::min(now - last, kLongestStep);
        last = now;
        for (auto& phone : phones) {
            phone->idle(step);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
    }
    std::vector<double> times;
    for (const auto& phone : phones) {
        times.push_back(phone->runner().finishedAt());
    }
    std::ostringstream report;
    report.precision(3);
    report << std::fixed << phones.size() << " phones passed (all made and started " << started
           << " s after the start); seconds from the start to the end of the script: p50 "
           << percentile(times, 0.5) << ", p99 " << percentile(times, 0.99) << ", max "
           << percentile(times, 1.0) << "\n";
    std::cout << report.str();
    return 0;
}

}  // namespace ludo::sim
