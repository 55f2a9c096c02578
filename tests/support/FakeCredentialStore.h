#pragma once
// The platform's credential store for tests: values in memory, every call recorded. With a
// scheduler it answers on a later frame, as a keyring does; without one, at once. Reads and
// writes can be made to fail.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceServices.h"
#include "platform/Scheduler.h"

namespace ludo::test {

class FakeCredentialStore final : public platform::CredentialStore {
public:
    explicit FakeCredentialStore(platform::Scheduler* answersLater = nullptr)
        : scheduler_(answersLater) {}
    ~FakeCredentialStore() override {
        if (scheduler_ != nullptr) {
            scheduler_->cancelAll(this);
        }
    }

    void read(const std::string& key,
              std::function<void(std::optional<std::string>)> done) override {
        calls.push_back("read " + key);
        answer([this, key, done = std::move(done)] {
            auto it = values.find(key);
            done(failReads || it == values.end() ? std::nullopt
                                                 : std::optional<std::string>(it->second));
        });
    }
    void write(const std::string& key, const std::string& value,
               std::function<void(bool)> done) override {
        calls.push_back("write " + key);
        answer([this, key, value, done = std::move(done)] {
            if (!failWrites) {
                values[key] = value;
            }
            done(!failWrites);
        });
    }
    void remove(const std::string& key, std::function<void(bool)> done) override {
        calls.push_back("remove " + key);
        answer([this, key, done = std::move(done)] {
            values.erase(key);
            done(true);
        });
    }

    std::map<std::string, std::string> values;
    std::vector<std::string> calls;
    bool failWrites = false;
    bool failReads = false;

private:
    void answer(std::function<void()> fn) {
        if (scheduler_ == nullptr) {
            fn();
            return;
        }
        scheduler_->invoke(this, "Credentials", 0, std::move(fn));
    }

    platform::Scheduler* scheduler_;
};

}  // namespace ludo::test
