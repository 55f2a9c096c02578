#pragma once
// Counters and gauges rendered in the Prometheus text format at /metrics.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ludo::server {

// Observations counted into fixed buckets (upper bounds, ascending), with their sum.
class Histogram {
public:
    explicit Histogram(std::vector<double> bounds);
    void observe(double value);

    const std::vector<double>& bounds() const { return bounds_; }
    // Cumulative counts, one per bound and a last one for +Inf.
    std::vector<std::uint64_t> cumulativeCounts() const;
    double sum() const { return sum_.load(std::memory_order_relaxed); }

private:
    std::vector<double> bounds_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> counts_;  // per bucket, +Inf last
    std::atomic<double> sum_{0};
};

// Bucket bounds in seconds for request and commit latencies: 0.5 ms to 10 s.
std::vector<double> latencyBuckets();

class Metrics {
public:
    using Counter = std::atomic<std::uint64_t>;

    // The returned counter lives as long as this object; look it up once and keep it.
    Counter& counter(const std::string& name, const std::string& help,
                     const std::string& labels = {});
    void increment(const std::string& name, const std::string& help,
                   const std::string& labels = {});
    // Like counter(): look it up once and keep it. The bounds of the first lookup hold.
    Histogram& histogram(const std::string& name, const std::string& help,
                         std::vector<double> bounds, const std::string& labels = {});
    // A value read when rendered; type "gauge", or "counter" for a monotonic total kept elsewhere.
    void addGauge(const std::string& name, const std::string& help, std::function<double()> read,
                  const std::string& type = "gauge");

    std::string render() const;

private:
    struct Family {
        std::string help;
        std::string type;
        std::map<std::string, Counter> counters;  // by label text
        std::map<std::string, std::unique_ptr<Histogram>> histograms;
        std::function<double()> gauge;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Family> families_;
};

// label text for one label, value escaped: reason="frame_too_large"
std::string metricLabel(const std::string& key, const std::string& value);

}  // namespace ludo::server
