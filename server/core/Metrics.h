#pragma once
// Counters and gauges rendered in the Prometheus text format at /metrics.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace ludo::server {

class Metrics {
public:
    using Counter = std::atomic<std::uint64_t>;

    // The returned counter lives as long as this object; look it up once and keep it.
    Counter& counter(const std::string& name, const std::string& help,
                     const std::string& labels = {});
    void increment(const std::string& name, const std::string& help,
                   const std::string& labels = {});
    // A value read when rendered; type "gauge", or "counter" for a monotonic total kept elsewhere.
    void addGauge(const std::string& name, const std::string& help, std::function<double()> read,
                  const std::string& type = "gauge");

    std::string render() const;

private:
    struct Family {
        std::string help;
        std::string type;
        std::map<std::string, Counter> counters;  // by label text
        std::function<double()> gauge;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Family> families_;
};

// label text for one label, value escaped: reason="frame_too_large"
std::string metricLabel(const std::string& key, const std::string& value);

}  // namespace ludo::server
